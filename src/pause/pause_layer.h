#pragma once
// The pause: a layer over the veil, not a choice of it. While the hour runs or
// the foreground watch pauses, the screen, the ramps and the cursors are as with
// the veil off (ApplyFilter leaves them so); VEIL, the sliders, the settings and
// the schedule go on as they are, so the end of the pause shows exactly what
// would show without it.
//   PauseForAnHour    the tray menu's "Pause for 1 hour";
//   EndHourPause      its "Resume", and TIMER_PAUSE_HOUR at the hour;
//   SetWatchPause     the foreground watch's cause, once its hysteresis is over;
//   EndPauseAtQuit    Quit: the pause is never saved.
// Each start and end of a pause is logged once and repaints the popup and the tooltip.
#include <string>

#include "core/app_state.h"

namespace pausing {

inline constexpr std::uint32_t kHourPauseMs = 60 * 60 * 1000;

void PauseForAnHour();
void EndHourPause();
void SetWatchPause(const core::PauseCause& cause);
void EndPauseAtQuit();

// Why the veil is paused, as the header and the tooltip say it ("full screen",
// "notepad.exe", "until 14:32"); empty when it is not. The hour, which the user
// chose, goes before what the watch finds.
std::u16string PauseReasonText();
// As the log and the report say it ("full screen", "notepad.exe in front", "until 14:32").
std::u16string PauseEventText();

}  // namespace pausing
