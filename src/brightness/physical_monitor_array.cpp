#include "brightness/physical_monitor_array.h"

#include <new>

namespace brightness {

PhysicalMonitorArray::PhysicalMonitorArray(os::MonitorHandle monitor) {
    std::uint32_t count = 0;
    if (!os::GetNumberOfPhysicalMonitorsFromHMONITOR(monitor, count) || count == 0) return;
    if (count > kMostPhysicalMonitors) return;
    std::unique_ptr<os::PhysicalMonitor[]> entries(new (std::nothrow) os::PhysicalMonitor[count]);
    if (!entries) return;
    if (!os::GetPhysicalMonitorsFromHMONITOR(monitor, std::span(entries.get(), count))) return;
    entries_ = std::move(entries);
    count_ = count;
}

PhysicalMonitorArray::~PhysicalMonitorArray() {
    if (entries_) os::DestroyPhysicalMonitors(monitors());
}

}  // namespace brightness
