#pragma once
// The program's own window messages and timer ids on the main window.
#include <cstdint>

#include "os/win_constants.h"

namespace core {

inline constexpr std::uint32_t WM_APP_TRAY = os::WM_USER + 1;
inline constexpr std::uint32_t WM_APP_LEGACY_FALLBACK_NOTICE = os::WM_APP + 0x68;
inline constexpr std::uint32_t WM_APP_SHOW_POPUP = os::WM_APP + 0x69;
inline constexpr std::uint32_t WM_APP_COLOR_EFFECT_ERROR = os::WM_APP + 0x6A;
// Posted by the display-I/O worker when a job ends; wParam = the job's id.
inline constexpr std::uint32_t WM_APP_DISPLAY_JOB_DONE = os::WM_APP + 0x6B;
// Posted to itself with an action a second start handed over (or this start's
// own), carried out once the sender has its answer; wParam = the action's number.
inline constexpr std::uint32_t WM_APP_COMMAND_LINE_ACTION = os::WM_APP + 0x6C;
// Posted by a screen reader's default action: wParam = the PanelElement, lParam = its PanelPage.
inline constexpr std::uint32_t WM_APP_ACCESSIBLE_ACTION = os::WM_APP + 0x74;

inline constexpr std::uintptr_t TIMER_SAVE = 1;
inline constexpr std::uintptr_t TIMER_DISPLAY_SETTLE = 2;
inline constexpr std::uintptr_t TIMER_FEEDBACK_EXPIRY = 3;
inline constexpr std::uintptr_t TIMER_PWM_POLL = 4;
inline constexpr std::uintptr_t TIMER_PWM_VERIFY = 5;
inline constexpr std::uintptr_t TIMER_FOCUS_WATCH = 6;
inline constexpr std::uintptr_t TIMER_TRAY_RETRY = 7;
inline constexpr std::uintptr_t TIMER_GAMMA_FIX_POLL = 8;
// One-shot, re-armed by each evaluation: on the minute, more often while a fade runs.
inline constexpr std::uintptr_t TIMER_SCHEDULE = 9;
// One-shot: the longest a COPY click waits for the displays' facts.
inline constexpr std::uintptr_t TIMER_SUPPORT_COPY = 10;
// One-shot: the hotkeys' indicator hides.
inline constexpr std::uintptr_t TIMER_HOTKEY_INDICATOR = 11;
// Repeating while a once-per-press hotkey is held: watches for its key's release.
inline constexpr std::uintptr_t TIMER_HOTKEY_RELEASE = 12;
// Repeating, while the pause watches the foreground: every second, re-armed when what is in front changes.
inline constexpr std::uintptr_t TIMER_PAUSE_POLL = 13;
// One-shot: the end of "Pause for 1 hour".
inline constexpr std::uintptr_t TIMER_PAUSE_HOUR = 14;

inline constexpr std::uint32_t kSaveDelayMs = 500;
inline constexpr std::uint32_t kDisplaySettleMs = 300;
inline constexpr std::uint32_t kResumeSettleMs = 1200;
inline constexpr std::uint32_t kTrayRetryMs = 3000;
inline constexpr int kTrayRetryLimit = 20;
// How long the displays' brightness may take to go back at Quit and at log-off.
inline constexpr std::uint32_t kQuitRestoreBoundMs = 5000;
inline constexpr std::uint32_t kLogOffRestoreBoundMs = 3000;

// Context-menu command ids.
enum class TrayCommand : int {
    LaunchAtStartup = 1,
    Quit = 2,
    LegacyMode = 3,
    PauseForAnHour = 4,
    Resume = 5,
    PauseWhileInFront = 6,
};

}  // namespace core
