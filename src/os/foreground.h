#pragma once
// Who holds the foreground, which thread a window belongs to, and the levers a
// flyout needs to take the foreground when Windows would rather not give it.
#include <cstdint>

#include "os/types.h"

namespace os {

WindowHandle GetForegroundWindow();
// GetWindow(GW_OWNER); null for an unowned window.
WindowHandle GetWindowOwner(WindowHandle window);
// GetWindowThreadProcessId's result: the thread that created the window, 0 when unknown.
std::uint32_t GetWindowThreadId(WindowHandle window);
std::uint32_t GetCurrentThreadId();
bool AttachThreadInput(std::uint32_t attachThread, std::uint32_t toThread, bool attach);
bool IsHungAppWindow(WindowHandle window);

// SystemParametersInfo SPI_GETFOREGROUNDLOCKTIMEOUT into a 32-bit value.
bool SystemParametersInfoGetForegroundLockTimeout(std::uint32_t& milliseconds);
// SPI_SETFOREGROUNDLOCKTIMEOUT with the value as the pointer argument, not
// written to the user profile.
bool SystemParametersInfoSetForegroundLockTimeout(std::uint32_t milliseconds);

// Mouse capture. SetCapture returns the window that held it before.
WindowHandle SetCapture(WindowHandle window);
bool ReleaseCapture();

}  // namespace os
