// Windows, messages, timers, message boxes, menus and the notification area.
#include "win32/windows_api.h"

#include <algorithm>
#include <string>

#include "app/window_proc.h"
#include "os/window.h"
#include "win32/native.h"
#include "win32/shell32.h"

using win32::FromNative;
using win32::ToNative;
using win32::ToWide;

namespace {

// The program's one WNDPROC: every decision is the core's.
LRESULT CALLBACK ForwardToCore(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return app::WindowProc(FromNative<os::WindowHandle>(window), message, wParam, lParam);
}

MSG ToNativeMessage(const os::Message& message) {
    MSG native{};
    native.hwnd = ToNative<HWND>(message.window);
    native.message = message.message;
    native.wParam = message.wParam;
    native.lParam = message.lParam;
    return native;
}

}  // namespace

namespace os {

std::uint16_t RegisterClass(const WindowClassSpec& spec) {
    const std::wstring className = ToWide(spec.className);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(WNDCLASSEXW);
    windowClass.style = spec.style;
    windowClass.lpfnWndProc = ForwardToCore;
    windowClass.hInstance = ToNative<HINSTANCE>(spec.instance);
    windowClass.hIcon = ToNative<HICON>(spec.icon);
    windowClass.hCursor = ToNative<HCURSOR>(spec.cursor);
    windowClass.hbrBackground = ToNative<HBRUSH>(spec.background);
    windowClass.lpszClassName = className.c_str();
    return ::RegisterClassExW(&windowClass);
}

WindowHandle CreateWindowEx(const WindowSpec& spec) {
    return FromNative<WindowHandle>(::CreateWindowExW(spec.exStyle, ToWide(spec.className).c_str(),
                                                      ToWide(spec.title).c_str(), spec.style, spec.x, spec.y,
                                                      spec.width, spec.height, nullptr, nullptr,
                                                      ToNative<HINSTANCE>(spec.instance), nullptr));
}

bool DestroyWindow(WindowHandle window) {
    return ::DestroyWindow(ToNative<HWND>(window)) != FALSE;
}

std::intptr_t DefWindowProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    return ::DefWindowProcW(ToNative<HWND>(window), message, wParam, lParam);
}

WindowHandle FindWindow(std::u16string_view className, std::u16string_view title) {
    return FromNative<WindowHandle>(::FindWindowW(ToWide(className).c_str(), ToWide(title).c_str()));
}

std::uint32_t GetWindowProcessId(WindowHandle window) {
    DWORD processId = 0;
    ::GetWindowThreadProcessId(ToNative<HWND>(window), &processId);
    return processId;
}

bool AllowSetForegroundWindow(std::uint32_t processId) {
    return ::AllowSetForegroundWindow(processId) != FALSE;
}

bool SetForegroundWindow(WindowHandle window) {
    return ::SetForegroundWindow(ToNative<HWND>(window)) != FALSE;
}

bool InvalidateRect(WindowHandle window, bool erase) {
    return ::InvalidateRect(ToNative<HWND>(window), nullptr, erase ? TRUE : FALSE) != FALSE;
}

std::uint32_t GetDpiForWindow(WindowHandle window) {
    return ::GetDpiForWindow(ToNative<HWND>(window));
}

bool GetCursorPos(Point& point) {
    POINT native{};
    if (::GetCursorPos(&native) == FALSE) {
        return false;
    }
    point = Point{native.x, native.y};
    return true;
}

std::uint32_t RegisterWindowMessage(std::u16string_view name) {
    return ::RegisterWindowMessageW(ToWide(name).c_str());
}

bool PostMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    return ::PostMessageW(ToNative<HWND>(window), message, wParam, lParam) != FALSE;
}

void PostQuitMessage(int exitCode) {
    ::PostQuitMessage(exitCode);
}

int GetMessage(Message& message) {
    MSG native{};
    const BOOL result = ::GetMessageW(&native, nullptr, 0, 0);
    if (result != -1) {
        message = Message{FromNative<WindowHandle>(native.hwnd), native.message, native.wParam, native.lParam};
    }
    return result;
}

bool TranslateMessage(const Message& message) {
    const MSG native = ToNativeMessage(message);
    return ::TranslateMessage(&native) != FALSE;
}

std::intptr_t DispatchMessage(const Message& message) {
    const MSG native = ToNativeMessage(message);
    return ::DispatchMessageW(&native);
}

bool SetTimer(WindowHandle window, std::uintptr_t id, std::uint32_t milliseconds) {
    return ::SetTimer(ToNative<HWND>(window), id, milliseconds, nullptr) != 0;
}

bool KillTimer(WindowHandle window, std::uintptr_t id) {
    return ::KillTimer(ToNative<HWND>(window), id) != FALSE;
}

int MessageBox(WindowHandle owner, std::u16string_view text, std::u16string_view caption, std::uint32_t flags) {
    return ::MessageBoxW(ToNative<HWND>(owner), ToWide(text).c_str(), ToWide(caption).c_str(), flags);
}

MenuHandle CreatePopupMenu() {
    return FromNative<MenuHandle>(::CreatePopupMenu());
}

bool AppendMenu(MenuHandle menu, std::uint32_t flags, std::uintptr_t id, std::u16string_view text) {
    return ::AppendMenuW(ToNative<HMENU>(menu), flags, id, ToWide(text).c_str()) != FALSE;
}

int TrackPopupMenu(MenuHandle menu, std::uint32_t flags, std::int32_t x, std::int32_t y, WindowHandle owner) {
    return ::TrackPopupMenu(ToNative<HMENU>(menu), flags, x, y, 0, ToNative<HWND>(owner), nullptr);
}

bool DestroyMenu(MenuHandle menu) {
    return ::DestroyMenu(ToNative<HMENU>(menu)) != FALSE;
}

bool ShellNotifyIcon(std::uint32_t message, const TrayIconData& data) {
    NOTIFYICONDATAW native{};
    native.cbSize = sizeof(NOTIFYICONDATAW);
    native.hWnd = ToNative<HWND>(data.window);
    native.uID = data.id;
    native.uFlags = data.flags;
    native.uCallbackMessage = data.callbackMessage;
    native.hIcon = ToNative<HICON>(data.icon);
    native.uVersion = data.version;
    // The last of szTip's 128 units stays the terminator of the zeroed record.
    const std::size_t tipLength = std::min(data.tip.size(), std::size(native.szTip) - 1);
    std::copy_n(data.tip.begin(), tipLength, native.szTip);
    const auto notifyIcon = win32::Shell32().notifyIcon;
    return notifyIcon && notifyIcon(message, &native) != FALSE;
}

}  // namespace os
