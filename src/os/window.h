#pragma once
// Windows, messages, timers, message boxes, menus and the notification area.
#include <cstdint>
#include <string>
#include <string_view>

#include "os/types.h"

namespace os {

struct WindowClassSpec {
    std::uint32_t style = 0;
    ModuleHandle instance;
    IconHandle icon;
    CursorHandle cursor;
    BrushHandle background;
    std::u16string className;
};
// RegisterClassExW with the program's one window procedure (which forwards to
// app::WindowProc); returns the class atom, 0 on failure.
std::uint16_t RegisterClass(const WindowClassSpec& spec);

struct WindowSpec {
    std::uint32_t exStyle = 0;
    std::u16string className;
    std::u16string title;
    std::uint32_t style = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    ModuleHandle instance;
};
// CreateWindowExW; WM_CREATE reaches app::WindowProc before this returns.
WindowHandle CreateWindowEx(const WindowSpec& spec);
bool DestroyWindow(WindowHandle window);
std::intptr_t DefWindowProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam);
WindowHandle FindWindow(std::u16string_view className, std::u16string_view title);
// Process id of the window's owner (GetWindowThreadProcessId), 0 when unknown.
std::uint32_t GetWindowProcessId(WindowHandle window);
bool AllowSetForegroundWindow(std::uint32_t processId);
bool SetForegroundWindow(WindowHandle window);
bool InvalidateRect(WindowHandle window, bool erase);
std::uint32_t GetDpiForWindow(WindowHandle window);
bool GetCursorPos(Point& point);

// Messages.
std::uint32_t RegisterWindowMessage(std::u16string_view name);
bool PostMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
void PostQuitMessage(int exitCode);
// GetMessageW over every window of the thread: >0 a message, 0 WM_QUIT, -1 error.
int GetMessage(Message& message);
bool TranslateMessage(const Message& message);
std::intptr_t DispatchMessage(const Message& message);

// Timers without callback; they arrive as WM_TIMER.
bool SetTimer(WindowHandle window, std::uintptr_t id, std::uint32_t milliseconds);
bool KillTimer(WindowHandle window, std::uintptr_t id);

int MessageBox(WindowHandle owner, std::u16string_view text, std::u16string_view caption, std::uint32_t flags);

// Menus.
MenuHandle CreatePopupMenu();
bool AppendMenu(MenuHandle menu, std::uint32_t flags, std::uintptr_t id, std::u16string_view text);
int TrackPopupMenu(MenuHandle menu, std::uint32_t flags, std::int32_t x, std::int32_t y, WindowHandle owner);
bool DestroyMenu(MenuHandle menu);

// The notification area. The Windows side fills a NOTIFYICONDATAW of full size
// from this record; every field not named here is zero.
struct TrayIconData {
    WindowHandle window;
    std::uint32_t id = 0;
    std::uint32_t flags = 0;
    std::uint32_t callbackMessage = 0;
    IconHandle icon;
    std::u16string tip;  // at most 127 characters
    std::uint32_t version = 0;  // uVersion, read by NIM_SETVERSION
};
bool ShellNotifyIcon(std::uint32_t message, const TrayIconData& data);

}  // namespace os
