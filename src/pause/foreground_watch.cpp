#include "pause/foreground_watch.h"

#include <algorithm>

#include "core/app_state.h"
#include "core/messages.h"
#include "os/foreground.h"
#include "os/foreground_watch.h"
#include "os/system.h"
#include "os/win_constants.h"
#include "os/window.h"
#include "os/window_placement.h"
#include "pause/foreground_facts.h"
#include "pause/pause_decision.h"
#include "pause/pause_layer.h"
#include "persist/settings_file.h"

namespace pausing {

namespace {

bool WatchNeeded() {
    const core::PauseSettings& settings = core::State().pauseSettings;
    return settings.fullScreen || !settings.apps.empty();
}

bool SameRect(const os::Rect& a, const os::Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The right click on the tray icon puts the taskbar in front: the program the
// menu means is the one before it.
void NoteFront(os::WindowHandle window, std::u16string_view className) {
    if (window && !IsTaskbarClass(className)) core::State().pause.lastFront = window;
}

// Re-armed whenever what is in front changes, so that the next looks fall
// exactly 1 s and 2 s after the change, where the hysteresis decides.
void ArmPoll() {
    const os::WindowHandle window = core::State().mainWindow;
    os::KillTimer(window, core::TIMER_PAUSE_POLL);
    os::SetTimer(window, core::TIMER_PAUSE_POLL, kPausePollMs);
}

void StopPoll() { os::KillTimer(core::State().mainWindow, core::TIMER_PAUSE_POLL); }

// `fresh`: the settings changed, so even the same window is read again.
void Look(bool fresh) {
    core::AppState& s = core::State();
    core::PauseState& p = s.pause;
    const os::WindowHandle window = os::GetForegroundWindow();
    os::Rect rect;
    const bool rectKnown = window && os::GetWindowRect(window, rect);
    const std::uint64_t now = os::GetTickCount64();
    if (fresh || window != p.foreground || rectKnown != p.rectKnown || (rectKnown && !SameRect(rect, p.rect))) {
        p.foreground = window;
        p.rectKnown = rectKnown;
        p.rect = rect;
        const ForegroundFacts facts = ReadForegroundFacts(window, rectKnown, rect, s.pauseSettings);
        NoteFront(window, facts.className);
        core::PauseCause seen = DecidePause(facts, s.pauseSettings);
        if (seen != p.seen) {
            p.seen = std::move(seen);
            p.seenSince = now;
            ArmPoll();
        }
    }
    const core::PauseCause settled = SettledPause(p.watchPause, p.seen, p.seenSince, now);
    if (settled != p.watchPause) SetWatchPause(settled);
}

void OnWinEvent(std::uint32_t event, os::WindowHandle window, std::int32_t, std::int32_t) {
    if (event == os::EVENT_SYSTEM_FOREGROUND) HandleForegroundEvent(window);
}

}  // namespace

void StartForegroundWatch() {
    core::PauseState& p = core::State().pause;
    // Without the hook (Windows refused it) the poll alone watches, a second late at most.
    p.hook = os::SetWinEventHook(os::EVENT_SYSTEM_FOREGROUND, os::EVENT_SYSTEM_FOREGROUND, OnWinEvent,
                                 os::WINEVENT_OUTOFCONTEXT | os::WINEVENT_SKIPOWNPROCESS);
    SyncForegroundWatch();
}

void SyncForegroundWatch() {
    core::PauseState& p = core::State().pause;
    if (!WatchNeeded()) {
        StopPoll();
        p.foreground = {};
        p.rectKnown = false;
        p.seen = {};
        SetWatchPause({});
        return;
    }
    ArmPoll();
    Look(true);
}

void HandleForegroundEvent(os::WindowHandle window) {
    if (WatchNeeded()) {
        Look(false);
    } else {
        // Only the menu needs to know, and only what is not the taskbar.
        NoteFront(window, os::GetClassName(window));
    }
}

void HandlePausePollTimer() {
    if (!WatchNeeded()) {
        StopPoll();
        return;
    }
    Look(false);
}

void StopForegroundWatch() {
    core::PauseState& p = core::State().pause;
    StopPoll();
    os::KillTimer(core::State().mainWindow, core::TIMER_PAUSE_HOUR);
    if (p.hook) os::UnhookWinEvent(p.hook);
    p.hook = {};
}

void NoteOwnWindowInFront(os::WindowHandle window) { core::State().pause.lastFront = window; }

std::optional<std::u16string> ProgramInFrontForMenu() {
    core::PauseState& p = core::State().pause;
    const os::WindowHandle window = os::GetForegroundWindow();
    const std::u16string className = window ? os::GetClassName(window) : std::u16string();
    NoteFront(window, className);
    const os::WindowHandle front = p.lastFront;
    if (!front || IsOwnWindow(front)) return std::nullopt;
    if (IsShellClass(front == window ? className : os::GetClassName(front))) return std::nullopt;
    std::u16string program = ProgramBehind(front);
    // A ";" is allowed in a file name but separates the names of [Pause] Apps:
    // listed, it would come back from the file as two other names.
    if (program.empty() || program.find(u';') != std::u16string::npos) return std::nullopt;
    return program;
}

void ToggleListedProgram(const std::u16string& program) {
    core::AppState& s = core::State();
    std::vector<std::u16string>& apps = s.pauseSettings.apps;
    if (ListedEntry(apps, program)) {
        std::erase_if(apps, [&program](const std::u16string& entry) { return NamesProgram(entry, program); });
    } else {
        apps.push_back(program);
    }
    persist::SaveSettings();
    SyncForegroundWatch();
}

void ToggleFullScreenPause() {
    core::AppState& s = core::State();
    s.pauseSettings.fullScreen = !s.pauseSettings.fullScreen;
    persist::SaveSettings();
    SyncForegroundWatch();
}

}  // namespace pausing
