#include "driver_access.h"

#include <oleacc.h>

#include <cstdio>

namespace {

// COM for the command's thread, uninitialised only when it was initialised.
struct ComScope {
  HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ~ComScope() {
    if (SUCCEEDED(hr)) CoUninitialize();
  }
};

template <class T>
struct Released {
  T* p = nullptr;
  ~Released() {
    if (p) p->Release();
  }
};

struct Bstr {
  BSTR b = nullptr;
  ~Bstr() { SysFreeString(b); }
  std::wstring text() const { return b ? std::wstring(b, SysStringLen(b)) : std::wstring(); }
};

VARIANT Child(long id) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

std::wstring RoleWord(const VARIANT& role) {
  if (role.vt != VT_I4) return L"?";
  switch (role.lVal) {
    case ROLE_SYSTEM_CLIENT: return L"client";
    case ROLE_SYSTEM_PUSHBUTTON: return L"pushbutton";
    case ROLE_SYSTEM_CHECKBUTTON: return L"checkbutton";
    case ROLE_SYSTEM_SLIDER: return L"slider";
    case ROLE_SYSTEM_STATICTEXT: return L"text";
    default: return L"role" + std::to_wstring(role.lVal);
  }
}

std::wstring StateWords(const VARIANT& state) {
  if (state.vt != VT_I4) return L"?";
  const struct {
    LONG bit;
    const wchar_t* word;
  } words[] = {{STATE_SYSTEM_CHECKED, L"checked"},   {STATE_SYSTEM_FOCUSED, L"focused"},
               {STATE_SYSTEM_FOCUSABLE, L"focusable"}, {STATE_SYSTEM_INVISIBLE, L"invisible"},
               {STATE_SYSTEM_READONLY, L"readonly"}};
  std::wstring out;
  for (const auto& w : words)
    if (state.lVal & w.bit) out += (out.empty() ? L"" : L",") + std::wstring(w.word);
  return out.empty() ? L"-" : out;
}

std::wstring Describe(IAccessible* acc, long id) {
  VARIANT child = Child(id), role, state;
  VariantInit(&role);
  VariantInit(&state);
  Bstr name, value;
  acc->get_accName(child, &name.b);
  acc->get_accValue(child, &value.b);
  acc->get_accRole(child, &role);
  acc->get_accState(child, &state);
  long x = 0, y = 0, w = 0, h = 0;
  acc->accLocation(&x, &y, &w, &h, child);
  return std::to_wstring(id) + L"\t" + RoleWord(role) + L"\t" + name.text() + L"\t" + value.text() + L"\t" +
         StateWords(state) + L"\t" + std::to_wstring(x) + L" " + std::to_wstring(y) + L" " + std::to_wstring(w) +
         L" " + std::to_wstring(h);
}

bool ClientObject(HWND window, Released<IAccessible>& acc, std::wstring& error) {
  const HRESULT hr = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                                reinterpret_cast<void**>(&acc.p));
  if (FAILED(hr) || !acc.p) {
    error = L"AccessibleObjectFromWindow failed, HRESULT " + std::to_wstring(hr);
    return false;
  }
  return true;
}

// The state the hook's callback leaves for the waiting loop.
struct Seen {
  HWND window = nullptr;
  bool done = false;
  std::wstring line;
} g_seen;

void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
  if (g_seen.done || hwnd != g_seen.window || object != OBJID_CLIENT || child == CHILDID_SELF) return;
  Released<IAccessible> acc;
  VARIANT id;
  VariantInit(&id);
  if (FAILED(AccessibleObjectFromEvent(hwnd, object, child, &acc.p, &id)) || !acc.p) return;
  Bstr name, value;
  acc.p->get_accName(id, &name.b);
  acc.p->get_accValue(id, &value.b);
  g_seen.line = std::to_wstring(child) + L"\t" + name.text() + L"\t" + value.text();
  g_seen.done = true;
}

}  // namespace

bool ReadAccessibleTree(HWND window, std::vector<std::wstring>& lines, std::wstring& error) {
  ComScope com;
  Released<IAccessible> acc;
  if (!ClientObject(window, acc, error)) return false;
  long count = 0;
  if (FAILED(acc.p->get_accChildCount(&count))) {
    error = L"get_accChildCount failed";
    return false;
  }
  for (long id = 0; id <= count; ++id) lines.push_back(Describe(acc.p, id));
  return true;
}

bool DoDefaultActionOf(HWND window, const std::wstring& name, std::wstring& error) {
  ComScope com;
  Released<IAccessible> acc;
  if (!ClientObject(window, acc, error)) return false;
  long count = 0;
  acc.p->get_accChildCount(&count);
  for (long id = 1; id <= count; ++id) {
    Bstr childName;
    acc.p->get_accName(Child(id), &childName.b);
    if (childName.text() != name) continue;
    const HRESULT hr = acc.p->accDoDefaultAction(Child(id));
    if (FAILED(hr)) error = L"accDoDefaultAction failed, HRESULT " + std::to_wstring(hr);
    return SUCCEEDED(hr);
  }
  error = L"no child named '" + name + L"'";
  return false;
}

bool WaitForWinEvent(HWND window, DWORD event, DWORD timeoutMs, std::wstring& line, std::wstring& error) {
  ComScope com;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  g_seen = Seen{};
  g_seen.window = window;
  const HWINEVENTHOOK hook = SetWinEventHook(event, event, nullptr, OnWinEvent, pid, 0, WINEVENT_OUTOFCONTEXT);
  if (!hook) {
    error = L"SetWinEventHook failed, error " + std::to_wstring(GetLastError());
    return false;
  }
  fputs("ready\n", stdout);
  fflush(stdout);
  // Out-of-context events arrive as messages of this thread's queue.
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (!g_seen.done && GetTickCount64() < deadline) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  UnhookWinEvent(hook);
  if (!g_seen.done) {
    error = L"no such event within the time-out";
    return false;
  }
  line = g_seen.line;
  return true;
}
