#pragma once
// The popup behaves like a flyout: it opens at the bottom-right corner of the
// work area under the cursor, takes the foreground even when Windows would
// rather not give it, and hides as soon as the user turns to another program.
// It is never destroyed by closing; it only hides.
#include <cstdint>
#include <optional>

#include "os/types.h"

namespace app {

inline constexpr int kPopupMargin = 10;              // to the work-area edges, 96-dpi units
inline constexpr std::uint32_t kFocusWatchMs = 150;
inline constexpr std::uint64_t kReopenGuardMs = 250;  // a tray click this soon after a hide is ignored

// Place, show and activate the popup on the work area of the monitor at the
// anchor (the tray icon's point), else under the cursor; also brings back an
// open one.
void ShowPopup(std::optional<os::Point> anchor = std::nullopt);
void HidePopup(os::WindowHandle window);
// The popup size at the current dpi, at `topLeft` or where the window is.
void ApplyPopupSize(os::WindowHandle window, std::optional<os::Point> topLeft);
// Takes the monitor's DPI (or the window's, without a monitor) into dpi.
void UpdateDpiForMonitor(os::WindowHandle window, os::MonitorHandle monitor);

// WM_ACTIVATE with WA_INACTIVE; `activated` is its lParam.
void HandleDeactivation(os::WindowHandle activated);
// Each TIMER_FOCUS_WATCH expiry.
void HandleFocusWatchTimer();
// The tray icon's selection, by the mouse or the keyboard: hide an open popup,
// else show it (unless it was hidden a moment ago, by the very click that
// deactivated it). Shown from the keyboard, it shows its focus ring at once.
void TogglePopupFromTray(std::optional<os::Point> anchor, bool byKeyboard);

}  // namespace app
