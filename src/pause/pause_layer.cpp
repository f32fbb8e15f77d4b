#include "pause/pause_layer.h"

#include "color/magnification_backend.h"
#include "core/event_log.h"
#include "core/messages.h"
#include "core/requests.h"
#include "os/system.h"
#include "os/window.h"
#include "persist/schedule_settings.h"

namespace pausing {

namespace {

// A change of the pause: logged and shown only when what the user is told
// changes, and the screen touched only when the layer comes or goes.
template <class Change>
void ChangePause(Change change) {
    core::AppState& s = core::State();
    const bool wasActive = core::PauseActive(s.pause);
    const std::u16string before = PauseEventText();
    change(s.pause);
    const std::u16string after = PauseEventText();
    if (after == before) return;
    const bool active = core::PauseActive(s.pause);
    if (active) {
        core::LogEvent(u"Pause: %s", after);
    } else {
        core::LogEvent(u"Pause ended");
    }
    if (active != wasActive && s.filter.enabled) {
        if (active) {
            color::RemoveFilter();
        } else {
            // The filter as it is now: the schedule kept its level moving meanwhile.
            color::ApplyFilter();
        }
    }
    core::RequestRepaint();
}

std::u16string ReasonText(bool forLog) {
    const core::PauseState& p = core::State().pause;
    if (p.hourActive) return u"until " + persist::ClockText(p.hourEndsMinute);
    switch (p.watchPause.reason) {
        case core::PauseReason::FullScreen: return u"full screen";
        case core::PauseReason::Program: return forLog ? p.watchPause.program + u" in front" : p.watchPause.program;
        case core::PauseReason::None: break;
    }
    return {};
}

}  // namespace

std::u16string PauseReasonText() { return ReasonText(false); }
std::u16string PauseEventText() { return ReasonText(true); }

void PauseForAnHour() {
    const os::WindowHandle window = core::State().mainWindow;
    ChangePause([](core::PauseState& p) {
        const os::LocalTime now = os::GetLocalTime();
        p.hourActive = true;
        p.hourEndsMinute = now.hour * 60 + now.minute + kHourPauseMs / 60000;
    });
    os::SetTimer(window, core::TIMER_PAUSE_HOUR, kHourPauseMs);
}

void EndHourPause() {
    os::KillTimer(core::State().mainWindow, core::TIMER_PAUSE_HOUR);
    ChangePause([](core::PauseState& p) { p.hourActive = false; });
}

void SetWatchPause(const core::PauseCause& cause) {
    ChangePause([&cause](core::PauseState& p) { p.watchPause = cause; });
}

void EndPauseAtQuit() {
    core::AppState& s = core::State();
    if (!core::PauseActive(s.pause)) return;
    // The displays go back to neutral right after; nothing is re-applied.
    s.pause.hourActive = false;
    s.pause.watchPause = {};
    core::LogEvent(u"Pause ended");
}

}  // namespace pausing
