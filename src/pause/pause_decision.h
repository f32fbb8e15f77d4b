#pragma once
// Whether what is in front pauses the veil: one decision over plain facts, so
// that every kind of window the foreground can hold is a row of a test table.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_state.h"
#include "os/types.h"

namespace pausing {

// What the watch read about the foreground window.
struct ForegroundFacts {
    bool present = false;        // a foreground window exists
    std::u16string className;
    bool own = false;            // one of Duskveil's windows
    bool visible = false;
    bool cloaked = false;        // DWM keeps it off the screen (another virtual desktop, a suspended app)
    bool captioned = false;      // WS_CAPTION: a title bar, even when maximised
    bool rectKnown = false;
    os::Rect rect;
    bool monitorKnown = false;
    os::Rect monitor;            // the rectangle of the monitor it is mostly on
    std::int32_t notificationState = 0;  // SHQueryUserNotificationState, 0 when not asked or refused
    // File names of the program behind the window, and of the one behind a
    // Store app frame's core window; empty when unknown.
    std::u16string image;
    std::u16string coreImage;
};

// The desktop, Progman, WorkerW and the taskbars: never a reason to pause.
bool IsShellClass(std::u16string_view className);
// The taskbars and the notification area's overflow: the right click on the
// tray icon puts them in front, so they never count as the program in front.
bool IsTaskbarClass(std::u16string_view className);

// The last part of a path ("C:\Windows\notepad.exe" -> "notepad.exe").
std::u16string_view FileNameOf(std::u16string_view path);
// The program a window's facts name: a Store app's frame host stands for the
// app in its core window.
std::u16string_view ProgramOf(const ForegroundFacts& facts);
inline constexpr char16_t kFrameHostImage[] = u"ApplicationFrameHost.exe";
inline constexpr char16_t kCoreWindowClass[] = u"Windows.UI.Core.CoreWindow";

// An entry of [Pause] Apps names the program when their file names match without case.
bool NamesProgram(std::u16string_view entry, std::u16string_view program);
// The first listed entry that names this program.
std::optional<std::u16string> ListedEntry(const std::vector<std::u16string>& apps, std::u16string_view program);

// Absent, shell, own, invisible or cloaked windows never pause; a listed
// program does; with fullScreen on, an uncaptioned window whose rectangle
// contains its monitor's, or a Direct3D full-screen program or presentation
// mode, does.
core::PauseCause DecidePause(const ForegroundFacts& facts, const core::PauseSettings& settings);

// Hysteresis: a cause must hold this long before it pauses, and be gone this long before the pause ends.
inline constexpr std::uint64_t kPauseAfterMs = 1000;
inline constexpr std::uint64_t kResumeAfterMs = 2000;
// What pauses by the watch once `seen` has held since `seenSince`, starting from `current`.
core::PauseCause SettledPause(const core::PauseCause& current, const core::PauseCause& seen, std::uint64_t seenSince,
                              std::uint64_t now);

}  // namespace pausing
