// Processor, memory, locale, time zone, composition, display adapters and the date.
#include <algorithm>

#include "fake_os/fake_diagnostics.h"
#include "fake_os/fake_machine.h"
#include "os/dwm.h"
#include "os/sysinfo.h"
#include "os/win_constants.h"

namespace {

using fake::detail::M;

constexpr std::size_t kTimeZoneNameChars = 32;
constexpr std::size_t kTimeZoneKeyChars = 128;
constexpr std::size_t kDeviceStringChars = 128;
constexpr std::size_t kDeviceNameChars = 32;

fake::detail::DiagnosticsState& D() { return M().diagnostics; }

std::u16string Field(std::u16string_view text, std::size_t chars) {
    return std::u16string(text.substr(0, std::min(text.size(), chars)));
}

}  // namespace

namespace fake::detail {

// Howard Hinnant's days_from_civil / civil_from_days.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yoe = static_cast<unsigned>(year - era * 400);
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t days, std::uint16_t& year, std::uint16_t& month, std::uint16_t& day) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<std::uint16_t>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0));
    month = static_cast<std::uint16_t>(m);
    day = static_cast<std::uint16_t>(d);
}

}  // namespace fake::detail

namespace os {

NativeSystemInfo GetNativeSystemInfo() { return D().system; }

bool GlobalMemoryStatusEx(std::uint64_t& totalPhysical) {
    if (D().memoryFails) return false;
    totalPhysical = D().totalMemory;
    return true;
}

int GetUserDefaultLocaleName(std::u16string& name, int bufferChars) {
    const std::u16string& stored = D().localeName;
    // Windows refuses a buffer that cannot hold the name and its terminator.
    if (D().localeFails || bufferChars <= 0 || stored.size() + 1 > static_cast<std::size_t>(bufferChars)) return 0;
    name = stored;
    return static_cast<int>(stored.size() + 1);
}

std::uint32_t GetTimeZoneInformation(TimeZoneInfo& info) {
    info.standardName = Field(D().timeZoneStandard, kTimeZoneNameChars);
    info.daylightName = Field(D().timeZoneDaylight, kTimeZoneNameChars);
    return D().timeZoneResult;
}

std::uint32_t GetDynamicTimeZoneInformation(DynamicTimeZoneInfo& info) {
    ++D().dynamicZoneQueries;
    info.keyName = Field(D().dynamicZoneKey, kTimeZoneKeyChars);
    info.bias = D().dynamicZoneBias;
    info.standardBias = D().dynamicZoneStandardBias;
    info.daylightBias = D().dynamicZoneDaylightBias;
    info.standardDate = D().dynamicZoneStandardDate;
    info.daylightDate = D().dynamicZoneDaylightDate;
    info.dynamicDaylightTimeDisabled = D().dynamicZoneDaylightDisabled;
    return D().dynamicZoneResult;
}

std::int32_t CallDwmIsCompositionEnabled(ProcHandle proc, bool& enabled) {
    if (!fake::CheckProc(proc, u"dwmapi.dll", "DwmIsCompositionEnabled", "CallDwmIsCompositionEnabled")) return E_FAIL;
    if (D().dwmResult >= 0) enabled = D().dwmEnabled;
    return D().dwmResult;
}

bool EnumDisplayDevices(std::uint32_t index, DisplayDevice& device) {
    ++D().deviceEnumerations;
    const auto& devices = D().devices;
    if (index >= devices.size()) return false;
    device.deviceName = Field(devices[index].deviceName, kDeviceNameChars);
    device.deviceString = Field(devices[index].deviceString, kDeviceStringChars);
    device.stateFlags = devices[index].stateFlags;
    return true;
}

}  // namespace os

namespace fake {

void SetNativeSystemInfo(std::uint16_t architecture, std::uint32_t processors) {
    D().system = {architecture, processors};
}
void SetTotalPhysicalMemory(std::uint64_t bytes) { D().totalMemory = bytes; }
void FailMemoryStatus(bool fail) { D().memoryFails = fail; }
void SetUserLocaleName(std::u16string_view name) { D().localeName = name; }
void FailUserLocaleName(bool fail) { D().localeFails = fail; }

void SetTimeZone(std::uint32_t result, std::u16string_view standardName, std::u16string_view daylightName) {
    D().timeZoneResult = result;
    D().timeZoneStandard = standardName;
    D().timeZoneDaylight = daylightName;
}

void SetDynamicTimeZone(std::uint32_t result, std::u16string_view keyName, std::int32_t bias, std::int32_t standardBias) {
    D().dynamicZoneResult = result;
    D().dynamicZoneKey = keyName;
    D().dynamicZoneBias = bias;
    D().dynamicZoneStandardBias = standardBias;
}
int DynamicTimeZoneQueries() { return D().dynamicZoneQueries; }

void SetDaylightSaving(std::int32_t daylightBias, const os::SystemTime& begins, const os::SystemTime& ends,
                       bool disabledByUser) {
    D().dynamicZoneDaylightBias = daylightBias;
    D().dynamicZoneDaylightDate = begins;
    D().dynamicZoneStandardDate = ends;
    D().dynamicZoneDaylightDisabled = disabledByUser;
}

void SetDwmComposition(std::int32_t hresult, bool enabled) {
    D().dwmResult = hresult;
    D().dwmEnabled = enabled;
}

void SetDisplayDevices(std::vector<os::DisplayDevice> devices) { D().devices = std::move(devices); }
int EnumDisplayDevicesCalls() { return D().deviceEnumerations; }

void SetLocalDate(std::uint16_t year, std::uint16_t month, std::uint16_t day) {
    auto& m = M();
    // The date of the local clock's base, so that today is the given date.
    constexpr std::uint64_t kMsPerDay = 24ull * 3600 * 1000;
    const auto elapsedDays = static_cast<std::int64_t>((m.localMsOfDayAtBase + (m.tick - m.localBaseTick)) / kMsPerDay);
    D().localDaysAtBase = detail::DaysFromCivil(year, month, day) - elapsedDays;
}

}  // namespace fake
