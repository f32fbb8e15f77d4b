#pragma once
// The hotkeys' indicator: a small window near the notification area of the
// primary display that shows, for a moment, what a hotkey or a command line
// did to the filter. It is layered, click-through, topmost and never takes the
// focus; it is not shown while the popup is open (the popup shows it all).
#include <cstdint>

#include "os/types.h"

namespace app {

inline constexpr std::uint32_t kIndicatorShowMs = 1500;

// Shows the filter as it is now for kIndicatorShowMs from now.
void ShowIndicator();
void HideIndicator();
// TIMER_HOTKEY_INDICATOR.
void HandleIndicatorTimer();
// With the main window.
void DestroyIndicator();

// Every message of the indicator's window (app::WindowProc hands them over).
std::intptr_t IndicatorWindowProc(os::WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                  std::intptr_t lParam);

}  // namespace app
