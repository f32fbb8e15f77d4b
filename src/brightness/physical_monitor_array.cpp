#include "brightness/physical_monitor_array.h"

#include <new>

namespace brightness {

PhysicalMonitorArray::PhysicalMonitorArray(const Dxva2Library& dxva2, os::MonitorHandle monitor) : dxva2_(dxva2) {
    if (!dxva2_) return;
    std::uint32_t count = 0;
    if (!os::CallGetNumberOfPhysicalMonitorsFromHMONITOR(dxva2_.getNumberOfPhysicalMonitors, monitor, count)) return;
    if (count == 0) {
        failed_ = false;
        return;
    }
    if (count > kMostPhysicalMonitors) return;
    std::unique_ptr<os::PhysicalMonitor[]> entries(new (std::nothrow) os::PhysicalMonitor[count]);
    if (!entries) return;
    if (!os::CallGetPhysicalMonitorsFromHMONITOR(dxva2_.getPhysicalMonitors, monitor, std::span(entries.get(), count)))
        return;
    entries_ = std::move(entries);
    count_ = count;
    failed_ = false;
}

PhysicalMonitorArray::~PhysicalMonitorArray() {
    if (entries_) os::CallDestroyPhysicalMonitors(dxva2_.destroyPhysicalMonitors, monitors());
}

}  // namespace brightness
