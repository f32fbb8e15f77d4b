// External monitors over DDC/CI (the Monitor Configuration API), and the merged
// target list.
#include "brightness/brightness_target.h"
#include "brightness/physical_monitor_array.h"
#include "core/format.h"
#include "os/dxva2.h"
#include "os/monitors.h"
#include "os/win_constants.h"

namespace brightness {

namespace {

std::u16string DeviceNameOf(os::MonitorHandle monitor) {
    os::MonitorInfo info;
    return os::GetMonitorInfo(monitor, info) ? info.deviceName : std::u16string();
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
    return core::Format(u"DXVA2:%s#%u", deviceName.empty() ? std::u16string_view(u"UNKNOWN") : deviceName,
                        physicalIndex);
}

bool CollectDdcTargets(DisplayIo& io, os::MonitorHandle monitor, std::vector<BrightnessTarget>* list) {
    if (list == nullptr) return true;
    const PhysicalMonitorArray physical(io.dxva2, monitor);
    if (!physical) return true;
    const std::u16string device = DeviceNameOf(monitor);
    const auto monitors = physical.monitors();
    for (std::uint32_t i = 0; i < monitors.size(); ++i) {
        std::u16string name = MakeDdcTargetName(device, i);
        DdcLevels levels;
        if (!DdcHasBrightness(io, name, monitors[i].handle) || !ReadDdcLevels(io, name, monitors[i].handle, levels)) continue;
        BrightnessTarget t;
        t.kind = BrightnessTargetKind::DdcCi;
        t.name = std::move(name);
        t.minLevel = levels.minimum;
        t.maxLevel = levels.maximum;
        t.percent = PercentFromLevel(levels.minimum, levels.current, levels.maximum);
        list->push_back(std::move(t));
    }
    return true;
}

bool SetDdcBrightnessByName(DisplayIo& io, os::MonitorHandle monitor, DdcSetRequest* request) {
    if (request == nullptr) return true;
    const PhysicalMonitorArray physical(io.dxva2, monitor);
    if (!physical) return true;
    const std::u16string device = DeviceNameOf(monitor);
    const auto monitors = physical.monitors();
    for (std::uint32_t i = 0; i < monitors.size() && !request->done; ++i) {
        if (MakeDdcTargetName(device, i) != request->name) continue;
        // The range is read again from the device, never taken from the listing.
        DdcLevels levels;
        if (!ReadDdcLevels(io, request->name, monitors[i].handle, levels)) continue;
        request->done =
            os::CallSetMonitorBrightness(io.dxva2.setMonitorBrightness, monitors[i].handle,
                                         LevelFromPercent(levels.minimum, levels.maximum, request->percent));
    }
    return true;
}

std::vector<BrightnessTarget> EnumerateBrightnessTargets(DisplayIo& io) {
    std::vector<BrightnessTarget> list = EnumerateWmiPanels();
    os::EnumDisplayMonitors(
        [&](os::MonitorHandle monitor, const os::Rect&) { return CollectDdcTargets(io, monitor, &list); });
    return list;
}

bool SetTargetBrightness(DisplayIo& io, const BrightnessTarget& target, std::uint32_t percent) {
    if (target.kind == BrightnessTargetKind::WmiPanel) return SetWmiPanelBrightness(target.name, percent);
    DdcSetRequest request{target.name, percent > 100 ? 100 : percent, false};
    os::EnumDisplayMonitors(
        [&](os::MonitorHandle monitor, const os::Rect&) { return SetDdcBrightnessByName(io, monitor, &request); });
    return request.done;
}

}  // namespace brightness
