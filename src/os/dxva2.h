#pragma once
// The Monitor Configuration API (dxva2.dll): the physical monitors behind one
// display monitor, reached over DDC/CI. The core loads the library at run
// time and hands each call the address of its entry point, so a machine
// without the library, or without one of its functions, can be played.
// Physical-monitor handles live from GetPhysicalMonitorsFromHMONITOR to
// DestroyPhysicalMonitors.
#include <cstdint>
#include <span>
#include <string>

#include "os/types.h"

namespace os {

struct PhysicalMonitor {
    PhysicalMonitorHandle handle;
    std::u16string description;  // the 128-character field up to its terminator
};

bool CallGetNumberOfPhysicalMonitorsFromHMONITOR(ProcHandle proc, MonitorHandle monitor, std::uint32_t& count);
// Fills every entry of `monitors`, which the caller sized with the count.
bool CallGetPhysicalMonitorsFromHMONITOR(ProcHandle proc, MonitorHandle monitor, std::span<PhysicalMonitor> monitors);
bool CallDestroyPhysicalMonitors(ProcHandle proc, std::span<const PhysicalMonitor> monitors);
bool CallGetMonitorCapabilities(ProcHandle proc, PhysicalMonitorHandle monitor, std::uint32_t& capabilities,
                                std::uint32_t& colorTemperatures);
bool CallGetMonitorBrightness(ProcHandle proc, PhysicalMonitorHandle monitor, std::uint32_t& minimum,
                              std::uint32_t& current, std::uint32_t& maximum);
bool CallSetMonitorBrightness(ProcHandle proc, PhysicalMonitorHandle monitor, std::uint32_t level);

}  // namespace os
