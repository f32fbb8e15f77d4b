#include "brightness/display_facts.h"

#include "brightness/brightness_target.h"
#include "brightness/physical_monitor_array.h"
#include "os/monitors.h"

namespace brightness {

namespace {

// Only the first physical monitor of a display monitor is examined, through
// what the worker already knows of it: a capability read can take hundreds of
// milliseconds.
void ReadFirstPhysicalMonitor(DisplayIo& io, os::MonitorHandle monitor, DisplayFacts& facts) {
    const PhysicalMonitorArray physical(io.dxva2, monitor);
    if (!physical) return;
    const os::PhysicalMonitor& first = physical.monitors().front();
    facts.description = first.description;
    const std::u16string name = MakeDdcTargetName(facts.deviceName, 0);
    facts.ddcBrightness = DdcHasBrightness(io, name, first.handle);
    DdcLevels levels;
    if (facts.ddcBrightness && ReadDdcLevels(io, name, first.handle, levels)) {
        facts.brightnessMin = levels.minimum;
        facts.brightnessCurrent = levels.current;
        facts.brightnessMax = levels.maximum;
    }
}

}  // namespace

bool CollectDisplayFacts(DisplayIo* io, os::MonitorHandle monitor, std::vector<DisplayFacts>* list) {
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
    if (io != nullptr) ReadFirstPhysicalMonitor(*io, monitor, facts);
    list->push_back(std::move(facts));
    return true;
}

std::vector<DisplayFacts> QueryDisplayFacts(DisplayIo* io) {
    std::vector<DisplayFacts> list;
    os::EnumDisplayMonitors(
        [&](os::MonitorHandle monitor, const os::Rect&) { return CollectDisplayFacts(io, monitor, &list); });
    return list;
}

}  // namespace brightness
