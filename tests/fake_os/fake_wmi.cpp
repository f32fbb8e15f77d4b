// The simulated WMI provider behind os/wmi.h. It answers only the exact queries
// the program is meant to send, so a changed query text fails as Windows would.
#include "fake_os/fake_machine.h"
#include "os/wmi.h"

namespace fake {
namespace detail {
namespace {

constexpr std::int32_t kFailed = static_cast<std::int32_t>(0x80041001u);           // WBEM_E_FAILED
constexpr std::int32_t kNotFound = static_cast<std::int32_t>(0x80041002u);         // WBEM_E_NOT_FOUND
constexpr std::int32_t kInvalidParameter = static_cast<std::int32_t>(0x80041008u); // WBEM_E_INVALID_PARAMETER
constexpr std::int32_t kInvalidNamespace = static_cast<std::int32_t>(0x8004100Eu);
constexpr std::int32_t kInvalidQuery = static_cast<std::int32_t>(0x80041017u);
constexpr std::int32_t kClassNotRegistered = static_cast<std::int32_t>(0x80040154u);
constexpr std::int32_t kInvalidPointer = static_cast<std::int32_t>(0x80004003u);   // E_POINTER

constexpr char16_t kBrightnessQuery[] =
    u"SELECT InstanceName, CurrentBrightness FROM WmiMonitorBrightness WHERE Active = TRUE";
constexpr char16_t kMethodsQuery[] = u"SELECT InstanceName, __PATH FROM WmiMonitorBrightnessMethods WHERE Active = TRUE";
constexpr char16_t kMethodsClass[] = u"WmiMonitorBrightnessMethods";

BrightnessDevices& D() { return M().brightnessDevices; }

void Record(const char* operation, std::u16string_view text = {}, std::int64_t number = 0) {
    ++D().wmiCallCounts[operation];
    if (D().recordCalls) D().calls.push_back({operation, std::u16string(text), number});
}

os::ComObject NewObject(WmiObject object) {
    const std::uintptr_t id = Acquire(HandleKind::ComObject);
    D().objects[id] = std::move(object);
    return os::ComObject{id};
}

os::ComObject NewObject(WmiObjectKind kind) {
    WmiObject object;
    object.kind = kind;
    return NewObject(std::move(object));
}

// The live object of that kind behind a handle, or null (recorded as a bad use).
WmiObject* Use(os::ComObject handle, WmiObjectKind kind, const char* operation) {
    if (!CheckUse(HandleKind::ComObject, handle.value, operation)) return nullptr;
    const auto it = D().objects.find(handle.value);
    if (it == D().objects.end() || it->second.kind != kind) {
        RecordBadUse(HandleKind::ComObject, handle.value, operation, "interface of another kind");
        return nullptr;
    }
    return &it->second;
}

constexpr std::int32_t kCantCallOut = static_cast<std::int32_t>(0x8001010Du);  // RPC_E_CANTCALLOUT_ININPUTSYNCCALL

// A call that leaves the process (to the WMI service): refused from a
// single-threaded apartment inside a message another process sent.
bool CallOutRefused(const char* operation) {
    if (!OutgoingComCallRefused()) return false;
    Record(operation, u"refused: RPC_E_CANTCALLOUT_ININPUTSYNCCALL");
    return true;
}

os::Variant DefaultPath(const WmiPanelRecord& panel) {
    return {os::VT_BSTR, 0,
            u"\\\\DUSKVEIL-PC\\root\\wmi:WmiMonitorBrightnessMethods.InstanceName=\"" + panel.instanceName.text + u"\""};
}

}  // namespace
}  // namespace detail

using detail::D;

std::size_t AddWmiPanel(WmiPanelRecord panel) {
    D().panels.push_back(std::move(panel));
    return D().panels.size() - 1;
}
std::vector<WmiPanelRecord>& WmiPanels() { return D().panels; }
WmiFailures& WmiFailure() { return D().failures; }
const std::vector<WmiCall>& WmiCalls() { return D().calls; }
std::size_t WmiCallCount(std::string_view operation) {
    const auto it = D().wmiCallCounts.find(operation);
    return it == D().wmiCallCounts.end() ? 0 : it->second;
}
std::size_t WmiCallCount() {
    std::size_t total = 0;
    for (const auto& [name, count] : D().wmiCallCounts) total += count;
    return total;
}
void RecordWmiCalls(bool record) { D().recordCalls = record; }
std::optional<os::Variant> LastWmiInParameter(std::u16string_view name) {
    const auto it = D().lastInParameters.find(std::u16string(name));
    if (it == D().lastInParameters.end()) return std::nullopt;
    return it->second;
}

}  // namespace fake

namespace os {

using fake::detail::D;
using fake::detail::WmiObject;
using fake::detail::WmiObjectKind;
using fake::detail::WmiQuery;
namespace fd = fake::detail;

std::int32_t CreateWbemLocator(ComObject& locator) {
    fd::Record("CoCreateInstance");
    locator = {};
    if (D().failures.locator) return fd::kClassNotRegistered;
    locator = fd::NewObject(WmiObjectKind::Locator);
    return S_OK;
}

std::int32_t WbemConnectServer(ComObject locator, std::u16string_view resource, ComObject& services) {
    fd::Record("ConnectServer", resource);
    services = {};
    if (fd::CallOutRefused("ConnectServer")) return fd::kCantCallOut;
    if (fd::Use(locator, WmiObjectKind::Locator, "ConnectServer") == nullptr) return fd::kInvalidPointer;
    if (D().failures.connect || !fd::SameText(resource, u"ROOT\\WMI")) return fd::kInvalidNamespace;
    services = fd::NewObject(WmiObjectKind::Services);
    return S_OK;
}

std::int32_t CoSetProxyBlanket(ComObject proxy, std::uint32_t authnService, std::uint32_t authzService,
                               std::uint32_t authnLevel, std::uint32_t impersonationLevel,
                               std::uint32_t capabilities) {
    fd::Record("CoSetProxyBlanket", {},
               (static_cast<std::int64_t>(authnService) << 32) | (authzService << 24) | (authnLevel << 16) |
                   (impersonationLevel << 8) | capabilities);
    WmiObject* services = fd::Use(proxy, WmiObjectKind::Services, "CoSetProxyBlanket");
    if (services == nullptr) return fd::kInvalidPointer;
    if (D().failures.blanket) return E_ACCESSDENIED;
    services->blanketSet = authnService == RPC_C_AUTHN_WINNT && authzService == RPC_C_AUTHZ_NONE &&
                           authnLevel == RPC_C_AUTHN_LEVEL_CALL && impersonationLevel == RPC_C_IMP_LEVEL_IMPERSONATE &&
                           capabilities == EOAC_NONE;
    return S_OK;
}

std::int32_t WbemExecQuery(ComObject services, std::u16string_view language, std::u16string_view query,
                           std::int32_t flags, ComObject& enumerator) {
    fd::Record("ExecQuery", query, flags);
    enumerator = {};
    if (fd::CallOutRefused("ExecQuery")) return fd::kCantCallOut;
    const WmiObject* s = fd::Use(services, WmiObjectKind::Services, "ExecQuery");
    if (s == nullptr) return fd::kInvalidPointer;
    // Without the blanket the provider refuses the caller (access denied on a real machine).
    if (!s->blanketSet) return E_ACCESSDENIED;
    if (language != u"WQL" || flags != (WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY)) return fd::kInvalidParameter;
    WmiObject e;
    e.kind = WmiObjectKind::Enumerator;
    if (query == fd::kBrightnessQuery) {
        if (D().failures.brightnessQuery) return fd::kFailed;
        e.query = WmiQuery::Brightness;
    } else if (query == fd::kMethodsQuery) {
        if (D().failures.methodsQuery) return fd::kFailed;
        e.query = WmiQuery::Methods;
    } else {
        return fd::kInvalidQuery;
    }
    for (std::size_t i = 0; i < D().panels.size(); ++i)
        if (D().panels[i].active) e.results.push_back(i);
    enumerator = fd::NewObject(std::move(e));
    return S_OK;
}

std::int32_t WbemNext(ComObject enumerator, std::int32_t timeoutMs, ComObject& object, std::uint32_t& returned) {
    fd::Record("Next", {}, timeoutMs);
    object = {};
    returned = 0;
    if (fd::CallOutRefused("Next")) return fd::kCantCallOut;
    WmiObject* e = fd::Use(enumerator, WmiObjectKind::Enumerator, "Next");
    if (e == nullptr) return fd::kInvalidPointer;
    const fake::WmiFailures& f = D().failures;
    if (f.fetchFailsAfter && e->position >= *f.fetchFailsAfter) return fd::kFailed;
    if (f.fetchTimesOutAfter && e->position >= *f.fetchTimesOutAfter) {
        if (!fake::detail::Elapse(timeoutMs < 0 ? 0u : static_cast<std::uint32_t>(timeoutMs))) return fd::kFailed;
        return WBEM_S_TIMEDOUT;
    }
    if (e->position >= e->results.size()) return WBEM_S_FALSE;
    WmiObject panel;
    panel.kind = WmiObjectKind::Panel;
    panel.query = e->query;
    panel.position = e->results[e->position++];
    object = fd::NewObject(std::move(panel));
    returned = 1;
    return S_OK;
}

std::int32_t WbemGet(ComObject object, std::u16string_view name, Variant& value) {
    fd::Record("Get", name);
    value = Variant{};
    const WmiObject* o = fd::Use(object, WmiObjectKind::Panel, "Get");
    if (o == nullptr) return fd::kInvalidPointer;
    if (o->position >= D().panels.size()) return fd::kNotFound;
    const fake::WmiPanelRecord& panel = D().panels[o->position];
    if (name == u"InstanceName") {
        value = panel.instanceName;
    } else if (name == u"CurrentBrightness" && o->query == WmiQuery::Brightness) {
        if (panel.readFails) return fd::kFailed;
        value = panel.currentBrightness;
    } else if (name == u"__PATH" && o->query == WmiQuery::Methods) {
        value = panel.path ? *panel.path : fd::DefaultPath(panel);
    } else {
        return fd::kNotFound;  // not selected by the query
    }
    return S_OK;
}

std::int32_t WbemGetObject(ComObject services, std::u16string_view path, ComObject& object) {
    fd::Record("GetObject", path);
    object = {};
    if (fd::CallOutRefused("GetObject")) return fd::kCantCallOut;
    if (fd::Use(services, WmiObjectKind::Services, "GetObject") == nullptr) return fd::kInvalidPointer;
    if (D().failures.getObject || path != fd::kMethodsClass) return fd::kNotFound;
    object = fd::NewObject(WmiObjectKind::MethodsClass);
    return S_OK;
}

std::int32_t WbemGetMethod(ComObject classObject, std::u16string_view method, ComObject& inSignature) {
    fd::Record("GetMethod", method);
    inSignature = {};
    if (fd::Use(classObject, WmiObjectKind::MethodsClass, "GetMethod") == nullptr) return fd::kInvalidPointer;
    if (D().failures.getMethod || method != u"WmiSetBrightness") return fd::kNotFound;
    inSignature = fd::NewObject(WmiObjectKind::InSignature);
    return S_OK;
}

std::int32_t WbemSpawnInstance(ComObject classObject, ComObject& instance) {
    fd::Record("SpawnInstance");
    instance = {};
    if (fd::Use(classObject, WmiObjectKind::InSignature, "SpawnInstance") == nullptr) return fd::kInvalidPointer;
    if (D().failures.spawn) return fd::kFailed;
    instance = fd::NewObject(WmiObjectKind::InParameters);
    return S_OK;
}

std::int32_t WbemPut(ComObject object, std::u16string_view name, const Variant& value) {
    fd::Record("Put", name, value.integer);
    WmiObject* o = fd::Use(object, WmiObjectKind::InParameters, "Put");
    if (o == nullptr) return fd::kInvalidPointer;
    if (name != u"Timeout" && name != u"Brightness") return fd::kNotFound;
    o->puts[std::u16string(name)] = value;
    return S_OK;
}

std::int32_t WbemExecMethod(ComObject services, std::u16string_view objectPath, std::u16string_view method,
                            ComObject inParameters) {
    fd::Record("ExecMethod", objectPath);
    if (fd::CallOutRefused("ExecMethod")) return fd::kCantCallOut;
    if (fd::Use(services, WmiObjectKind::Services, "ExecMethod") == nullptr) return fd::kInvalidPointer;
    const WmiObject* in = fd::Use(inParameters, WmiObjectKind::InParameters, "ExecMethod");
    if (in == nullptr) return fd::kInvalidPointer;
    D().lastInParameters = in->puts;
    if (D().failures.execMethod || method != u"WmiSetBrightness") return fd::kFailed;
    // The provider wants both parameters with their declared types (sint32, uint8).
    const auto timeout = in->puts.find(u"Timeout");
    const auto brightness = in->puts.find(u"Brightness");
    if (timeout == in->puts.end() || timeout->second.type != VT_I4 || brightness == in->puts.end() ||
        brightness->second.type != VT_UI1)
        return fd::kInvalidParameter;
    for (fake::WmiPanelRecord& panel : D().panels) {
        const Variant path = panel.path ? *panel.path : fd::DefaultPath(panel);
        if (!panel.active || path.type != VT_BSTR || path.text != objectPath) continue;
        panel.brightnessSet.push_back(brightness->second.integer);
        fd::Journal("WmiSetBrightness " + std::to_string(brightness->second.integer));
        if (!panel.ignoresSets) panel.currentBrightness = {VT_UI1, brightness->second.integer, {}};
        return S_OK;
    }
    return fd::kNotFound;
}

std::uint32_t ComRelease(ComObject object) {
    fd::Record("Release");
    if (fd::Release(fake::HandleKind::ComObject, object.value, "Release")) D().objects.erase(object.value);
    return 0;
}

}  // namespace os
