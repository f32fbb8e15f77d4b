#pragma once
// The simulated machine's state behind fake_diagnostics.h.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "os/sysinfo.h"
#include "os/win_constants.h"

namespace fake::detail {

struct GlobalBlock {
    std::vector<std::uint8_t> bytes;
    int locks = 0;
};

struct DiagnosticsState {
    os::NativeSystemInfo system{os::PROCESSOR_ARCHITECTURE_AMD64, 8};
    std::uint64_t totalMemory = 16ull << 30;
    bool memoryFails = false;
    std::u16string localeName = u"en-US";
    bool localeFails = false;
    std::uint32_t timeZoneResult = os::TIME_ZONE_ID_STANDARD;
    std::u16string timeZoneStandard = u"W. Europe Standard Time";
    std::u16string timeZoneDaylight = u"W. Europe Daylight Time";
    std::uint32_t dynamicZoneResult = os::TIME_ZONE_ID_STANDARD;
    std::u16string dynamicZoneKey = u"W. Europe Standard Time";
    std::int32_t dynamicZoneBias = -60;
    std::int32_t dynamicZoneStandardBias = 0;
    std::int32_t dynamicZoneDaylightBias = 0;
    os::SystemTime dynamicZoneStandardDate;
    os::SystemTime dynamicZoneDaylightDate;
    bool dynamicZoneDaylightDisabled = false;
    int dynamicZoneQueries = 0;
    // The user's country: its GEOID and GetGeoInfo's answers by (GEOID, GEO_*).
    std::int32_t userGeoId = 94;
    std::map<std::pair<std::int32_t, std::uint32_t>, std::u16string> geoInfo{
        {{94, os::GEO_ISO2}, u"DE"}, {{94, os::GEO_LATITUDE}, u"51.1642"}, {{94, os::GEO_LONGITUDE}, u"10.4541"}};
    std::vector<std::pair<std::int32_t, std::uint32_t>> geoQueries;
    std::int32_t dwmResult = 0;
    bool dwmEnabled = true;
    std::vector<os::DisplayDevice> devices{
        {u"\\\\.\\DISPLAY1", u"Simulated Display Adapter",
         os::DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | os::DISPLAY_DEVICE_PRIMARY_DEVICE}};
    int deviceEnumerations = 0;

    // Days since 1970-01-01 of the local date at the local clock's base tick.
    std::int64_t localDaysAtBase = 19860;  // 2024-05-17

    bool failMoves = false;  // MoveFileEx fails for every path

    // Clipboard.
    bool heldByOther = false;
    bool openByUs = false;
    bool emptiedByUs = false;
    std::map<std::uint32_t, std::vector<std::uint8_t>> formats;
    bool failOpen = false, failEmpty = false, failSet = false, failAlloc = false, failLock = false;
    std::unordered_map<std::uintptr_t, GlobalBlock> blocks;  // live global memory by handle
    std::vector<std::string> calls;
    std::vector<std::size_t> allocSizes;
};

// Civil date <-> days since 1970-01-01 (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day);
void CivilFromDays(std::int64_t days, std::uint16_t& year, std::uint16_t& month, std::uint16_t& day);

}  // namespace fake::detail
