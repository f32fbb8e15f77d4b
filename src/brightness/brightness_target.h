#pragma once
// One display whose hardware brightness can be read and set, and the
// operations the display-I/O worker runs on them. Every call enumerates afresh
// and a display is found again by its name alone; only what each monitor can
// do is kept, in the DisplayIo the calls are given.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brightness/display_io.h"
#include "os/types.h"

namespace brightness {

// A display reading this much counts as held at 100 %: some never read back more.
inline constexpr std::uint32_t kFullPercent = 99;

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

// What one walk over the displays found. A display counts as gone only when it
// is missing from a walk of its kind that saw every display there is.
struct TargetListing {
    std::vector<BrightnessTarget> targets;
    // Every display the walk met, whether or not its brightness can be had:
    // each WMI panel and each physical monitor, by target name.
    std::vector<std::u16string> seen;
    // The WMI connect, query and every fetch succeeded.
    bool panelsComplete = true;
    // Every display monitor gave its physical monitors and its device name.
    bool monitorsComplete = true;

    bool Seen(std::u16string_view name) const;
    // Seen by neither kind of walk, and that walk was complete.
    bool Absent(std::u16string_view name) const;
};

// DDC/CI target names begin so; every other name is a WMI panel's.
bool IsDdcTargetName(std::u16string_view name);

// What a display did when it was written or read by its name.
enum class DisplayAnswer : std::uint8_t {
    Done,
    Refused,  // it is there (or may be), and the call failed
    Absent,   // a complete walk of its kind did not meet it
};

// Built-in panels (WMI, in WMI's order), then DDC/CI monitors in display-monitor
// order and physical index order. No targets when nothing can be controlled.
TargetListing EnumerateBrightnessTargets(DisplayIo& io);
// True when the device took the value; whether it holds it is for a later read.
bool SetTargetBrightness(DisplayIo& io, const BrightnessTarget& target, std::uint32_t percent);

// ---- Built-in panels through WMI (ROOT\WMI) ----
// The panels, with panelsComplete; `seen` holds their names.
TargetListing EnumerateWmiPanels();
DisplayAnswer SetWmiPanelBrightness(std::u16string_view instanceName, std::uint32_t percent);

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
// Writes `percent` of the monitor's range as it reads now, never as listed:
// `levels` when the caller has just read them, else a read of its own.
// The level written, when the write was taken.
std::optional<std::uint32_t> WriteDdcPercent(DisplayIo& io, const std::u16string& name,
                                             os::PhysicalMonitorHandle monitor, std::uint32_t percent,
                                             const DdcLevels* levels = nullptr);

// Display-monitor enumeration callback; always continues the walk.
bool CollectDdcTargets(DisplayIo& io, os::MonitorHandle monitor, TargetListing* listing);
// Each physical monitor called `name`, in walk order (two display monitors
// without a device name share names), until `visit` returns true: Done then;
// Absent when a complete walk met none of that name; Refused otherwise.
DisplayAnswer VisitDdcMonitorNamed(DisplayIo& io, const std::u16string& name,
                                   const std::function<bool(os::PhysicalMonitorHandle)>& visit);

}  // namespace brightness
