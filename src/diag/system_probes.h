#pragma once
// Read-only descriptions of the machine for the start-up lines and the report.
#include <cstdint>
#include <string>
#include <vector>

#include "os/types.h"

namespace diag {

struct OsVersionInfo {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
    std::u16string productName;
    std::u16string displayVersion;
    std::u16string updateRevision;
};

OsVersionInfo QueryOsVersion();
std::u16string QueryCpuName();       // never empty
std::u16string QueryHardwareName();  // never empty

// One display monitor as the report describes it; a field the system does not
// answer keeps its zero or empty value.
struct DisplayFacts {
    std::u16string deviceName;   // "\\.\DISPLAY1"
    std::u16string description;  // of its first physical monitor
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t refreshHz = 0;
    std::uint32_t bitsPerPixel = 0;
    bool primary = false;
    bool ddcBrightness = false;  // the first physical monitor can report brightness
    // Raw device levels of the first physical monitor, read only with ddcBrightness.
    std::uint32_t brightnessCurrent = 0;
    std::uint32_t brightnessMin = 0;
    std::uint32_t brightnessMax = 0;
};

// Every display monitor, in the system's enumeration order.
std::vector<DisplayFacts> QueryDisplayFacts();
// Appends exactly one record for the display monitor; always continues the walk.
bool CollectDisplayFacts(os::MonitorHandle monitor, std::vector<DisplayFacts>* list);

}  // namespace diag
