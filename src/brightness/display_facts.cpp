#include "brightness/display_facts.h"

#include "brightness/physical_monitor_array.h"
#include "os/dxva2.h"
#include "os/monitors.h"
#include "os/win_constants.h"

namespace brightness {

namespace {

// Only the first physical monitor of a display monitor is examined.
void ReadFirstPhysicalMonitor(const Dxva2Library& dxva2, os::MonitorHandle monitor, DisplayFacts& facts) {
    const PhysicalMonitorArray physical(dxva2, monitor);
    if (!physical) return;
    const os::PhysicalMonitor& first = physical.monitors().front();
    facts.description = first.description;
    std::uint32_t capabilities = 0;
    std::uint32_t temperatures = 0;
    if (os::CallGetMonitorCapabilities(dxva2.getMonitorCapabilities, first.handle, capabilities, temperatures))
        facts.ddcBrightness = (capabilities & os::MC_CAPS_BRIGHTNESS) != 0;
    std::uint32_t minimum = 0;
    std::uint32_t current = 0;
    std::uint32_t maximum = 0;
    if (facts.ddcBrightness &&
        os::CallGetMonitorBrightness(dxva2.getMonitorBrightness, first.handle, minimum, current, maximum)) {
        facts.brightnessMin = minimum;
        facts.brightnessCurrent = current;
        facts.brightnessMax = maximum;
    }
}

}  // namespace

bool CollectDisplayFacts(const Dxva2Library* dxva2, os::MonitorHandle monitor, std::vector<DisplayFacts>* list) {
    if (list == nullptr) return true;
    DisplayFacts facts;
    os::MonitorInfo info;
    if (os::GetMonitorInfo(monitor, info)) {
        facts.deviceName = info.deviceName;
        facts.primary = info.primary;
        os::DisplayMode mode;
        if (os::EnumDisplaySettingsCurrent(info.deviceName, mode)) {
            facts.width = mode.width;
            facts.height = mode.height;
            facts.refreshHz = mode.refreshHz;
            facts.bitsPerPixel = mode.bitsPerPixel;
        }
    }
    if (dxva2 != nullptr) ReadFirstPhysicalMonitor(*dxva2, monitor, facts);
    list->push_back(std::move(facts));
    return true;
}

std::vector<DisplayFacts> QueryDisplayFacts(const Dxva2Library* dxva2) {
    std::vector<DisplayFacts> list;
    os::EnumDisplayMonitors(
        [&](os::MonitorHandle monitor, const os::Rect&) { return CollectDisplayFacts(dxva2, monitor, &list); });
    return list;
}

}  // namespace brightness
