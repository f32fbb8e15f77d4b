#pragma once
// The simulated machine's answers to the support report: processor, memory,
// locale, time zone, desktop composition, display adapters, the calendar date,
// and the clipboard with the global memory it takes.
//
// Reset() leaves: an x64 machine with 8 logical processors and 16 GiB, locale
// "en-US", time zone "W. Europe Standard Time" (standard time, bias -60, no
// daylight saving), the user's country Germany, composition
// enabled, one adapter "Simulated Display Adapter" on the desktop, the date
// 2024-05-17, and an empty clipboard that nobody holds.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "os/sysinfo.h"

namespace fake {

void SetNativeSystemInfo(std::uint16_t architecture, std::uint32_t processors);
void SetTotalPhysicalMemory(std::uint64_t bytes);
void FailMemoryStatus(bool fail = true);
// The name as Windows holds it; the port gets at most bufferChars - 1 of it.
void SetUserLocaleName(std::u16string_view name);
void FailUserLocaleName(bool fail = true);  // the call returns 0
// The names are cut to their 32-character fields, without a terminator when full.
void SetTimeZone(std::uint32_t result, std::u16string_view standardName, std::u16string_view daylightName = u"");
// GetDynamicTimeZoneInformation: its result, the key name (cut to its
// 128-character field) and the biases in minutes (UTC = local + bias).
void SetDynamicTimeZone(std::uint32_t result, std::u16string_view keyName, std::int32_t bias,
                        std::int32_t standardBias = 0);
int DynamicTimeZoneQueries();  // calls of GetDynamicTimeZoneInformation
// The zone's daylight saving: the daylight bias (UTC = local daylight time +
// bias + daylightBias) and the dates daylight time begins (in standard time)
// and ends (in daylight time). Reset() leaves none, with both months 0.
void SetDaylightSaving(std::int32_t daylightBias, const os::SystemTime& begins, const os::SystemTime& ends,
                       bool disabledByUser = false);
// The user's country or region: GetUserGeoID's answer, and GetGeoInfo's text
// for a GEOID and GEO_* type (none: the call fails). Reset() leaves Germany,
// GEOID 94, "DE", with Windows' reference point "51.1642", "10.4541".
void SetUserGeoId(std::int32_t geoId);
void SetGeoInfo(std::int32_t geoId, std::uint32_t geoType, std::u16string_view text);
void ForgetGeoInfo(std::int32_t geoId, std::uint32_t geoType);
// GetGeoInfo calls since Reset(), as (GEOID, GEO_*).
const std::vector<std::pair<std::int32_t, std::uint32_t>>& GeoInfoQueries();
void SetDwmComposition(std::int32_t hresult, bool enabled);
// Adapters in enumeration order; device strings are cut to their 128-character field.
void SetDisplayDevices(std::vector<os::DisplayDevice> devices);
// EnumDisplayDevices calls since Reset(), one for each index asked, the one past the end included.
int EnumDisplayDevicesCalls();
// The local calendar date now; it rolls over with the local time of day.
void SetLocalDate(std::uint16_t year, std::uint16_t month, std::uint16_t day);

// MoveFileEx fails (a full disk, a virus scanner holding the target).
void FailFileMoves(bool fail = true);

// ---- Clipboard --------------------------------------------------------------
// Another process has the clipboard open: OpenClipboard fails (error 5).
void HoldClipboard(bool held = true);
// Unicode text as another program leaves it (with its terminator).
void PutClipboardText(std::u16string_view text);
// CF_UNICODETEXT up to its first zero; nothing when the clipboard has no text.
std::optional<std::u16string> ClipboardText();
// The whole CF_UNICODETEXT block, terminator included.
std::optional<std::vector<std::uint8_t>> ClipboardBytes();
bool ClipboardOpenByUs();

void FailOpenClipboard(bool fail = true);
void FailEmptyClipboard(bool fail = true);
void FailSetClipboardData(bool fail = true);
void FailGlobalAlloc(bool fail = true);
void FailGlobalLock(bool fail = true);

// The clipboard and global-memory calls in order: "GlobalAlloc", "GlobalLock",
// "GlobalUnlock", "GlobalFree", "OpenClipboard", "EmptyClipboard",
// "SetClipboardData", "CloseClipboard"; failed calls carry " failed".
const std::vector<std::string>& ClipboardCalls();
// Bytes GlobalAlloc was asked for, in order.
const std::vector<std::size_t>& GlobalAllocSizes();

}  // namespace fake
