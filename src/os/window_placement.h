#pragma once
// Where the popup sits, how large it is, whether it shows, and the figures
// (work area, monitor DPI) that decide it.
#include <cstdint>

#include "os/types.h"

namespace os {

// SetWindowPos's insert-after value HWND_TOPMOST ((HWND)-1).
inline constexpr WindowHandle kTopmostWindow{static_cast<std::uintptr_t>(-1)};

// GetWindowRect: the outer rectangle in screen pixels.
bool GetWindowRect(WindowHandle window, Rect& rect);
// SetWindowPos; insertAfter is a window, kTopmostWindow or null (with SWP_NOZORDER).
bool SetWindowPos(WindowHandle window, WindowHandle insertAfter, std::int32_t x, std::int32_t y, std::int32_t width,
                  std::int32_t height, std::uint32_t flags);
// ShowWindow: whether the window was visible before.
bool ShowWindow(WindowHandle window, int command);
bool IsWindowVisible(WindowHandle window);
bool BringWindowToTop(WindowHandle window);

// SystemParametersInfo(SPI_GETWORKAREA): the primary monitor's work area.
bool SystemParametersInfoGetWorkArea(Rect& area);

// Shcore!GetDpiForMonitor; returns its HRESULT and fills x and y on success.
std::int32_t CallGetDpiForMonitor(ProcHandle proc, MonitorHandle monitor, int dpiType, std::uint32_t& x,
                                  std::uint32_t& y);

// The RECT a message's lParam points to (WM_DPICHANGED's suggested rectangle).
// The pointer must not be null.
Rect ReadMessageRect(std::intptr_t lParam);

}  // namespace os
