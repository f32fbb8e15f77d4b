#pragma once
// What the support report asks of the machine: processor, memory, locale, time
// zone and the display adapters.
#include <cstdint>
#include <string>

namespace os {

// GetNativeSystemInfo: the processor as it is, not as an emulated process sees it.
struct NativeSystemInfo {
    std::uint16_t processorArchitecture = 0;  // PROCESSOR_ARCHITECTURE_*
    std::uint32_t numberOfProcessors = 0;     // logical processors
};
NativeSystemInfo GetNativeSystemInfo();

// GlobalMemoryStatusEx; totalPhysical in bytes, set only on success.
bool GlobalMemoryStatusEx(std::uint64_t& totalPhysical);

// GetUserDefaultLocaleName into a buffer of bufferChars characters: its result
// (characters written with the terminator, 0 on failure) and the text.
int GetUserDefaultLocaleName(std::u16string& name, int bufferChars);

// GetTimeZoneInformation: its result (TIME_ZONE_ID_UNKNOWN, _STANDARD,
// _DAYLIGHT or _INVALID) and the two 32-character name fields up to their
// terminator (all 32 when Windows filled the field).
struct TimeZoneInfo {
    std::u16string standardName;
    std::u16string daylightName;
};
std::uint32_t GetTimeZoneInformation(TimeZoneInfo& info);

// A SYSTEMTIME as the zone's daylight-saving dates hold it: with year 0 a
// recurring date ("day"-th dayOfWeek of the month, 5 the last), else one date.
struct SystemTime {
    std::uint16_t year = 0;
    std::uint16_t month = 0;      // 1..12; 0 in both dates: no daylight saving
    std::uint16_t dayOfWeek = 0;  // 0 Sunday
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;
};

// GetDynamicTimeZoneInformation: its result and the zone's registry key name
// (the 128-character field up to its terminator) with its biases in minutes:
// UTC = local standard time + bias + standardBias = local daylight time + bias
// + daylightBias. Daylight time begins at daylightDate (in standard time) and
// ends at standardDate (in daylight time).
struct DynamicTimeZoneInfo {
    std::u16string keyName;
    std::int32_t bias = 0;
    std::int32_t standardBias = 0;
    std::int32_t daylightBias = 0;
    SystemTime standardDate;
    SystemTime daylightDate;
    bool dynamicDaylightTimeDisabled = false;  // "Adjust for daylight saving time" is off
};
std::uint32_t GetDynamicTimeZoneInformation(DynamicTimeZoneInfo& info);

// EnumDisplayDevicesW(null, index, ..., 0): the display adapters. The texts are
// the fixed-size fields up to their terminator.
struct DisplayDevice {
    std::u16string deviceName;    // "\\.\DISPLAY1"
    std::u16string deviceString;  // the adapter's description
    std::uint32_t stateFlags = 0; // DISPLAY_DEVICE_*
};
bool EnumDisplayDevices(std::uint32_t index, DisplayDevice& device);

}  // namespace os
