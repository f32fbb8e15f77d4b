#pragma once
// The simulated machine's side of what the pause reads: windows of other
// programs with their rectangles, styles and cloaking, the processes behind
// them, the shell's notification state, and the foreground WinEvent.
//
// Reset() leaves: no other process (OpenProcess of an unknown id fails with 87;
// our own process's image is the executable path), nothing cloaked, the
// notification state QUNS_ACCEPTS_NOTIFICATIONS (5) as Wine always answers, no
// hook. A planted window (AddForeignWindow) has no style and no size until set.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "os/types.h"

namespace fake {

inline constexpr std::int32_t kAcceptsNotifications = 5;

// A visible window of another program at `rect`, with the WS_ style bits.
os::WindowHandle AddProgramWindow(std::u16string_view className, std::uint32_t processId, const os::Rect& rect,
                                  std::uint32_t style = 0);
void SetWindowRectangle(os::WindowHandle window, const os::Rect& rect);
void SetWindowStyle(os::WindowHandle window, std::uint32_t style);
void SetWindowShown(os::WindowHandle window, bool visible);
// DWMWA_CLOAKED reads non-zero for it.
void SetCloaked(os::WindowHandle window, bool cloaked = true);
// FindWindowEx finds `child` among the children of `parent`.
void SetParentWindow(os::WindowHandle child, os::WindowHandle parent);

// The program behind a process id, as QueryFullProcessImageNameW gives its path.
void AddProcess(std::uint32_t processId, std::u16string_view imagePath);
// OpenProcess of the id fails with this error (5: a protected or elevated program).
void RefuseOpenProcess(std::uint32_t processId, std::int32_t error);
// QueryFullProcessImageNameW on its handle fails with this error.
void FailImageName(std::uint32_t processId, std::int32_t error);

// SHQueryUserNotificationState's answer.
void SetUserNotificationState(std::int32_t hresult, std::int32_t state);

// Hooks the program holds now.
std::size_t WinEventHookCount();
// Windows reports the event to every hook whose range covers it, skipping a
// hook of WINEVENT_SKIPOWNPROCESS when the window is ours.
void RaiseWinEvent(std::uint32_t event, os::WindowHandle window);
// The window comes in front the way a click into it brings it, with the
// foreground event (Wine makes it in front without one: SetForeground).
void BringToFront(os::WindowHandle window);

// How often the program asked about windows and programs since the last
// ForgetForegroundCalls: "GetForegroundWindow", "GetWindowRect",
// "GetClassName", "GetWindowStyle", "IsWindowVisible", "GetWindowProcessId",
// "DwmGetWindowAttribute", "MonitorFromWindow", "SHQueryUserNotificationState",
// "OpenProcess", "FindWindowEx"; the total with an empty name.
std::size_t ForegroundCalls(std::string_view name = {});
void ForgetForegroundCalls();

}  // namespace fake
