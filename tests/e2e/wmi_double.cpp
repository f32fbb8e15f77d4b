// WMI test double for ROOT\WMI: Wine's own provider lists no WmiMonitorBrightness instance (and
// crashes the caller on ExecMethod), so a scenario re-points the locator's CLSID in its throwaway
// prefix at this DLL. It plays built-in panels from "wmi-panels.txt" beside itself, one line per
// panel:
//
//   <percent> <instance-name> [ignore]
//
// and writes accepted WmiSetBrightness values back into it. "wmi.log" beside it records every
// call and the number of live COM objects, so a scenario can check that all were released.
#include <windows.h>

#include <objbase.h>
#include <oleauto.h>
#include <wbemcli.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "double_files.h"

namespace {

HMODULE g_self;
std::atomic<long> g_live{0};  // COM objects alive, the factory's locks included

// WBEMSTATUS values are an enumeration whose failure codes overflow a plain conversion.
inline HRESULT Hr(unsigned long status) { return static_cast<HRESULT>(status); }

std::wstring Beside(const wchar_t* name) { return e2e::BesideModule(g_self, name); }

void Record(const char* format, ...) {
  char live[32];
  snprintf(live, sizeof live, " live=%ld", g_live.load());
  va_list args;
  va_start(args, format);
  e2e::AppendStamped(Beside(L"wmi.log"), live, format, args);
  va_end(args);
}

std::string Narrow(const wchar_t* text) {
  std::string s;
  for (; text && *text; ++text) s += *text < 128 ? static_cast<char>(*text) : '?';
  return s;
}

struct Panel {
  unsigned percent = 0;
  std::wstring name;
  bool ignore = false;
};

std::vector<Panel> Load() {
  std::vector<Panel> list;
  FILE* f = _wfopen(Beside(L"wmi-panels.txt").c_str(), L"rb");
  if (!f) return list;
  char text[512];
  while (fgets(text, sizeof text, f)) {
    Panel p;
    char name[400] = {};
    char flag[32] = {};
    const int n = sscanf(text, "%u %399s %31s", &p.percent, name, flag);
    if (n < 2) continue;
    for (const char* c = name; *c; ++c) p.name += static_cast<wchar_t>(*c);
    p.ignore = n == 3 && !strcmp(flag, "ignore");
    list.push_back(p);
  }
  fclose(f);
  return list;
}

void Save(const std::vector<Panel>& list) {
  std::string text;
  for (const Panel& p : list)
    text += std::to_string(p.percent) + " " + Narrow(p.name.c_str()) + (p.ignore ? " ignore" : "") + "\n";
  e2e::ReplaceWhole(Beside(L"wmi-panels.txt"), text);
}

std::wstring PathOf(const std::wstring& name) {
  return L"\\\\E2E\\root\\wmi:WmiMonitorBrightnessMethods.InstanceName=\"" + name + L"\"";
}

// One reference-counted COM object answering the interfaces listed by its class.
template <class Self, class... Interfaces>
class ComBase : public Interfaces... {
public:
  ComBase() { ++g_live; }
  virtual ~ComBase() { --g_live; }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete static_cast<Self*>(this);
    return left;
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown) *out = static_cast<IUnknown*>(static_cast<typename First<Interfaces...>::type*>(this));
    ((iid == __uuidof(Interfaces) ? (*out = static_cast<Interfaces*>(this), 0) : 0), ...);
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }

private:
  template <class A, class...>
  struct First {
    using type = A;
  };
  std::atomic<ULONG> refs_{1};
};

// Every IWbemClassObject the program sees: a panel instance, the methods class, the method's
// in-signature and an in-parameter instance.
class WmiObject final : public ComBase<WmiObject, IWbemClassObject> {
public:
  enum Kind { PanelInstance, MethodsInstance, MethodsClass, InSignature, InParameters };
  WmiObject(Kind kind, Panel panel = {}) : kind_(kind), panel_(std::move(panel)) {}

  HRESULT STDMETHODCALLTYPE Get(LPCWSTR name, LONG, VARIANT* value, CIMTYPE* type, LONG*) override {
    if (!name || !value) return Hr(WBEM_E_INVALID_PARAMETER);
    VariantInit(value);
    if (type) *type = 0;
    const std::wstring n = name;
    if ((kind_ == PanelInstance || kind_ == MethodsInstance) && n == L"InstanceName") {
      value->vt = VT_BSTR;
      value->bstrVal = SysAllocString(panel_.name.c_str());
    } else if (kind_ == PanelInstance && n == L"CurrentBrightness") {
      value->vt = VT_UI1;
      value->bVal = static_cast<BYTE>(panel_.percent);
    } else if (kind_ == MethodsInstance && n == L"__PATH") {
      value->vt = VT_BSTR;
      value->bstrVal = SysAllocString(PathOf(panel_.name).c_str());
    } else if (kind_ == InParameters && puts_.count(n)) {
      return VariantCopy(value, &puts_[n]);
    } else {
      return Hr(WBEM_E_NOT_FOUND);
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Put(LPCWSTR name, LONG, VARIANT* value, CIMTYPE) override {
    if (kind_ != InParameters || !name || !value) return Hr(WBEM_E_INVALID_PARAMETER);
    VARIANT& slot = puts_[name];
    VariantInit(&slot);
    Record("Put %s vt=%d", Narrow(name).c_str(), value->vt);
    return VariantCopy(&slot, value);
  }
  HRESULT STDMETHODCALLTYPE SpawnInstance(LONG, IWbemClassObject** out) override {
    if (!out) return Hr(WBEM_E_INVALID_PARAMETER);
    *out = nullptr;
    if (kind_ != InSignature) return Hr(WBEM_E_INVALID_OPERATION);
    *out = new WmiObject(InParameters);
    Record("SpawnInstance");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetMethod(LPCWSTR name, LONG, IWbemClassObject** in, IWbemClassObject** outSignature) override {
    if (outSignature) *outSignature = nullptr;
    if (!in) return Hr(WBEM_E_INVALID_PARAMETER);
    *in = nullptr;
    if (kind_ != MethodsClass || !name || wcscmp(name, L"WmiSetBrightness") != 0) return Hr(WBEM_E_NOT_FOUND);
    *in = new WmiObject(InSignature);
    Record("GetMethod WmiSetBrightness");
    return S_OK;
  }
  ~WmiObject() override {
    for (auto& [name, value] : puts_) VariantClear(&value);
  }

  // The in-parameter "Brightness" as an unsigned 8-bit value, or -1.
  int Brightness() {
    const auto it = puts_.find(L"Brightness");
    return it != puts_.end() && it->second.vt == VT_UI1 ? it->second.bVal : -1;
  }
  bool TimeoutIsInt32() {
    const auto it = puts_.find(L"Timeout");
    return it != puts_.end() && it->second.vt == VT_I4;
  }

  HRESULT STDMETHODCALLTYPE GetQualifierSet(IWbemQualifierSet **) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE Delete(LPCWSTR) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE GetNames(LPCWSTR, LONG, VARIANT *, SAFEARRAY **) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE BeginEnumeration(LONG) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE Next(LONG, BSTR *, VARIANT *, CIMTYPE *, LONG *) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE EndEnumeration() override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE GetPropertyQualifierSet(LPCWSTR, IWbemQualifierSet **) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE Clone(IWbemClassObject **) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE GetObjectText(LONG, BSTR *) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE SpawnDerivedClass(LONG, IWbemClassObject **) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE CompareTo(LONG, IWbemClassObject *) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE GetPropertyOrigin(LPCWSTR, BSTR *) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE InheritsFrom(LPCWSTR) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE PutMethod(LPCWSTR, LONG, IWbemClassObject *, IWbemClassObject *) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE DeleteMethod(LPCWSTR) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE BeginMethodEnumeration(LONG) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE NextMethod(LONG, BSTR *, IWbemClassObject **, IWbemClassObject **) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE EndMethodEnumeration() override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE GetMethodQualifierSet(LPCWSTR, IWbemQualifierSet **) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE GetMethodOrigin(LPCWSTR, BSTR *) override { return Hr(WBEM_E_NOT_SUPPORTED); }

private:
  Kind kind_;
  Panel panel_;
  std::map<std::wstring, VARIANT> puts_;
};

class Enumerator final : public ComBase<Enumerator, IEnumWbemClassObject> {
public:
  Enumerator(bool methods, std::vector<Panel> panels) : methods_(methods), panels_(std::move(panels)) {}
  HRESULT STDMETHODCALLTYPE Next(LONG timeout, ULONG count, IWbemClassObject** objects, ULONG* returned) override {
    if (!objects || !returned || count != 1) return Hr(WBEM_E_INVALID_PARAMETER);
    *returned = 0;
    *objects = nullptr;
    Record("Next timeout=%ld", timeout);
    if (next_ >= panels_.size()) return Hr(WBEM_S_FALSE);
    *objects = new WmiObject(methods_ ? WmiObject::MethodsInstance : WmiObject::PanelInstance, panels_[next_++]);
    *returned = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Reset() override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE NextAsync(ULONG, IWbemObjectSink *) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE Clone(IEnumWbemClassObject **) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE Skip(LONG, ULONG) override { return Hr(WBEM_E_NOT_SUPPORTED); }

private:
  bool methods_;
  std::vector<Panel> panels_;
  size_t next_ = 0;
};

class Services final : public ComBase<Services, IWbemServices, IClientSecurity> {
public:
  HRESULT STDMETHODCALLTYPE QueryBlanket(IUnknown*, DWORD*, DWORD*, OLECHAR**, DWORD*, DWORD*, RPC_AUTH_IDENTITY_HANDLE*,
                                         DWORD*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetBlanket(IUnknown*, DWORD authn, DWORD authz, OLECHAR*, DWORD level, DWORD impersonation,
                                       RPC_AUTH_IDENTITY_HANDLE, DWORD capabilities) override {
    Record("SetBlanket authn=%lu authz=%lu level=%lu impersonation=%lu caps=%lu", authn, authz, level, impersonation,
           capabilities);
    blanket_ = authn == RPC_C_AUTHN_WINNT && level == RPC_C_AUTHN_LEVEL_CALL && impersonation == RPC_C_IMP_LEVEL_IMPERSONATE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CopyProxy(IUnknown*, IUnknown**) override { return E_NOTIMPL; }

  HRESULT STDMETHODCALLTYPE ExecQuery(const BSTR language, const BSTR query, LONG flags, IWbemContext*,
                                      IEnumWbemClassObject** out) override {
    if (!out) return Hr(WBEM_E_INVALID_PARAMETER);
    *out = nullptr;
    Record("ExecQuery flags=%ld %s", flags, Narrow(query).c_str());
    if (!blanket_) return E_ACCESSDENIED;
    const std::wstring q = query ? query : L"";
    if (!language || wcscmp(language, L"WQL") != 0) return Hr(WBEM_E_INVALID_QUERY_TYPE);
    if (q == L"SELECT InstanceName, CurrentBrightness FROM WmiMonitorBrightness WHERE Active = TRUE")
      *out = new Enumerator(false, Load());
    else if (q == L"SELECT InstanceName, __PATH FROM WmiMonitorBrightnessMethods WHERE Active = TRUE")
      *out = new Enumerator(true, Load());
    else
      return Hr(WBEM_E_INVALID_QUERY);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetObject(const BSTR path, LONG, IWbemContext*, IWbemClassObject** out,
                                      IWbemCallResult** result) override {
    if (result) *result = nullptr;
    if (!out) return Hr(WBEM_E_INVALID_PARAMETER);
    *out = nullptr;
    Record("GetObject %s", Narrow(path).c_str());
    if (!path || wcscmp(path, L"WmiMonitorBrightnessMethods") != 0) return Hr(WBEM_E_NOT_FOUND);
    *out = new WmiObject(WmiObject::MethodsClass);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ExecMethod(const BSTR path, const BSTR method, LONG, IWbemContext*, IWbemClassObject* in,
                                       IWbemClassObject** outParams, IWbemCallResult** result) override {
    if (outParams) *outParams = nullptr;
    if (result) *result = nullptr;
    auto* params = static_cast<WmiObject*>(in);
    const int brightness = params ? params->Brightness() : -1;
    Record("ExecMethod %s %s brightness=%d", Narrow(path).c_str(), Narrow(method).c_str(), brightness);
    if (!method || wcscmp(method, L"WmiSetBrightness") != 0 || brightness < 0 || !params->TimeoutIsInt32())
      return Hr(WBEM_E_INVALID_PARAMETER);
    std::vector<Panel> list = Load();
    for (Panel& p : list) {
      if (path && PathOf(p.name) == path) {
        if (!p.ignore) {
          p.percent = static_cast<unsigned>(brightness);
          Save(list);
        }
        return S_OK;
      }
    }
    return Hr(WBEM_E_NOT_FOUND);
  }
  HRESULT STDMETHODCALLTYPE OpenNamespace(const BSTR, LONG, IWbemContext *, IWbemServices **, IWbemCallResult **) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE CancelAsyncCall(IWbemObjectSink *) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE QueryObjectSink(LONG, IWbemObjectSink **) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE GetObjectAsync(const BSTR, LONG, IWbemContext *, IWbemObjectSink *) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE PutClass(IWbemClassObject *, LONG, IWbemContext *, IWbemCallResult **) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE PutClassAsync(IWbemClassObject *, LONG, IWbemContext *, IWbemObjectSink *) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE DeleteClass(const BSTR, LONG, IWbemContext *, IWbemCallResult **) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE DeleteClassAsync(const BSTR, LONG, IWbemContext *, IWbemObjectSink *) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE CreateClassEnum(const BSTR, LONG, IWbemContext *, IEnumWbemClassObject **) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE CreateClassEnumAsync(const BSTR, LONG, IWbemContext *, IWbemObjectSink *) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE PutInstance(IWbemClassObject *, LONG, IWbemContext *, IWbemCallResult **) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE PutInstanceAsync(IWbemClassObject *, LONG, IWbemContext *, IWbemObjectSink *) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE DeleteInstance(const BSTR, LONG, IWbemContext *, IWbemCallResult **) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE DeleteInstanceAsync(const BSTR, LONG, IWbemContext *, IWbemObjectSink *) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE CreateInstanceEnum(const BSTR, LONG, IWbemContext *, IEnumWbemClassObject **) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE CreateInstanceEnumAsync(const BSTR, LONG, IWbemContext *, IWbemObjectSink *) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE ExecQueryAsync(const BSTR, const BSTR, LONG, IWbemContext *, IWbemObjectSink *) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE ExecNotificationQuery(const BSTR, const BSTR, LONG, IWbemContext *, IEnumWbemClassObject **) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE ExecNotificationQueryAsync(const BSTR, const BSTR, LONG, IWbemContext *, IWbemObjectSink *) override { return Hr(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE ExecMethodAsync(const BSTR, const BSTR, LONG, IWbemContext *, IWbemClassObject *, IWbemObjectSink *) override { return Hr(WBEM_E_NOT_SUPPORTED); }

private:
  bool blanket_ = false;
};

class Locator final : public ComBase<Locator, IWbemLocator> {
public:
  HRESULT STDMETHODCALLTYPE ConnectServer(const BSTR resource, const BSTR, const BSTR, const BSTR, LONG, const BSTR,
                                          IWbemContext*, IWbemServices** out) override {
    if (!out) return Hr(WBEM_E_INVALID_PARAMETER);
    *out = nullptr;
    Record("ConnectServer %s", Narrow(resource).c_str());
    if (!resource || _wcsicmp(resource, L"ROOT\\WMI") != 0) return Hr(WBEM_E_INVALID_NAMESPACE);
    *out = new Services;
    return S_OK;
  }
};

class Factory final : public ComBase<Factory, IClassFactory> {
public:
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* locator = new Locator;
    const HRESULT hr = locator->QueryInterface(iid, out);
    locator->Release();
    Record("CreateInstance hr=%08lx", static_cast<unsigned long>(hr));
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    lock ? ++g_live : --g_live;
    return S_OK;
  }
};

}  // namespace

extern "C" {

__declspec(dllexport) HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  auto* factory = new Factory;
  const HRESULT hr = factory->QueryInterface(iid, out);
  factory->Release();
  return hr;
}

__declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  Record("DllCanUnloadNow");
  return g_live.load() == 0 ? S_OK : S_FALSE;
}

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_self = self;
  if (reason == DLL_PROCESS_DETACH) Record("unloaded");
  return TRUE;
}

}  // extern "C"
