// External monitors over DDC/CI (the Monitor Configuration API), and the merged
// target list.
#include <algorithm>
#include <optional>
#include <utility>

#include "brightness/brightness_target.h"
#include "brightness/physical_monitor_array.h"
#include "core/format.h"
#include "os/dxva2.h"
#include "os/monitors.h"
#include "os/win_constants.h"

namespace brightness {

namespace {

constexpr std::u16string_view kDdcNamePrefix = u"DXVA2:";

// The device name the targets of a display monitor are named after. Without
// it they go by "UNKNOWN", which no record names, so a walk that cannot have
// it (or the physical monitors) does not see every monitor there is.
std::optional<std::u16string> DeviceNameOf(os::MonitorHandle monitor) {
    os::MonitorInfo info;
    if (!os::GetMonitorInfo(monitor, info)) return std::nullopt;
    return std::move(info.deviceName);
}

}  // namespace

bool ReadDdcLevels(DisplayIo& io, const std::u16string& name, os::PhysicalMonitorHandle monitor, DdcLevels& levels) {
    if (os::CallGetMonitorBrightness(io.dxva2.getMonitorBrightness, monitor, levels.minimum, levels.current,
                                     levels.maximum))
        return true;
    io.capabilities.erase(name);
    return false;
}

bool DdcHasBrightness(DisplayIo& io, const std::u16string& name, os::PhysicalMonitorHandle monitor) {
    if (const auto known = io.capabilities.find(name); known != io.capabilities.end()) return known->second;
    std::uint32_t capabilities = 0;
    std::uint32_t temperatures = 0;
    if (!os::CallGetMonitorCapabilities(io.dxva2.getMonitorCapabilities, monitor, capabilities, temperatures))
        return false;
    const bool brightness = (capabilities & os::MC_CAPS_BRIGHTNESS) != 0;
    io.capabilities[name] = brightness;
    return brightness;
}

std::uint32_t PercentFromLevel(std::uint32_t minimum, std::uint32_t current, std::uint32_t maximum) {
    if (maximum <= minimum) return 100;
    if (current <= minimum) return 0;
    if (current >= maximum) return 100;
    const std::uint64_t range = maximum - minimum;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(current - minimum) * 100 + range / 2) / range);
}

std::uint32_t LevelFromPercent(std::uint32_t minimum, std::uint32_t maximum, std::uint32_t percent) {
    if (maximum <= minimum) return maximum;
    const std::uint64_t range = maximum - minimum;
    return minimum + static_cast<std::uint32_t>((range * percent + 50) / 100);
}

std::u16string MakeDdcTargetName(std::u16string_view deviceName, std::uint32_t physicalIndex) {
    return core::Format(u"%s%s#%u", kDdcNamePrefix, deviceName.empty() ? std::u16string_view(u"UNKNOWN") : deviceName,
                        physicalIndex);
}

bool CollectDdcTargets(DisplayIo& io, os::MonitorHandle monitor, TargetListing* listing) {
    if (listing == nullptr) return true;
    const PhysicalMonitorArray physical(io.dxva2, monitor);
    const std::optional<std::u16string> device = DeviceNameOf(monitor);
    if (physical.failed() || !device) listing->monitorsComplete = false;
    if (!physical) return true;
    const auto monitors = physical.monitors();
    for (std::uint32_t i = 0; i < monitors.size(); ++i) {
        std::u16string name = MakeDdcTargetName(device.value_or(u""), i);
        listing->seen.push_back(name);
        if (!DdcHasBrightness(io, name, monitors[i].handle)) continue;
        BrightnessTarget t;
        t.kind = BrightnessTargetKind::DdcCi;
        DdcLevels levels;
        // A monitor that does not answer now (in stand-by, on another input) is
        // still there: listed, with no reading.
        if (ReadDdcLevels(io, name, monitors[i].handle, levels)) {
            t.minLevel = levels.minimum;
            t.maxLevel = levels.maximum;
            t.percent = PercentFromLevel(levels.minimum, levels.current, levels.maximum);
        } else {
            t.percentRead = false;
        }
        t.name = std::move(name);
        listing->targets.push_back(std::move(t));
    }
    return true;
}

DisplayAnswer VisitDdcMonitorNamed(DisplayIo& io, const std::u16string& name,
                                   const std::function<bool(os::PhysicalMonitorHandle)>& visit) {
    bool complete = static_cast<bool>(io.dxva2);
    bool found = false;
    bool done = false;
    os::EnumDisplayMonitors([&](os::MonitorHandle monitor, const os::Rect&) {
        // Display monitors after the one that answered still open and release
        // their physical monitors but test no names.
        const PhysicalMonitorArray physical(io.dxva2, monitor);
        const std::optional<std::u16string> device = DeviceNameOf(monitor);
        if (physical.failed() || !device) complete = false;
        if (done || !physical) return true;
        const auto monitors = physical.monitors();
        for (std::uint32_t i = 0; i < monitors.size() && !done; ++i) {
            if (MakeDdcTargetName(device.value_or(u""), i) != name) continue;
            found = true;
            done = visit(monitors[i].handle);
        }
        return true;
    });
    if (done) return DisplayAnswer::Done;
    return !found && complete ? DisplayAnswer::Absent : DisplayAnswer::Refused;
}

std::optional<std::uint32_t> WriteDdcPercent(DisplayIo& io, const std::u16string& name,
                                             os::PhysicalMonitorHandle monitor, std::uint32_t percent,
                                             const DdcLevels* levels) {
    DdcLevels read;
    if (levels == nullptr) {
        if (!ReadDdcLevels(io, name, monitor, read)) return std::nullopt;
        levels = &read;
    }
    const std::uint32_t level = LevelFromPercent(levels->minimum, levels->maximum, percent > 100 ? 100 : percent);
    if (!os::CallSetMonitorBrightness(io.dxva2.setMonitorBrightness, monitor, level)) return std::nullopt;
    return level;
}

bool TargetListing::Seen(std::u16string_view name) const {
    return std::find(seen.begin(), seen.end(), name) != seen.end();
}

bool TargetListing::Absent(std::u16string_view name) const {
    return (IsDdcTargetName(name) ? monitorsComplete : panelsComplete) && !Seen(name);
}

bool IsDdcTargetName(std::u16string_view name) { return name.starts_with(kDdcNamePrefix); }

TargetListing EnumerateBrightnessTargets(DisplayIo& io) {
    TargetListing listing = EnumerateWmiPanels();
    listing.monitorsComplete = static_cast<bool>(io.dxva2);
    os::EnumDisplayMonitors(
        [&](os::MonitorHandle monitor, const os::Rect&) { return CollectDdcTargets(io, monitor, &listing); });
    return listing;
}

bool SetTargetBrightness(DisplayIo& io, const BrightnessTarget& target, std::uint32_t percent) {
    if (target.kind == BrightnessTargetKind::WmiPanel)
        return SetWmiPanelBrightness(target.name, percent) == DisplayAnswer::Done;
    return VisitDdcMonitorNamed(io, target.name, [&](os::PhysicalMonitorHandle monitor) {
               return WriteDdcPercent(io, target.name, monitor, percent).has_value();
           }) == DisplayAnswer::Done;
}

}  // namespace brightness
