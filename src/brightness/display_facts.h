#pragma once
// What the support report tells about each display monitor: its device, mode
// and the DDC/CI facts of its first physical monitor. Read on the display-I/O
// worker, which owns every dxva2 call; a copy that cannot wait for the worker
// reads them without the Monitor Configuration API.
#include <cstdint>
#include <string>
#include <vector>

#include "brightness/display_io.h"
#include "os/types.h"

namespace brightness {

// A field the system does not answer keeps its zero or empty value.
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

// Every display monitor, in the system's enumeration order. Without the API
// (null, or a library that did not load) the physical-monitor fields stay empty.
std::vector<DisplayFacts> QueryDisplayFacts(DisplayIo* io);
// Appends exactly one record for the display monitor; always continues the walk.
bool CollectDisplayFacts(DisplayIo* io, os::MonitorHandle monitor, std::vector<DisplayFacts>* list);

}  // namespace brightness
