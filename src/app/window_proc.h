#pragma once
// The main window's one dispatcher. src/win32's WNDPROC and the simulated
// machine both forward every message here.
#include <cstdint>

#include "os/types.h"

namespace app {

std::intptr_t WindowProc(os::WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

// Invalidate the popup without erasing, then refresh the tray icon.
void RepaintStep();

// Deferred save: every change that wants a save restarts TIMER_SAVE; a pending
// save is carried out at once when the window goes away or the session ends.
void ScheduleDeferredSave();
void FlushPendingSave();

}  // namespace app
