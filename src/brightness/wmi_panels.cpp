// Built-in panels through the monitor-brightness classes of ROOT\WMI.
#include <limits>

#include "brightness/brightness_target.h"
#include "brightness/com_object.h"
#include "os/win_constants.h"
#include "os/wmi.h"

namespace brightness {

namespace {

constexpr std::int32_t kQueryFlags = os::WBEM_FLAG_FORWARD_ONLY | os::WBEM_FLAG_RETURN_IMMEDIATELY;
// A provider that stalls holds the display-I/O worker for at most this long per object.
constexpr std::int32_t kFetchTimeoutMs = 1500;
constexpr char16_t kPanelQuery[] =
    u"SELECT InstanceName, CurrentBrightness FROM WmiMonitorBrightness WHERE Active = TRUE";
constexpr char16_t kMethodsQuery[] = u"SELECT InstanceName, __PATH FROM WmiMonitorBrightnessMethods WHERE Active = TRUE";
constexpr char16_t kMethodsClass[] = u"WmiMonitorBrightnessMethods";
constexpr char16_t kSetMethod[] = u"WmiSetBrightness";

bool Failed(std::int32_t hr) { return hr < 0; }

// Declared in this order so that they are released enumerator first, locator last.
struct WmiConnection {
    ScopedComObject locator;
    ScopedComObject services;
};

bool ConnectWmiNamespace(WmiConnection& c) {
    if (Failed(os::CreateWbemLocator(c.locator.Receive())) || !c.locator) return false;
    if (Failed(os::WbemConnectServer(c.locator.get(), u"ROOT\\WMI", c.services.Receive())) || !c.services)
        return false;
    return !Failed(os::CoSetProxyBlanket(c.services.get(), os::RPC_C_AUTHN_WINNT, os::RPC_C_AUTHZ_NONE,
                                         os::RPC_C_AUTHN_LEVEL_CALL, os::RPC_C_IMP_LEVEL_IMPERSONATE, os::EOAC_NONE));
}

// Walks a query's results one object at a time.
class Fetch {
public:
    explicit Fetch(const ScopedComObject& enumerator) : enumerator_(enumerator) {}
    // The next object; false at the end, on a failure or a time-out.
    bool Next(ScopedComObject& object) {
        std::uint32_t returned = 0;
        const std::int32_t hr = os::WbemNext(enumerator_.get(), kFetchTimeoutMs, object.Receive(), returned);
        if (!Failed(hr) && returned != 0 && object) return true;
        // Only the provider's own "no more" ends a walk that saw every panel.
        end_ = hr == os::WBEM_S_FALSE && returned == 0;
        return false;
    }
    bool reachedEnd() const { return end_; }

private:
    const ScopedComObject& enumerator_;
    bool end_ = false;
};

// A property's text when it is a string; anything else counts as empty.
std::u16string ReadString(os::ComObject object, std::u16string_view property) {
    os::Variant v;
    if (Failed(os::WbemGet(object, property, v)) || v.type != os::VT_BSTR) return {};
    return v.text;
}

struct Reading {
    std::uint32_t percent = 0;
    bool read = false;
};

// CurrentBrightness by its variant type: signed values below 0 are 0, every
// integer type is taken as it is, anything else is no reading; at most 100.
Reading ReadPercent(os::ComObject object) {
    os::Variant v;
    if (Failed(os::WbemGet(object, u"CurrentBrightness", v))) return {};
    std::int64_t value = 0;
    switch (v.type) {
        case os::VT_I2:
        case os::VT_I4:
            value = v.integer < 0 ? 0 : v.integer;
            break;
        case os::VT_UI1:
        case os::VT_UI2:
        case os::VT_UI4:
            value = v.integer;
            break;
        default:
            return {};
    }
    return {static_cast<std::uint32_t>(value > 100 ? 100 : value), true};
}

}  // namespace

TargetListing EnumerateWmiPanels() {
    TargetListing listing;
    listing.panelsComplete = false;
    WmiConnection c;
    if (!ConnectWmiNamespace(c)) return listing;
    ScopedComObject enumerator;
    if (Failed(os::WbemExecQuery(c.services.get(), u"WQL", kPanelQuery, kQueryFlags, enumerator.Receive())) ||
        !enumerator)
        return listing;
    ScopedComObject object;
    Fetch fetch(enumerator);
    while (fetch.Next(object)) {
        BrightnessTarget t;
        t.kind = BrightnessTargetKind::WmiPanel;
        t.name = ReadString(object.get(), u"InstanceName");
        if (t.name.empty()) continue;
        const Reading r = ReadPercent(object.get());
        t.minLevel = 0;
        t.maxLevel = 100;
        t.percent = r.percent;
        t.percentRead = r.read;
        listing.seen.push_back(t.name);
        listing.targets.push_back(std::move(t));
    }
    listing.panelsComplete = fetch.reachedEnd();
    return listing;
}

DisplayAnswer SetWmiPanelBrightness(std::u16string_view instanceName, std::uint32_t percent) {
    WmiConnection c;
    if (!ConnectWmiNamespace(c)) return DisplayAnswer::Refused;
    std::u16string path;
    bool found = false;
    bool walkedAll = false;
    {
        ScopedComObject enumerator;
        if (Failed(os::WbemExecQuery(c.services.get(), u"WQL", kMethodsQuery, kQueryFlags, enumerator.Receive())) ||
            !enumerator)
            return DisplayAnswer::Refused;
        ScopedComObject object;
        Fetch fetch(enumerator);
        while (path.empty() && fetch.Next(object)) {
            // Instance names are compared exactly: the same code units, case included.
            if (ReadString(object.get(), u"InstanceName") != instanceName) continue;
            found = true;
            path = ReadString(object.get(), u"__PATH");
        }
        walkedAll = fetch.reachedEnd();
    }
    if (path.empty()) return !found && walkedAll ? DisplayAnswer::Absent : DisplayAnswer::Refused;

    ScopedComObject classObject;
    if (Failed(os::WbemGetObject(c.services.get(), kMethodsClass, classObject.Receive())) || !classObject)
        return DisplayAnswer::Refused;
    ScopedComObject signature;
    if (Failed(os::WbemGetMethod(classObject.get(), kSetMethod, signature.Receive())) || !signature)
        return DisplayAnswer::Refused;
    ScopedComObject in;
    if (Failed(os::WbemSpawnInstance(signature.get(), in.Receive())) || !in) return DisplayAnswer::Refused;
    os::WbemPut(in.get(), u"Timeout", os::Variant{os::VT_I4, 0, {}});
    os::WbemPut(in.get(), u"Brightness", os::Variant{os::VT_UI1, percent > 100 ? 100 : percent, {}});
    return Failed(os::WbemExecMethod(c.services.get(), path, kSetMethod, in.get())) ? DisplayAnswer::Refused
                                                                                     : DisplayAnswer::Done;
}

}  // namespace brightness
