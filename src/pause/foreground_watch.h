#pragma once
// The foreground watch: what is in front, looked at when the foreground moves
// (a WinEvent, out of context, skipping our own process) and once a second while
// full screen pauses or a program is listed (a browser's F11 moves no foreground,
// and Wine sends no foreground events). A look asks only for the window in front
// and its rectangle unless one of them changed; what it finds pauses after 1 s
// and stops pausing 2 s after it is gone (SettledPause), so Alt+Tab does not
// flicker the screen.
//   StartForegroundWatch   start-up, once the window and the settings are there;
//   SyncForegroundWatch    [Pause] changed: the poll starts or stops, a fresh look;
//   HandleForegroundEvent  the hook's event;
//   HandlePausePollTimer   TIMER_PAUSE_POLL;
//   StopForegroundWatch    session end and Quit: the hook, the poll and the
//                          hour's timer go, so nothing pauses or ends a pause any more.
#include <optional>
#include <string>

#include "os/types.h"

namespace pausing {

inline constexpr std::uint32_t kPausePollMs = 1000;

void StartForegroundWatch();
void SyncForegroundWatch();
void HandleForegroundEvent(os::WindowHandle window);
void HandlePausePollTimer();
void StopForegroundWatch();

// One of our windows came in front (WM_ACTIVATE): no event says so.
void NoteOwnWindowInFront(os::WindowHandle window);
// The program the tray menu offers to list: the one in front before the menu
// opened, unless that was Duskveil, the desktop or the shell. Call it before
// the menu takes the foreground.
std::optional<std::u16string> ProgramInFrontForMenu();
// The menu's choice: listed programs are unlisted and others listed; saved at once.
void ToggleListedProgram(const std::u16string& program);
// The settings row PAUSE FOR FULL SCREEN; saved at once.
void ToggleFullScreenPause();

}  // namespace pausing
