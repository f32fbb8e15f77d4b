#pragma once
// Display monitors: which there are, where they are and what they are called.
// The physical monitors behind them (DDC/CI) are reached through these handles
// and the Monitor Configuration API of os/dxva2.h.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "os/types.h"

namespace os {

// MonitorFromPoint; null when no monitor qualifies for the flags.
MonitorHandle MonitorFromPoint(Point point, std::uint32_t flags);
// MonitorFromWindow: the monitor with the largest share of the window.
MonitorHandle MonitorFromWindow(WindowHandle window, std::uint32_t flags);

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

}  // namespace os
