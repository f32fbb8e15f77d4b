// e2e_driver: drives a running Duskveil.exe from outside, for the end-to-end tests under Wine.
//
// Every command waits at most the time it is given (or a few seconds), so a test can never hang
// on it. Exit codes: 0 done, 1 failed or timed out, 2 not found (window or registry value),
// 64 bad usage. Text output is UTF-8 with LF line ends.
#include <windows.h>
#include <psapi.h>
#include <shlobj.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "driver_access.h"
#include "menu_probe.h"

// driver_keys.cpp
namespace e2e_keys {
int CmdChord(wchar_t** a, int extra);
int CmdHotkeyHold(wchar_t** a, int extra);
}  // namespace e2e_keys

namespace {

constexpr int kOk = 0, kFailed = 1, kNotFound = 2, kUsage = 64;
constexpr UINT kSendTimeoutMs = 5000;
constexpr UINT WM_APP_TRAY = WM_USER + 1;
constexpr UINT kTrayIconId = 1;
constexpr UINT kNinSelect = WM_USER + 0;  // NIN_SELECT
#ifndef MN_GETHMENU
constexpr UINT MN_GETHMENU = 0x01E1;
#endif

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

void Out(const std::wstring& text) {
  std::string s = Utf8(text) + "\n";
  fwrite(s.data(), 1, s.size(), stdout);
  fflush(stdout);
}

void Err(const std::wstring& text) {
  std::string s = "e2e_driver: " + Utf8(text) + "\n";
  fwrite(s.data(), 1, s.size(), stderr);
  fflush(stderr);
}

// Decimal (optionally negative) or 0x-prefixed hexadecimal; nothing else, so "010" is ten.
bool ParseNumber(const wchar_t* text, long long& value) {
  bool negative = false;
  if (*text == L'-') { negative = true; ++text; }
  int base = 10;
  if (text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) { base = 16; text += 2; }
  if (!*text) return false;
  unsigned long long v = 0;
  for (; *text; ++text) {
    int digit;
    if (*text >= L'0' && *text <= L'9') digit = *text - L'0';
    else if (base == 16 && *text >= L'a' && *text <= L'f') digit = *text - L'a' + 10;
    else if (base == 16 && *text >= L'A' && *text <= L'F') digit = *text - L'A' + 10;
    else return false;
    v = v * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
  }
  value = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
  return true;
}

bool ParseTimeout(const wchar_t* text, DWORD& ms) {
  long long v = 0;
  if (!ParseNumber(text, v) || v < 0 || v > 600000) return false;
  ms = static_cast<DWORD>(v);
  return true;
}

// "*" matches any title, so a window can be found by class alone.
HWND FindTarget(const wchar_t* cls, const wchar_t* title) {
  return FindWindowW(cls, wcscmp(title, L"*") == 0 ? nullptr : title);
}

template <typename Pred>
bool WaitUntil(DWORD timeoutMs, Pred done) {
  ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    if (done()) return true;
    if (GetTickCount64() >= deadline) return false;
    Sleep(25);
  }
}

std::wstring ClassOf(HWND w) {
  wchar_t buf[256] = {};
  GetClassNameW(w, buf, 256);
  return buf;
}

// WM_GETTEXT is marshalled across processes by the system; the timeout keeps a hung target from
// hanging the driver.
std::wstring TextOf(HWND w) {
  DWORD_PTR len = 0;
  if (!SendMessageTimeoutW(w, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &len)) return {};
  std::wstring text(len + 1, L'\0');
  DWORD_PTR got = 0;
  if (!SendMessageTimeoutW(w, WM_GETTEXT, len + 1, reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                           kSendTimeoutMs, &got))
    return {};
  text.resize(got);
  return text;
}

struct WindowQuery {
  const wchar_t* cls;
  const wchar_t* caption;  // null: any
  DWORD thread;            // 0: any
  HWND found;
};

BOOL CALLBACK MatchTopLevel(HWND w, LPARAM param) {
  auto* q = reinterpret_cast<WindowQuery*>(param);
  if (!IsWindowVisible(w) || ClassOf(w) != q->cls) return TRUE;
  if (q->thread && GetWindowThreadProcessId(w, nullptr) != q->thread) return TRUE;
  if (q->caption) {
    wchar_t buf[512] = {};
    GetWindowTextW(w, buf, 512);
    if (wcscmp(buf, q->caption) != 0) return TRUE;
  }
  q->found = w;
  return FALSE;
}

HWND FindVisibleTopLevel(const wchar_t* cls, const wchar_t* caption, DWORD thread) {
  WindowQuery q{cls, caption, thread, nullptr};
  EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&q));
  return q.found;
}

// ---- commands on windows ----

int CmdWaitWindow(wchar_t** a) {
  DWORD timeout;
  if (!ParseTimeout(a[2], timeout)) return kUsage;
  if (WaitUntil(timeout, [&] { return FindTarget(a[0], a[1]) != nullptr; })) return kOk;
  Err(L"no window of class '" + std::wstring(a[0]) + L"' titled '" + a[1] + L"' appeared");
  return kFailed;
}

int CmdWaitGone(wchar_t** a) {
  DWORD timeout;
  if (!ParseTimeout(a[2], timeout)) return kUsage;
  if (WaitUntil(timeout, [&] { return FindTarget(a[0], a[1]) == nullptr; })) return kOk;
  Err(L"window of class '" + std::wstring(a[0]) + L"' is still there");
  return kFailed;
}

int CmdWindowVisible(wchar_t** a) {
  HWND w = FindTarget(a[0], a[1]);
  if (!w) { Err(L"window not found"); return kNotFound; }
  Out(IsWindowVisible(w) ? L"1" : L"0");
  return kOk;
}

int CmdWindowPid(wchar_t** a) {
  HWND w = FindTarget(a[0], a[1]);
  if (!w) { Err(L"window not found"); return kNotFound; }
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  Out(std::to_wstring(pid));
  return kOk;
}

int CmdWindowRect(wchar_t** a) {
  HWND w = FindTarget(a[0], a[1]);
  if (!w) { Err(L"window not found"); return kNotFound; }
  RECT r{};
  if (!GetWindowRect(w, &r)) { Err(L"GetWindowRect failed: " + std::to_wstring(GetLastError())); return kFailed; }
  Out(std::to_wstring(r.left) + L" " + std::to_wstring(r.top) + L" " + std::to_wstring(r.right) + L" " +
      std::to_wstring(r.bottom));
  return kOk;
}

int CmdPost(wchar_t** a) {
  long long msg, wp, lp;
  if (!ParseNumber(a[2], msg) || !ParseNumber(a[3], wp) || !ParseNumber(a[4], lp)) return kUsage;
  HWND w = FindTarget(a[0], a[1]);
  if (!w) { Err(L"window not found"); return kNotFound; }
  if (!PostMessageW(w, static_cast<UINT>(msg), static_cast<WPARAM>(wp), static_cast<LPARAM>(lp))) {
    Err(L"PostMessage failed, error " + std::to_wstring(GetLastError()));
    return kFailed;
  }
  return kOk;
}

// SendMessageTimeout, as Windows delivers a broadcast such as WM_SETTINGCHANGE: it returns once
// the target's window procedure has handled the message. Prints the result.
int CmdSend(wchar_t** a) {
  long long msg, wp, lp;
  if (!ParseNumber(a[2], msg) || !ParseNumber(a[3], wp) || !ParseNumber(a[4], lp)) return kUsage;
  HWND w = FindTarget(a[0], a[1]);
  if (!w) { Err(L"window not found"); return kNotFound; }
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(w, static_cast<UINT>(msg), static_cast<WPARAM>(wp), static_cast<LPARAM>(lp),
                           SMTO_ABORTIFHUNG, kSendTimeoutMs, &result)) {
    Err(L"the message was not answered, error " + std::to_wstring(GetLastError()));
    return kFailed;
  }
  Out(std::to_wstring(static_cast<long long>(result)));
  return kOk;
}

// SystemParametersInfo(SPI_SETCURSORS) with the change announced, as the Settings app applies a
// new pointer scheme. Prints "ok" or "failed <error>" (Wine refuses it with 1439).
int CmdReloadCursors(wchar_t**) {
  if (SystemParametersInfoW(SPI_SETCURSORS, 0, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE)) {
    Out(L"ok");
  } else {
    Out(L"failed " + std::to_wstring(GetLastError()));
  }
  return kOk;
}

// Microseconds of each of <count> runs of `once`, sorted.
template <typename F>
std::vector<double> TimeRuns(long long count, F once) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> us;
  for (long long i = 0; i < count; ++i) {
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    once();
    QueryPerformanceCounter(&t1);
    us.push_back(static_cast<double>(t1.QuadPart - t0.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart));
  }
  std::sort(us.begin(), us.end());
  return us;
}

std::wstring Micros(double us) { return std::to_wstring(static_cast<long long>(us)); }

HWND TimedTarget(wchar_t** a, long long& count) {
  if (!ParseNumber(a[2], count) || count < 1 || count > 100000) return nullptr;
  return FindTarget(a[0], a[1]);
}

// Repaints the window <count> times through RedrawWindow(RDW_UPDATENOW), which returns once the
// window procedure has painted; prints the median, the extremes and the 10th and 90th percentiles
// in microseconds.
int CmdPaintTime(wchar_t** a) {
  long long count = 0;
  HWND target = TimedTarget(a, count);
  if (!target) { Err(L"window not found or bad count"); return kNotFound; }
  const std::vector<double> us =
      TimeRuns(count, [&] { RedrawWindow(target, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); });
  const double median = us.size() % 2 ? us[us.size() / 2] : (us[us.size() / 2 - 1] + us[us.size() / 2]) / 2;
  Out(L"median " + Micros(median) + L" min " + Micros(us.front()) + L" p10 " + Micros(us[us.size() / 10]) +
      L" p90 " + Micros(us[us.size() * 9 / 10]) + L" max " + Micros(us.back()));
  return kOk;
}

// Round trips of a sent WM_NULL, the part of paint-time that is only the crossing of processes.
int CmdSendTime(wchar_t** a) {
  long long count = 0;
  HWND target = TimedTarget(a, count);
  if (!target) { Err(L"window not found or bad count"); return kNotFound; }
  const std::vector<double> us = TimeRuns(count, [&] {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(target, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &result);
  });
  Out(L"median " + Micros(us[us.size() / 2]));
  return kOk;
}

// ---- the tray menu ----

// A click on the icon as the shell reports it to an icon of version 4: the
// button's down and up, then the selection (left) or the context menu (right),
// each with the event and the icon's id in lParam and the point in wParam.
bool PostTrayClick(HWND w, UINT down, UINT up, UINT then) {
  POINT at{};
  GetCursorPos(&at);
  const WPARAM anchor = MAKEWPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
  for (UINT event : {down, up, then})
    if (!PostMessageW(w, WM_APP_TRAY, anchor, MAKELPARAM(event, kTrayIconId))) return false;
  return true;
}

struct MenuItem {
  UINT id = 0;
  UINT type = 0;
  UINT state = 0;
  std::wstring text;
};

// Mnemonic markers and the accelerator column are not part of what the user reads.
std::wstring PlainMenuText(const std::wstring& raw) {
  std::wstring out;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == L'\t') break;
    if (raw[i] == L'&' && i + 1 < raw.size()) ++i;
    out += raw[i];
  }
  return out;
}

bool ReadMenuLocally(HMENU menu, std::vector<MenuItem>& items) {
  int count = GetMenuItemCount(menu);
  if (count < 0) return false;
  for (int i = 0; i < count; ++i) {
    wchar_t buf[kMenuProbeTextMax] = {};
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING;
    mii.dwTypeData = buf;
    mii.cch = kMenuProbeTextMax;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &mii)) return false;
    items.push_back({mii.wID, mii.fType, mii.fState, buf});
  }
  return true;
}

HMODULE RemoteModule(HANDLE process, const wchar_t* name) {
  HMODULE modules[512];
  DWORD needed = 0;
  if (!EnumProcessModulesEx(process, modules, sizeof modules, &needed, LIST_MODULES_ALL)) return nullptr;
  DWORD n = needed / sizeof(HMODULE);
  if (n > 512) n = 512;
  for (DWORD i = 0; i < n; ++i) {
    wchar_t base[MAX_PATH] = {};
    if (GetModuleBaseNameW(process, modules[i], base, MAX_PATH) && _wcsicmp(base, name) == 0) return modules[i];
  }
  return nullptr;
}

struct Handle {
  HANDLE h = nullptr;
  ~Handle() {
    if (h) CloseHandle(h);
  }
};

struct RemoteAlloc {
  HANDLE process;
  void* p = nullptr;
  ~RemoteAlloc() {
    if (p) VirtualFreeEx(process, p, 0, MEM_RELEASE);
  }
};

// Under Wine a menu's items live in the memory of the process that built it, so another process
// cannot read them. The probe DLL is loaded into the target by a remote thread, copies the items
// into a shared section while the menu is still open, and refuses to stay loaded.
bool ReadMenuThroughProbe(DWORD pid, HMENU menu, std::vector<MenuItem>& items) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring dll = self;
  dll = dll.substr(0, dll.find_last_of(L"\\/") + 1) + L"e2e_menu_probe.dll";
  if (GetFileAttributesW(dll.c_str()) == INVALID_FILE_ATTRIBUTES) {
    Err(L"menu probe not found: " + dll);
    return false;
  }

  Handle section;
  section.h = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(MenuProbeShared),
                                 MenuProbeSectionName(pid).c_str());
  if (!section.h) return false;
  auto* shared = static_cast<MenuProbeShared*>(MapViewOfFile(section.h, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  if (!shared) return false;
  ZeroMemory(shared, sizeof *shared);
  shared->menu = reinterpret_cast<uint64_t>(menu);

  bool ok = false;
  Handle process;
  process.h = OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION |
                              PROCESS_VM_WRITE | PROCESS_VM_READ,
                          FALSE, pid);
  HMODULE localKernel = GetModuleHandleW(L"kernel32.dll");
  HMODULE remoteKernel = process.h ? RemoteModule(process.h, L"kernel32.dll") : nullptr;
  if (remoteKernel && localKernel) {
    auto* localLoad = reinterpret_cast<char*>(GetProcAddress(localKernel, "LoadLibraryW"));
    auto* remoteLoad = reinterpret_cast<char*>(remoteKernel) + (localLoad - reinterpret_cast<char*>(localKernel));
    size_t bytes = (dll.size() + 1) * sizeof(wchar_t);
    RemoteAlloc path{process.h};
    path.p = VirtualAllocEx(process.h, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (path.p && WriteProcessMemory(process.h, path.p, dll.c_str(), bytes, nullptr)) {
      Handle thread;
      thread.h = CreateRemoteThread(process.h, nullptr, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(remoteLoad),
                                    path.p, 0, nullptr);
      if (thread.h && WaitForSingleObject(thread.h, kSendTimeoutMs) == WAIT_OBJECT_0) {
        ok = shared->status == kMenuProbeDone;
      } else if (thread.h) {
        // The thread may still read the path; leaking the few bytes beats freeing them under it.
        path.p = nullptr;
      }
    }
  }
  if (ok) {
    uint32_t n = shared->count > kMenuProbeItemsMax ? kMenuProbeItemsMax : shared->count;
    for (uint32_t i = 0; i < n; ++i) {
      const MenuProbeItem& it = shared->items[i];
      items.push_back({it.id, it.type, it.state, std::wstring(it.text, wcsnlen(it.text, kMenuProbeTextMax))});
    }
  } else {
    Err(L"menu probe failed (status " + std::to_wstring(shared->status) + L")");
  }
  UnmapViewOfFile(shared);
  return ok;
}

void PostKey(HWND w, UINT vk) {
  UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
  PostMessageW(w, WM_KEYDOWN, vk, static_cast<LPARAM>(1 | (scan << 16)));
  PostMessageW(w, WM_KEYUP, vk, static_cast<LPARAM>(1 | (scan << 16) | (1u << 30) | (1u << 31)));
}

HWND OpenMenuOf(DWORD thread) { return FindVisibleTopLevel(L"#32768", nullptr, thread); }

bool ReadOpenMenu(HWND menuWnd, DWORD pid, std::vector<MenuItem>& items) {
  DWORD_PTR menuHandle = 0;
  SendMessageTimeoutW(menuWnd, MN_GETHMENU, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &menuHandle);
  HMENU menu = reinterpret_cast<HMENU>(menuHandle);
  if (!menu) return false;
  if (ReadMenuLocally(menu, items)) return true;
  items.clear();
  return ReadMenuThroughProbe(pid, menu, items);
}

void PrintMenu(const std::vector<MenuItem>& items) {
  for (const MenuItem& it : items)
    Out(std::to_wstring(it.id) + L"\t" + ((it.type & MFT_SEPARATOR) ? L"separator" : L"item") + L"\t" +
        ((it.state & MFS_CHECKED) ? L"checked" : L"unchecked") + L"\t" + PlainMenuText(it.text));
}

bool WaitMenuClosed(HWND menuWnd, DWORD timeout) {
  return WaitUntil(timeout, [&] { return !IsWindow(menuWnd) || !IsWindowVisible(menuWnd); });
}

// Opens the tray menu, prints its items, and chooses the one with the given text; an empty text
// only dismisses the menu.
int CmdTrayMenu(wchar_t** a, int extra) {
  DWORD timeout = 5000;
  if (extra > 0 && !ParseTimeout(a[3], timeout)) return kUsage;
  HWND target = FindTarget(a[0], a[1]);
  if (!target) { Err(L"window not found"); return kNotFound; }
  DWORD pid = 0;
  DWORD thread = GetWindowThreadProcessId(target, &pid);
  if (OpenMenuOf(thread)) {
    Err(L"a menu of the target is already open");
    return kFailed;
  }
  if (!PostTrayClick(target, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU)) { Err(L"PostMessage failed"); return kFailed; }

  HWND menuWnd = nullptr;
  if (!WaitUntil(timeout, [&] { return (menuWnd = OpenMenuOf(thread)) != nullptr; })) {
    Err(L"the tray menu did not open");
    return kFailed;
  }
  std::vector<MenuItem> items;
  bool read = ReadOpenMenu(menuWnd, pid, items);
  PrintMenu(items);

  // Keyboard navigation through the owner's queue: Home selects the first item whatever the
  // pointer hovers, each Down moves to the next item that is not a separator, Enter chooses.
  int downs = -1, selectable = 0;
  for (const MenuItem& it : items) {
    if (it.type & MFT_SEPARATOR) continue;
    if (PlainMenuText(it.text) == a[2]) { downs = selectable; break; }
    ++selectable;
  }
  bool dismissOnly = a[2][0] == L'\0';
  if (!read || dismissOnly || downs < 0) {
    PostKey(menuWnd, VK_ESCAPE);
    bool closed = WaitMenuClosed(menuWnd, timeout);
    if (!read) { Err(L"could not read the menu's items"); return kFailed; }
    if (!dismissOnly) { Err(L"no item '" + std::wstring(a[2]) + L"' in the menu"); return kFailed; }
    if (!closed) { Err(L"the menu stayed open"); return kFailed; }
    return kOk;
  }
  PostKey(menuWnd, VK_HOME);
  for (int i = 0; i < downs; ++i) PostKey(menuWnd, VK_DOWN);
  PostMessageW(menuWnd, WM_CHAR, L'\r', 1);
  if (!WaitMenuClosed(menuWnd, timeout)) {
    Err(L"the menu stayed open");
    return kFailed;
  }
  return kOk;
}

// ---- message boxes ----

BOOL CALLBACK CollectStatics(HWND w, LPARAM param) {
  auto* texts = reinterpret_cast<std::vector<std::wstring>*>(param);
  if (_wcsicmp(ClassOf(w).c_str(), L"Static") == 0) {
    std::wstring t = TextOf(w);
    if (!t.empty()) texts->push_back(t);
  }
  return TRUE;
}

int CmdDismissMsgbox(wchar_t** a, int extra) {
  DWORD timeout;
  if (!ParseTimeout(a[1], timeout)) return kUsage;
  long long button = 0;  // 0: the default button
  if (extra > 0 && (!ParseNumber(a[2], button) || button <= 0 || button > 0xFFFF)) return kUsage;
  HWND box = nullptr;
  if (!WaitUntil(timeout, [&] { return (box = FindVisibleTopLevel(L"#32770", a[0], 0)) != nullptr; })) {
    Err(L"no message box captioned '" + std::wstring(a[0]) + L"' appeared");
    return kFailed;
  }
  std::vector<std::wstring> texts;
  EnumChildWindows(box, CollectStatics, reinterpret_cast<LPARAM>(&texts));
  for (const std::wstring& t : texts) Out(t);

  DWORD_PTR def = 0;
  SendMessageTimeoutW(box, DM_GETDEFID, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &def);
  WORD id = button != 0 ? static_cast<WORD>(button) : HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
  if (!WaitUntil(timeout, [&] { return !IsWindow(box); })) {
    Err(L"the message box did not close");
    return kFailed;
  }
  return kOk;
}

// ---- registry, always the 64-bit view ----

bool ParseRoot(const wchar_t* name, HKEY& root) {
  if (wcscmp(name, L"HKLM") == 0) root = HKEY_LOCAL_MACHINE;
  else if (wcscmp(name, L"HKCU") == 0) root = HKEY_CURRENT_USER;
  else return false;
  return true;
}

struct Key {
  HKEY h = nullptr;
  ~Key() {
    if (h) RegCloseKey(h);
  }
};

std::wstring Hex(const BYTE* p, DWORD n) {
  static const wchar_t digits[] = L"0123456789abcdef";
  std::wstring s;
  for (DWORD i = 0; i < n; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

int CmdRegQuery(wchar_t** a) {
  HKEY root;
  if (!ParseRoot(a[0], root)) return kUsage;
  Key key;
  if (RegOpenKeyExW(root, a[1], 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key.h) != ERROR_SUCCESS) {
    Out(L"absent");
    return kNotFound;
  }
  DWORD type = 0, size = 0;
  LONG rc = RegQueryValueExW(key.h, a[2], nullptr, &type, nullptr, &size);
  if (rc == ERROR_FILE_NOT_FOUND) { Out(L"absent"); return kNotFound; }
  if (rc != ERROR_SUCCESS) { Err(L"RegQueryValueEx failed: " + std::to_wstring(rc)); return kFailed; }
  std::vector<BYTE> data(size + sizeof(wchar_t), 0);
  rc = RegQueryValueExW(key.h, a[2], nullptr, &type, data.data(), &size);
  if (rc != ERROR_SUCCESS) { Err(L"RegQueryValueEx failed: " + std::to_wstring(rc)); return kFailed; }
  if ((type == REG_SZ || type == REG_EXPAND_SZ) && size % sizeof(wchar_t) == 0) {
    // Stored data ends with its terminator, which is not part of the value.
    std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
    if (!text.empty() && text.back() == L'\0') text.pop_back();
    Out((type == REG_SZ ? L"REG_SZ " : L"REG_EXPAND_SZ ") + text);
  } else if (type == REG_DWORD && size == 4) {
    DWORD v;
    memcpy(&v, data.data(), 4);
    Out(L"REG_DWORD " + std::to_wstring(v));
  } else if (type == REG_QWORD && size == 8) {
    unsigned long long v;
    memcpy(&v, data.data(), 8);
    Out(L"REG_QWORD " + std::to_wstring(v));
  } else {
    Out(L"type" + std::to_wstring(type) + L" " + Hex(data.data(), size));
  }
  return kOk;
}

int SetValue(wchar_t** a, DWORD type, const void* data, DWORD bytes) {
  HKEY root;
  if (!ParseRoot(a[0], root)) return kUsage;
  Key key;
  LONG rc = RegCreateKeyExW(root, a[1], 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE | KEY_WOW64_64KEY,
                            nullptr, &key.h, nullptr);
  if (rc == ERROR_SUCCESS) rc = RegSetValueExW(key.h, a[2], 0, type, static_cast<const BYTE*>(data), bytes);
  if (rc != ERROR_SUCCESS) { Err(L"registry write failed: " + std::to_wstring(rc)); return kFailed; }
  return kOk;
}

int CmdRegSetSz(wchar_t** a) {
  return SetValue(a, REG_SZ, a[3], static_cast<DWORD>((wcslen(a[3]) + 1) * sizeof(wchar_t)));
}

int CmdRegSetExpandSz(wchar_t** a) {
  return SetValue(a, REG_EXPAND_SZ, a[3], static_cast<DWORD>((wcslen(a[3]) + 1) * sizeof(wchar_t)));
}

int CmdRegSetDword(wchar_t** a) {
  long long v;
  if (!ParseNumber(a[3], v) || v < 0 || v > 0xFFFFFFFFLL) return kUsage;
  DWORD d = static_cast<DWORD>(v);
  return SetValue(a, REG_DWORD, &d, sizeof d);
}

int CmdRegDelete(wchar_t** a) {
  HKEY root;
  if (!ParseRoot(a[0], root)) return kUsage;
  Key key;
  LONG rc = RegOpenKeyExW(root, a[1], 0, KEY_SET_VALUE | KEY_WOW64_64KEY, &key.h);
  if (rc == ERROR_FILE_NOT_FOUND) return kOk;
  if (rc == ERROR_SUCCESS) rc = RegDeleteValueW(key.h, a[2]);
  if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) {
    Err(L"registry delete failed: " + std::to_wstring(rc));
    return kFailed;
  }
  return kOk;
}

// ---- processes and folders ----

int CmdWaitExit(wchar_t** a) {
  DWORD timeout;
  long long pid;
  if (!ParseTimeout(a[1], timeout) || !ParseNumber(a[0], pid)) return kUsage;
  Handle process;
  process.h = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!process.h) { Err(L"no process " + std::wstring(a[0])); return kNotFound; }
  if (WaitForSingleObject(process.h, timeout) != WAIT_OBJECT_0) { Err(L"process still running"); return kFailed; }
  DWORD code = 0;
  GetExitCodeProcess(process.h, &code);
  Out(std::to_wstring(code));
  return kOk;
}

// Ends a process the way a crash or Task Manager does: no message reaches its windows.
int CmdTerminate(wchar_t** a) {
  long long pid;
  if (!ParseNumber(a[0], pid)) return kUsage;
  Handle process;
  process.h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (!process.h) { Err(L"no process " + std::wstring(a[0])); return kNotFound; }
  if (!TerminateProcess(process.h, 9)) { Err(L"TerminateProcess failed"); return kFailed; }
  WaitForSingleObject(process.h, 10000);
  return kOk;
}

// How long the window's thread kept the caller waiting: sends WM_NULL again and again for the
// given time and prints the longest round trip in milliseconds.
int CmdLongestHold(wchar_t** a) {
  DWORD duration;
  if (!ParseTimeout(a[2], duration)) return kUsage;
  HWND w = FindTarget(a[0], a[1]);
  if (!w) { Err(L"window not found"); return kNotFound; }
  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  const ULONGLONG end = GetTickCount64() + duration;
  double longest = 0;
  while (GetTickCount64() < end) {
    DWORD_PTR result = 0;
    QueryPerformanceCounter(&start);
    if (!SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result)) { Err(L"no answer"); return kFailed; }
    QueryPerformanceCounter(&now);
    const double ms = static_cast<double>(now.QuadPart - start.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
    if (ms > longest) longest = ms;
    Sleep(1);
  }
  Out(std::to_wstring(static_cast<long long>(longest + 0.5)));
  return kOk;
}

// WM_NULL sent every <period> ms for <duration> ms, each waited for: prints the slowest reply in
// milliseconds (one decimal) and the number of probes. A reply is late by as long as the window
// procedure was busy with something else when the probe arrived.
int CmdSlowestReply(wchar_t** a) {
  DWORD duration, period;
  if (!ParseTimeout(a[2], duration) || !ParseTimeout(a[3], period) || period == 0) return kUsage;
  HWND w = FindTarget(a[0], a[1]);
  if (!w) { Err(L"window not found"); return kNotFound; }
  LARGE_INTEGER frequency, origin, start, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&origin);
  const auto msSince = [&](const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
  };
  double slowest = 0;
  long long probes = 0;
  for (;;) {
    QueryPerformanceCounter(&start);
    if (msSince(origin, start) >= duration) break;
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result)) { Err(L"no answer"); return kFailed; }
    QueryPerformanceCounter(&now);
    slowest = std::max(slowest, msSince(start, now));
    ++probes;
    // The next probe goes out on the period's grid; one that is already late goes at once.
    const double next = static_cast<double>(probes) * period;
    const double waitMs = next - msSince(origin, now);
    if (waitMs >= 1) Sleep(static_cast<DWORD>(waitMs));
  }
  wchar_t text[64];
  swprintf(text, 64, L"%.1f %lld", slowest, probes);
  Out(text);
  return kOk;
}

int CmdAppData(wchar_t**) {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) return kFailed;
  Out(path);
  return kOk;
}

// ---- the popup: tray clicks, visibility, the foreground, real input ----

int CmdTrayClick(wchar_t** a, int extra) {
  HWND w = FindTarget(a[0], a[1]);
  if (!w) { Err(L"window not found"); return kNotFound; }
  const bool before = IsWindowVisible(w) != FALSE;
  LARGE_INTEGER f, t0, t1;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t0);
  if (!PostTrayClick(w, WM_LBUTTONDOWN, WM_LBUTTONUP, kNinSelect)) { Err(L"PostMessage failed"); return kFailed; }
  if (extra == 0) return kOk;
  DWORD timeout;
  if (!ParseTimeout(a[2], timeout)) return kUsage;
  ULONGLONG deadline = GetTickCount64() + timeout;
  while ((IsWindowVisible(w) != FALSE) == before) {
    if (GetTickCount64() >= deadline) { Err(L"the popup's visibility did not change"); return kFailed; }
    Sleep(1);
  }
  QueryPerformanceCounter(&t1);
  // Microseconds from the click to the popup's visibility flipping.
  Out(std::to_wstring((t1.QuadPart - t0.QuadPart) * 1000000 / f.QuadPart));
  return kOk;
}

int CmdWaitVisible(wchar_t** a) {
  DWORD timeout;
  if (!ParseTimeout(a[3], timeout)) return kUsage;
  const bool want = wcscmp(a[2], L"1") == 0;
  bool found = true;
  if (WaitUntil(timeout, [&] {
        HWND w = FindTarget(a[0], a[1]);
        found = w != nullptr;
        return w && (IsWindowVisible(w) != FALSE) == want;
      }))
    return kOk;
  Err(found ? L"the window's visibility did not become " + std::wstring(a[2]) : L"window not found");
  return kFailed;
}

// Two messages a set time apart from one process, so the gap does not depend on
// how long Wine takes to start the driver.
int CmdPostPair(wchar_t** a) {
  long long m1, w1, l1, m2, w2, l2;
  DWORD gap;
  if (!ParseNumber(a[2], m1) || !ParseNumber(a[3], w1) || !ParseNumber(a[4], l1) || !ParseNumber(a[5], m2) ||
      !ParseNumber(a[6], w2) || !ParseNumber(a[7], l2) || !ParseTimeout(a[8], gap))
    return kUsage;
  HWND w = FindTarget(a[0], a[1]);
  if (!w) { Err(L"window not found"); return kNotFound; }
  if (!PostMessageW(w, static_cast<UINT>(m1), static_cast<WPARAM>(w1), static_cast<LPARAM>(l1))) return kFailed;
  Sleep(gap);
  if (!PostMessageW(w, static_cast<UINT>(m2), static_cast<WPARAM>(w2), static_cast<LPARAM>(l2))) return kFailed;
  return kOk;
}

LRESULT CALLBACK PlainWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

// Another program takes the foreground: a window of the driver's own comes to the
// front, and the command waits until the target has hidden itself.
int CmdTakeForeground(wchar_t** a) {
  DWORD timeout;
  if (!ParseTimeout(a[2], timeout)) return kUsage;
  HWND target = FindTarget(a[0], a[1]);
  if (!target) { Err(L"window not found"); return kNotFound; }
  WNDCLASSW wc{};
  wc.lpfnWndProc = PlainWindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"E2EOtherProgram";
  RegisterClassW(&wc);
  HWND other = CreateWindowExW(0, wc.lpszClassName, L"Other program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300,
                               200, nullptr, nullptr, wc.hInstance, nullptr);
  if (!other) { Err(L"could not create a window"); return kFailed; }
  SetForegroundWindow(other);
  bool hidden = false;
  ULONGLONG deadline = GetTickCount64() + timeout;
  while (GetTickCount64() < deadline) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (!IsWindowVisible(target)) { hidden = true; break; }
    Sleep(10);
  }
  DestroyWindow(other);
  if (!hidden) { Err(L"the target stayed visible"); return kFailed; }
  return kOk;
}

// A borderless window over the whole screen, in front, as a game or a film shows itself in full
// screen. Prints "covering" once it is in front, and "closed" after it is gone, when the time is up
// or the release file appears; the windows of the driver's thread are served meanwhile.
int CmdCoverScreen(wchar_t** a, int extra) {
  DWORD ms;
  if (!ParseTimeout(a[0], ms)) return kUsage;
  WNDCLASSW wc{};
  wc.lpfnWndProc = PlainWindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = L"E2ECoverScreen";
  RegisterClassW(&wc);
  HWND cover = CreateWindowExW(0, wc.lpszClassName, L"Full screen", WS_POPUP | WS_VISIBLE, 0, 0,
                               GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                               wc.hInstance, nullptr);
  if (!cover) { Err(L"could not create a window"); return kFailed; }
  const auto serve = [] {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  };
  SetForegroundWindow(cover);
  if (!WaitUntil(5000, [&] { serve(); return GetForegroundWindow() == cover; })) {
    DestroyWindow(cover);
    Err(L"the window did not come in front");
    return kFailed;
  }
  Out(L"covering");
  WaitUntil(ms, [&] { serve(); return extra > 0 && GetFileAttributesW(a[1]) != INVALID_FILE_ATTRIBUTES; });
  DestroyWindow(cover);
  Out(L"closed");
  return kOk;
}

// Absolute SendInput coordinates: (x * 65536 + w - 1) / w lands on the pixel exactly.
INPUT MouseInput(int x, int y, DWORD flags) {
  const LONGLONG w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = static_cast<LONG>((x * 65536LL + w - 1) / w);
  in.mi.dy = static_cast<LONG>((y * 65536LL + h - 1) / h);
  in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
  return in;
}

bool Send(INPUT in) { return SendInput(1, &in, sizeof(INPUT)) == 1; }

// Real input: press at the first point, move in steps to the last, release there.
// With one point it is a click.
int CmdMouse(wchar_t** a, int extra) {
  long long v[4] = {};
  for (int i = 0; i < 2 + extra; ++i)
    if (!ParseNumber(a[i], v[i])) return kUsage;
  if (extra != 0 && extra != 2) return kUsage;
  const int x0 = static_cast<int>(v[0]), y0 = static_cast<int>(v[1]);
  const int x1 = extra ? static_cast<int>(v[2]) : x0, y1 = extra ? static_cast<int>(v[3]) : y0;
  bool ok = Send(MouseInput(x0, y0, 0));
  Sleep(30);
  ok = ok && Send(MouseInput(x0, y0, MOUSEEVENTF_LEFTDOWN));
  Sleep(30);
  const int steps = extra ? 10 : 0;
  for (int i = 1; ok && i <= steps; ++i) {
    ok = Send(MouseInput(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, 0));
    Sleep(15);
  }
  ok = ok && Send(MouseInput(x1, y1, MOUSEEVENTF_LEFTUP));
  if (!ok) { Err(L"SendInput failed, error " + std::to_wstring(GetLastError())); return kFailed; }
  return kOk;
}

// Real keys: each virtual-key code pressed and released in turn.
int CmdKeys(wchar_t** a, int extra) {
  for (int i = 0; i < 1 + extra; ++i) {
    long long vk;
    if (!ParseNumber(a[i], vk) || vk <= 0 || vk > 0xFE) return kUsage;
    INPUT in[2] = {};
    for (INPUT& k : in) {
      k.type = INPUT_KEYBOARD;
      k.ki.wVk = static_cast<WORD>(vk);
    }
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    if (SendInput(2, in, sizeof(INPUT)) != 2) {
      Err(L"SendInput failed, error " + std::to_wstring(GetLastError()));
      return kFailed;
    }
    Sleep(30);
  }
  return kOk;
}

// The real wheel: the pointer to the point, then one wheel event of <delta> (120 a notch).
int CmdWheel(wchar_t** a) {
  long long v[3];
  for (int i = 0; i < 3; ++i)
    if (!ParseNumber(a[i], v[i])) return kUsage;
  bool ok = Send(MouseInput(static_cast<int>(v[0]), static_cast<int>(v[1]), 0));
  Sleep(30);
  INPUT wheel = MouseInput(static_cast<int>(v[0]), static_cast<int>(v[1]), MOUSEEVENTF_WHEEL);
  wheel.mi.mouseData = static_cast<DWORD>(static_cast<LONG>(v[2]));
  ok = ok && Send(wheel);
  if (!ok) { Err(L"SendInput failed, error " + std::to_wstring(GetLastError())); return kFailed; }
  return kOk;
}

// WM_DPICHANGED as Windows sends it: the suggested rectangle lives in the target's own memory.
// Wine never sends this message itself.
int CmdSendDpiChanged(wchar_t** a) {
  long long dpi, v[4];
  if (!ParseNumber(a[2], dpi) || dpi < 0 || dpi > 0xFFFF) return kUsage;
  for (int i = 0; i < 4; ++i)
    if (!ParseNumber(a[3 + i], v[i])) return kUsage;
  HWND w = FindTarget(a[0], a[1]);
  if (!w) { Err(L"window not found"); return kNotFound; }
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  Handle process;
  process.h = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid);
  if (!process.h) { Err(L"OpenProcess failed"); return kFailed; }
  RemoteAlloc rect{process.h};
  rect.p = VirtualAllocEx(process.h, nullptr, sizeof(RECT), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  RECT r{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[2]), static_cast<LONG>(v[3])};
  if (!rect.p || !WriteProcessMemory(process.h, rect.p, &r, sizeof r, nullptr)) {
    Err(L"could not write the rectangle into the target");
    return kFailed;
  }
  DWORD_PTR result = 0;
  const WPARAM wp = MAKEWPARAM(static_cast<WORD>(dpi), static_cast<WORD>(dpi));
  if (!SendMessageTimeoutW(w, WM_DPICHANGED, wp, reinterpret_cast<LPARAM>(rect.p), SMTO_ABORTIFHUNG, kSendTimeoutMs,
                           &result)) {
    Err(L"WM_DPICHANGED was not answered");
    return kFailed;
  }
  return kOk;
}

// ---- the clipboard, as another program sees it ----

struct ClipboardSession {
  bool open = false;
  explicit ClipboardSession(DWORD timeoutMs) {
    // Duskveil may have it open for a moment; the caller's time limit bounds the wait.
    open = WaitUntil(timeoutMs, [] { return OpenClipboard(nullptr) != FALSE; });
  }
  ~ClipboardSession() {
    if (open) CloseClipboard();
  }
};

bool ReadClipboardText(std::wstring& text, size_t& blockChars) {
  ClipboardSession session(5000);
  if (!session.open) { Err(L"OpenClipboard failed, error " + std::to_wstring(GetLastError())); return false; }
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (!data) { Err(L"no CF_UNICODETEXT on the clipboard"); return false; }
  const auto* p = static_cast<const wchar_t*>(GlobalLock(data));
  if (!p) { Err(L"GlobalLock failed"); return false; }
  blockChars = GlobalSize(data) / sizeof(wchar_t);
  text.assign(p, wcsnlen(p, blockChars));
  GlobalUnlock(data);
  return true;
}

// The text exactly as stored (UTF-8, CR LF kept, nothing added).
int CmdClipboardText(wchar_t**) {
  std::wstring text;
  size_t block = 0;
  if (!ReadClipboardText(text, block)) return kFailed;
  std::string bytes = Utf8(text);
  fwrite(bytes.data(), 1, bytes.size(), stdout);
  fflush(stdout);
  return kOk;
}

// UTF-16 units before the terminator, and whether one follows them inside the block.
int CmdClipboardLength(wchar_t**) {
  std::wstring text;
  size_t block = 0;
  if (!ReadClipboardText(text, block)) return kFailed;
  Out(std::to_wstring(text.size()) + (text.size() < block ? L" terminated" : L" unterminated"));
  return kOk;
}

int CmdClipboardSet(wchar_t** a) {
  ClipboardSession session(5000);
  if (!session.open) { Err(L"OpenClipboard failed"); return kFailed; }
  size_t bytes = (wcslen(a[0]) + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) return kFailed;
  void* p = GlobalLock(memory);
  if (!p) { GlobalFree(memory); return kFailed; }
  memcpy(p, a[0], bytes);
  GlobalUnlock(memory);
  if (!EmptyClipboard() || !SetClipboardData(CF_UNICODETEXT, memory)) {
    GlobalFree(memory);
    Err(L"SetClipboardData failed");
    return kFailed;
  }
  return kOk;
}

// Keeps the clipboard open for the given time, as a slow program would; prints "held" once it
// has it, so a scenario knows when to act. With a release file it lets go as soon as that file
// exists, so a scenario holds it for as long as its checks take rather than a guessed time.
int CmdClipboardHold(wchar_t** a, int extra) {
  DWORD ms;
  if (!ParseTimeout(a[0], ms)) return kUsage;
  ClipboardSession session(5000);
  if (!session.open) { Err(L"OpenClipboard failed"); return kFailed; }
  Out(L"held");
  if (extra == 0) {
    Sleep(ms);
  } else {
    WaitUntil(ms, [&] { return GetFileAttributesW(a[1]) != INVALID_FILE_ATTRIBUTES; });
  }
  return kOk;
}

// ---- the executable's version resource ----

int CmdFileVersion(wchar_t** a) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(a[0], &ignored);
  if (size == 0) { Err(L"no version resource"); return kNotFound; }
  std::vector<BYTE> data(size);
  if (!GetFileVersionInfoW(a[0], 0, size, data.data())) return kFailed;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT len = 0;
  if (VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &len) && fixed) {
    Out(L"FixedFileVersion\t" + std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
        std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"." + std::to_wstring(HIWORD(fixed->dwFileVersionLS)) +
        L"." + std::to_wstring(LOWORD(fixed->dwFileVersionLS)));
  }
  for (const wchar_t* name : {L"FileVersion", L"ProductVersion", L"ProductName", L"FileDescription",
                              L"CompanyName", L"LegalCopyright", L"OriginalFilename"}) {
    wchar_t* value = nullptr;
    std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (VerQueryValueW(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &len) && value)
      Out(std::wstring(name) + L"\t" + std::wstring(value, wcsnlen(value, len)));
  }
  return kOk;
}

// The local clock as programs in this prefix read it.
int CmdLocalTime(wchar_t**) {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  wchar_t text[16];
  swprintf(text, 16, L"%02u:%02u:%02u", t.wHour, t.wMinute, t.wSecond);
  Out(text);
  return kOk;
}

// Sends <msg> with <wParam> (lParam 0) <count> times, <gap-ms> apart, and times each round trip:
// the whole of what the window procedure does for it. Prints median, min and max in microseconds.
int CmdSendTimed(wchar_t** a) {
  long long msg = 0, wp = 0, count = 0, gap = 0;
  if (!ParseNumber(a[2], msg) || !ParseNumber(a[3], wp) || !ParseNumber(a[4], count) || !ParseNumber(a[5], gap) ||
      count < 1 || count > 10000 || gap < 0)
    return kUsage;
  HWND w = FindTarget(a[0], a[1]);
  if (!w) { Err(L"window not found"); return kNotFound; }
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> rounds;
  for (long long i = 0; i < count; ++i) {
    if (i > 0) Sleep(static_cast<DWORD>(gap));
    LARGE_INTEGER t0, t1;
    DWORD_PTR result = 0;
    QueryPerformanceCounter(&t0);
    if (!SendMessageTimeoutW(w, static_cast<UINT>(msg), static_cast<WPARAM>(wp), 0, SMTO_NORMAL, 10000, &result)) {
      Err(L"no answer");
      return kFailed;
    }
    QueryPerformanceCounter(&t1);
    rounds.push_back(static_cast<double>(t1.QuadPart - t0.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart));
  }
  std::sort(rounds.begin(), rounds.end());
  Out(L"median " + Micros(rounds[rounds.size() / 2]) + L" min " + Micros(rounds.front()) + L" max " +
      Micros(rounds.back()));
  return kOk;
}

// The image sizes of an icon group resource, as Explorer picks from them: one line, 0 read as 256.
int CmdIconSizes(wchar_t** a) {
  long long id = 0;
  if (!ParseNumber(a[1], id) || id <= 0 || id > 0xFFFF) return kUsage;
  HMODULE module = LoadLibraryExW(a[0], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) { Err(L"cannot open " + std::wstring(a[0])); return kFailed; }
  int rc = kNotFound;
  if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(14))) {  // RT_GROUP_ICON
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    const DWORD size = SizeofResource(module, found);
    // GRPICONDIR: three WORDs; then 14-byte entries whose first byte is the width.
    if (bytes && size >= 6) {
      const unsigned count = bytes[4] | (bytes[5] << 8);
      std::wstring line;
      for (unsigned i = 0; i < count && 6 + 14 * (i + 1) <= size; ++i) {
        const unsigned width = bytes[6 + 14 * i];
        line += (line.empty() ? L"" : L" ") + std::to_wstring(width == 0 ? 256 : width);
      }
      Out(line);
      rc = kOk;
    }
  }
  FreeLibrary(module);
  return rc;
}

// Loads a DLL by its path, as any program could; for proving a marker DLL announces itself.
int CmdLoadLibrary(wchar_t** a) {
  if (!LoadLibraryW(a[0])) { Err(L"LoadLibrary failed: " + std::to_wstring(GetLastError())); return kFailed; }
  Out(L"loaded");
  return kOk;
}

// Holds a named mutex, as another program (or another user's copy) would, until the time is up
// or the release file appears.
int CmdMutexHold(wchar_t** a, int extra) {
  DWORD ms;
  if (!ParseTimeout(a[1], ms)) return kUsage;
  HANDLE mutex = CreateMutexW(nullptr, TRUE, a[0]);
  if (!mutex) { Err(L"CreateMutex failed: " + std::to_wstring(GetLastError())); return kFailed; }
  Out(GetLastError() == ERROR_ALREADY_EXISTS ? L"existed" : L"held");
  if (extra == 0) {
    Sleep(ms);
  } else {
    WaitUntil(ms, [&] { return GetFileAttributesW(a[2]) != INVALID_FILE_ATTRIBUTES; });
  }
  CloseHandle(mutex);
  return kOk;
}

struct Command {
  const wchar_t* name;
  int args;      // required
  int optional;  // may follow
  const char* usage;
  int (*run)(wchar_t** args, int extra);
};

// ---- screen readers (driver_access.cpp) ----

int CmdAccTree(wchar_t** a) {
  HWND w = FindTarget(a[0], a[1]);
  if (!w) { Err(L"window not found"); return kNotFound; }
  std::vector<std::wstring> lines;
  std::wstring error;
  if (!ReadAccessibleTree(w, lines, error)) { Err(error); return kFailed; }
  for (const std::wstring& line : lines) Out(line);
  return kOk;
}

int CmdAccDo(wchar_t** a) {
  HWND w = FindTarget(a[0], a[1]);
  if (!w) { Err(L"window not found"); return kNotFound; }
  std::wstring error;
  if (!DoDefaultActionOf(w, a[2], error)) { Err(error); return kFailed; }
  return kOk;
}

int CmdAccEvent(wchar_t** a) {
  long long event;
  DWORD timeout;
  if (!ParseNumber(a[2], event) || event <= 0 || event > 0x7FFFFFFF || !ParseTimeout(a[3], timeout)) return kUsage;
  HWND w = FindTarget(a[0], a[1]);
  if (!w) { Err(L"window not found"); return kNotFound; }
  std::wstring line, error;
  if (!WaitForWinEvent(w, static_cast<DWORD>(event), timeout, line, error)) { Err(error); return kFailed; }
  Out(line);
  return kOk;
}

template <int (*F)(wchar_t**)>
int NoExtra(wchar_t** a, int) {
  return F(a);
}

const Command kCommands[] = {
    {L"wait-window", 3, 0, "wait-window <class> <title|*> <timeout-ms>", NoExtra<CmdWaitWindow>},
    {L"wait-gone", 3, 0, "wait-gone <class> <title|*> <timeout-ms>", NoExtra<CmdWaitGone>},
    {L"window-visible", 2, 0, "window-visible <class> <title|*>        prints 0 or 1", NoExtra<CmdWindowVisible>},
    {L"window-pid", 2, 0, "window-pid <class> <title|*>", NoExtra<CmdWindowPid>},
    {L"window-rect", 2, 0, "window-rect <class> <title|*>           prints left top right bottom",
     NoExtra<CmdWindowRect>},
    {L"paint-time", 3, 0, "paint-time <class> <title|*> <count>    prints median, min, p10, p90, max us of a repaint",
     NoExtra<CmdPaintTime>},
    {L"send-time", 3, 0, "send-time <class> <title|*> <count>     prints the median us of a sent WM_NULL",
     NoExtra<CmdSendTime>},
    {L"post", 5, 0, "post <class> <title|*> <msg> <wParam> <lParam>", NoExtra<CmdPost>},
    {L"send", 5, 0, "send <class> <title|*> <msg> <wParam> <lParam>  SendMessageTimeout; prints the result",
     NoExtra<CmdSend>},
    {L"reload-cursors", 0, 0, "reload-cursors                          SPI_SETCURSORS announced; prints ok or failed <error>",
     NoExtra<CmdReloadCursors>},
    {L"keys", 1, 15, "keys <vk> [<vk>...]                     presses and releases each key (SendInput)", CmdKeys},
    {L"wheel", 3, 0, "wheel <x> <y> <delta>                   the pointer to the point, then one wheel event",
     NoExtra<CmdWheel>},
    {L"tray-menu", 3, 1, "tray-menu <class> <title|*> <item-text|\"\"> [timeout-ms]  prints the items", CmdTrayMenu},
    {L"reg-set-expand-sz", 4, 0, "reg-set-expand-sz <HKLM|HKCU> <key> <value> <text>", NoExtra<CmdRegSetExpandSz>},
    {L"clipboard-text", 0, 0, "clipboard-text                          prints CF_UNICODETEXT as stored, in UTF-8",
     NoExtra<CmdClipboardText>},
    {L"clipboard-length", 0, 0, "clipboard-length                        prints UTF-16 units and terminated|unterminated",
     NoExtra<CmdClipboardLength>},
    {L"clipboard-set", 1, 0, "clipboard-set <text>", NoExtra<CmdClipboardSet>},
    {L"clipboard-hold", 1, 1, "clipboard-hold <ms> [release-file]      keeps the clipboard open; prints held",
     CmdClipboardHold},
    {L"file-version", 1, 0, "file-version <path>                     prints the version resource's values",
     NoExtra<CmdFileVersion>},
    {L"dismiss-msgbox", 2, 1, "dismiss-msgbox <caption> <timeout-ms> [button-id]  prints the text; default button",
     CmdDismissMsgbox},
    {L"reg-query", 3, 0, "reg-query <HKLM|HKCU> <key> <value>     prints type and data", NoExtra<CmdRegQuery>},
    {L"reg-set-sz", 4, 0, "reg-set-sz <HKLM|HKCU> <key> <value> <text>", NoExtra<CmdRegSetSz>},
    {L"reg-set-dword", 4, 0, "reg-set-dword <HKLM|HKCU> <key> <value> <number>", NoExtra<CmdRegSetDword>},
    {L"reg-delete", 3, 0, "reg-delete <HKLM|HKCU> <key> <value>", NoExtra<CmdRegDelete>},
    {L"wait-exit", 2, 0, "wait-exit <pid> <timeout-ms>            prints the exit code", NoExtra<CmdWaitExit>},
    {L"tray-click", 2, 1, "tray-click <class> <title|*> [timeout-ms]  with a time-out: prints us until visibility flips",
     CmdTrayClick},
    {L"wait-visible", 4, 0, "wait-visible <class> <title|*> <0|1> <timeout-ms>", NoExtra<CmdWaitVisible>},
    {L"post-pair", 9, 0, "post-pair <class> <title|*> <msg> <wp> <lp> <msg> <wp> <lp> <gap-ms>", NoExtra<CmdPostPair>},
    {L"take-foreground", 3, 0, "take-foreground <class> <title|*> <timeout-ms>  until the target hides",
     NoExtra<CmdTakeForeground>},
    {L"cover-screen", 1, 1, "cover-screen <ms> [release-file]        a borderless window over the screen, in front",
     CmdCoverScreen},
    {L"mouse", 2, 2, "mouse <x> <y> [<x2> <y2>]              click, or drag from the first point to the second",
     CmdMouse},
    {L"send-dpichanged", 7, 0, "send-dpichanged <class> <title|*> <dpi> <left> <top> <right> <bottom>",
     NoExtra<CmdSendDpiChanged>},
    {L"terminate", 1, 0, "terminate <pid>                         ends the process at once", NoExtra<CmdTerminate>},
    {L"longest-hold", 3, 0, "longest-hold <class> <title|*> <ms>    prints the longest WM_NULL round trip in ms",
     NoExtra<CmdLongestHold>},
    {L"slowest-reply", 4, 0, "slowest-reply <class> <title|*> <ms> <period-ms>  prints the slowest WM_NULL reply (ms) and the probes",
     NoExtra<CmdSlowestReply>},
    {L"appdata", 0, 0, "appdata                                 prints the roaming application-data folder",
     NoExtra<CmdAppData>},
    {L"icon-sizes", 2, 0, "icon-sizes <path> <group-id>            prints the icon group's image sizes",
     NoExtra<CmdIconSizes>},
    {L"load-library", 1, 0, "load-library <path>", NoExtra<CmdLoadLibrary>},
    {L"mutex-hold", 2, 1, "mutex-hold <name> <ms> [release-file]  prints held (or existed)", CmdMutexHold},
    {L"local-time", 0, 0, "local-time                              prints the local clock as HH:MM:SS",
     NoExtra<CmdLocalTime>},
    {L"acc-tree", 2, 0, "acc-tree <class> <title|*>              prints id role name value states location per object",
     NoExtra<CmdAccTree>},
    {L"acc-do", 3, 0, "acc-do <class> <title|*> <child-name>   accDoDefaultAction on that child", NoExtra<CmdAccDo>},
    {L"acc-event", 4, 0, "acc-event <class> <title|*> <event> <timeout-ms>  prints ready, then the child's id name value",
     NoExtra<CmdAccEvent>},
    {L"send-timed", 6, 0, "send-timed <class> <title|*> <msg> <wParam> <count> <gap-ms>  prints median, min, max us",
     NoExtra<CmdSendTimed>},
    {L"chord", 1, 7, "chord <vk> [<vk>...]                    the keys down in order, then up in reverse (SendInput)",
     e2e_keys::CmdChord},
    {L"hotkey-hold", 4, 0, "hotkey-hold <mods> <vk> <ms> <release-file>  holds a hotkey as another program; prints held",
     e2e_keys::CmdHotkeyHold},
};

int Usage() {
  fputs("usage: e2e_driver <command> ...\n", stderr);
  for (const Command& c : kCommands) fprintf(stderr, "  %s\n", c.usage);
  return kUsage;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // The harness tells a driver that never began (Wine stalled or ended it first), which it can
  // run again whatever the command, from one that began and may have acted.
  if (const wchar_t* mark = _wgetenv(L"E2E_DRIVER_MARK"); mark && *mark) {
    if (FILE* f = _wfopen(mark, L"wb")) fclose(f);
  }
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  if (argc < 2) return Usage();
  for (const Command& c : kCommands) {
    if (wcscmp(argv[1], c.name) != 0) continue;
    int given = argc - 2;
    if (given < c.args || given > c.args + c.optional) return Usage();
    return c.run(argv + 2, given - c.args);
  }
  return Usage();
}
