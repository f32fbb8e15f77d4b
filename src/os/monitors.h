#pragma once
// Display monitors: which there are, where they are and what they are called.
// The physical monitors behind them (DDC/CI) are reached through these handles.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "os/types.h"

namespace os {

// MonitorFromPoint; null when no monitor qualifies for the flags.
MonitorHandle MonitorFromPoint(Point point, std::uint32_t flags);

// GetMonitorInfoW with the extended record (MONITORINFOEXW).
struct MonitorInfo {
    Rect monitor;
    Rect work;
    bool primary = false;          // MONITORINFOF_PRIMARY
    std::u16string deviceName;     // "\\.\DISPLAY1"; as Windows filled the 32-character field
};
bool GetMonitorInfo(MonitorHandle monitor, MonitorInfo& info);

// EnumDisplayMonitors over the whole virtual screen, no device context, no clip:
// the callback gets each monitor and its rectangle in the system's order and
// returns false to stop. Returns the call's result.
bool EnumDisplayMonitors(const std::function<bool(MonitorHandle, const Rect&)>& callback);

// EnumDisplaySettingsW(device, ENUM_CURRENT_SETTINGS) with a zeroed DEVMODEW.
struct DisplayMode {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t refreshHz = 0;
    std::uint32_t bitsPerPixel = 0;
};
bool EnumDisplaySettingsCurrent(std::u16string_view deviceName, DisplayMode& mode);

// The Monitor Configuration API (dxva2): the physical monitors behind one
// display monitor, reached over DDC/CI. Handles live from
// GetPhysicalMonitorsFromHMONITOR to DestroyPhysicalMonitors.
struct PhysicalMonitor {
    PhysicalMonitorHandle handle;
    std::u16string description;  // the 128-character field up to its terminator
};
bool GetNumberOfPhysicalMonitorsFromHMONITOR(MonitorHandle monitor, std::uint32_t& count);
// Fills every entry of `monitors`, which the caller sized with the count.
bool GetPhysicalMonitorsFromHMONITOR(MonitorHandle monitor, std::span<PhysicalMonitor> monitors);
bool DestroyPhysicalMonitors(std::span<const PhysicalMonitor> monitors);
bool GetMonitorCapabilities(PhysicalMonitorHandle monitor, std::uint32_t& capabilities,
                            std::uint32_t& colorTemperatures);
bool GetMonitorBrightness(PhysicalMonitorHandle monitor, std::uint32_t& minimum, std::uint32_t& current,
                          std::uint32_t& maximum);
bool SetMonitorBrightness(PhysicalMonitorHandle monitor, std::uint32_t level);

}  // namespace os
