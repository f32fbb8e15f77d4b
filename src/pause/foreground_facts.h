#pragma once
// The facts of pause_decision.h, read from the window in front through the port.
#include <string>

#include "core/app_state.h"
#include "os/types.h"
#include "pause/pause_decision.h"

namespace pausing {

// Everything DecidePause needs to know about the window under these settings:
// the program's name only while a program is listed, the monitor and the
// notification state only while full screen pauses, and nothing more of a
// window that can never pause. `rect` is the window's rectangle as the caller
// read it (rectKnown false when GetWindowRect failed).
ForegroundFacts ReadForegroundFacts(os::WindowHandle window, bool rectKnown, const os::Rect& rect,
                                    const core::PauseSettings& settings);

// Duskveil's own windows.
bool IsOwnWindow(os::WindowHandle window);

// The file name of the program behind the window (a Store app's, not its frame
// host's); empty when it cannot be told.
std::u16string ProgramBehind(os::WindowHandle window);

}  // namespace pausing
