#pragma once
// One display whose hardware brightness can be read and set, and the two
// operations the display-I/O worker runs on them. Every call enumerates afresh
// and a display is found again by its name alone; only what each monitor can
// do is kept, in the DisplayIo the calls are given.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "brightness/display_io.h"
#include "os/types.h"

namespace brightness {

enum class BrightnessTargetKind : std::uint32_t { DdcCi = 0, WmiPanel = 1 };

struct BrightnessTarget {
    BrightnessTargetKind kind = BrightnessTargetKind::DdcCi;
    std::u16string name;
    std::uint32_t minLevel = 0;
    std::uint32_t maxLevel = 0;
    std::uint32_t percent = 0;  // 0..100 of the device range when listed
    // False when the display is listed but its brightness could not be read
    // (`percent` is then 0 and must not be taken for the user's setting).
    bool percentRead = true;
};

// Built-in panels (WMI, in WMI's order), then DDC/CI monitors in display-monitor
// order and physical index order. Empty when nothing can be controlled.
std::vector<BrightnessTarget> EnumerateBrightnessTargets(DisplayIo& io);
// True when the device took the value; whether it holds it is for a later read.
bool SetTargetBrightness(DisplayIo& io, const BrightnessTarget& target, std::uint32_t percent);

// ---- Built-in panels through WMI (ROOT\WMI) ----
std::vector<BrightnessTarget> EnumerateWmiPanels();
bool SetWmiPanelBrightness(std::u16string_view instanceName, std::uint32_t percent);

// ---- External monitors over DDC/CI ----
std::uint32_t PercentFromLevel(std::uint32_t minimum, std::uint32_t current, std::uint32_t maximum);
std::uint32_t LevelFromPercent(std::uint32_t minimum, std::uint32_t maximum, std::uint32_t percent);
// "DXVA2:" + device name (or "UNKNOWN") + "#" + physical index.
std::u16string MakeDdcTargetName(std::u16string_view deviceName, std::uint32_t physicalIndex);

// Raw device levels of one physical monitor.
struct DdcLevels {
    std::uint32_t minimum = 0;
    std::uint32_t current = 0;
    std::uint32_t maximum = 0;
};
// The monitor `name` reports brightness: what it said before, kept in `io`, or
// what it says now. A capability read that fails is no answer and is not kept.
bool DdcHasBrightness(DisplayIo& io, const std::u16string& name, os::PhysicalMonitorHandle monitor);
// A failed read also forgets what the monitor said it can do: the next walk asks again.
bool ReadDdcLevels(DisplayIo& io, const std::u16string& name, os::PhysicalMonitorHandle monitor, DdcLevels& levels);

struct DdcSetRequest {
    std::u16string name;
    std::uint32_t percent = 0;  // already limited to 100
    bool done = false;
};
// Display-monitor enumeration callbacks; both always continue the walk.
bool CollectDdcTargets(DisplayIo& io, os::MonitorHandle monitor, std::vector<BrightnessTarget>* list);
bool SetDdcBrightnessByName(DisplayIo& io, os::MonitorHandle monitor, DdcSetRequest* request);

}  // namespace brightness
