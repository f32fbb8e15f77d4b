#pragma once
// What the pause asks about the window in front and the program behind it, and
// the event that tells it when the foreground moves.
#include <cstdint>
#include <string>
#include <string_view>

#include "os/types.h"

namespace os {

// An out-of-context WinEvent callback: it runs on the thread that set the hook,
// while that thread waits for messages.
using WinEventCallback = void (*)(std::uint32_t event, WindowHandle window, std::int32_t objectId,
                                  std::int32_t childId);
// SetWinEventHook(eventMin, eventMax, no module, callback, every process and
// thread, flags); null when Windows refuses.
WinEventHookHandle SetWinEventHook(std::uint32_t eventMin, std::uint32_t eventMax, WinEventCallback callback,
                                   std::uint32_t flags);
bool UnhookWinEvent(WinEventHookHandle hook);

// GetClassNameW into 256 characters; empty when it fails.
std::u16string GetClassName(WindowHandle window);
// GetWindowLongPtrW(GWL_STYLE): the window's WS_ style bits, 0 when it fails.
std::uint32_t GetWindowStyle(WindowHandle window);
// FindWindowExW: the first child of `parent` after `childAfter` (null: from the
// first) of that class; an empty title matches any title.
WindowHandle FindWindowEx(WindowHandle parent, WindowHandle childAfter, std::u16string_view className,
                          std::u16string_view title);

// OpenProcess(access, not inherited, id), and GetLastError right after it.
struct ProcessOpen {
    KernelHandle process;
    std::int32_t lastError = 0;
};
ProcessOpen OpenProcess(std::uint32_t access, std::uint32_t processId);
// QueryFullProcessImageNameW(process, flags) into a buffer of bufferChars
// characters: the path on success, else the last error.
struct ProcessImageName {
    bool ok = false;
    std::u16string path;
    std::int32_t lastError = 0;
};
ProcessImageName QueryFullProcessImageName(KernelHandle process, std::uint32_t flags, std::uint32_t bufferChars);

// shell32!SHQueryUserNotificationState: its HRESULT, `state` (a QUNS_ value)
// set only on success.
std::int32_t SHQueryUserNotificationState(std::int32_t& state);

}  // namespace os
