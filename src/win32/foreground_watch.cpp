// The window in front, the program behind it, and the foreground event.
#include "win32/windows_api.h"

#include <map>
#include <string>

#include "os/foreground_watch.h"
#include "win32/native.h"
#include "win32/shell32.h"

using win32::FromNative;
using win32::FromWide;
using win32::ToNative;
using win32::ToWide;

namespace {

// Which core callback each hook reaches; hooks are set and run on the window's thread only.
std::map<HWINEVENTHOOK, os::WinEventCallback>& Callbacks() {
    static std::map<HWINEVENTHOOK, os::WinEventCallback> callbacks;
    return callbacks;
}

void CALLBACK ForwardWinEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG objectId, LONG childId, DWORD,
                              DWORD) {
    const auto it = Callbacks().find(hook);
    if (it != Callbacks().end()) it->second(event, FromNative<os::WindowHandle>(window), objectId, childId);
}

}  // namespace

namespace os {

WinEventHookHandle SetWinEventHook(std::uint32_t eventMin, std::uint32_t eventMax, WinEventCallback callback,
                                   std::uint32_t flags) {
    const HWINEVENTHOOK hook = ::SetWinEventHook(eventMin, eventMax, nullptr, ForwardWinEvent, 0, 0, flags);
    if (hook != nullptr) Callbacks()[hook] = callback;
    return FromNative<WinEventHookHandle>(hook);
}

bool UnhookWinEvent(WinEventHookHandle hook) {
    const HWINEVENTHOOK native = ToNative<HWINEVENTHOOK>(hook);
    Callbacks().erase(native);
    return ::UnhookWinEvent(native) != FALSE;
}

std::u16string GetClassName(WindowHandle window) {
    wchar_t name[256] = {};
    const int length = ::GetClassNameW(ToNative<HWND>(window), name, 256);
    return length > 0 ? FromWide(std::wstring_view(name, static_cast<std::size_t>(length))) : std::u16string();
}

std::uint32_t GetWindowStyle(WindowHandle window) {
    return static_cast<std::uint32_t>(::GetWindowLongPtrW(ToNative<HWND>(window), GWL_STYLE));
}

WindowHandle FindWindowEx(WindowHandle parent, WindowHandle childAfter, std::u16string_view className,
                          std::u16string_view title) {
    const std::wstring cls = ToWide(className);
    const std::wstring text = ToWide(title);
    return FromNative<WindowHandle>(::FindWindowExW(ToNative<HWND>(parent), ToNative<HWND>(childAfter), cls.c_str(),
                                                    title.empty() ? nullptr : text.c_str()));
}

ProcessOpen OpenProcess(std::uint32_t access, std::uint32_t processId) {
    const HANDLE process = ::OpenProcess(access, FALSE, processId);
    const DWORD error = process == nullptr ? ::GetLastError() : 0;
    return {FromNative<KernelHandle>(process), static_cast<std::int32_t>(error)};
}

ProcessImageName QueryFullProcessImageName(KernelHandle process, std::uint32_t flags, std::uint32_t bufferChars) {
    std::wstring buffer(bufferChars, L'\0');
    DWORD size = bufferChars;
    if (::QueryFullProcessImageNameW(ToNative<HANDLE>(process), flags, buffer.data(), &size) == FALSE)
        return {false, {}, static_cast<std::int32_t>(::GetLastError())};
    buffer.resize(size);
    return {true, FromWide(buffer), 0};
}

std::int32_t SHQueryUserNotificationState(std::int32_t& state) {
    const auto query = win32::Shell32().queryUserNotificationState;
    if (query == nullptr) return E_NOTIMPL;
    QUERY_USER_NOTIFICATION_STATE native{};
    const HRESULT hr = query(&native);
    if (SUCCEEDED(hr)) state = static_cast<std::int32_t>(native);
    return hr;
}

}  // namespace os
