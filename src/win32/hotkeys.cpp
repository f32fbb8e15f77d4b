// System-wide hotkeys and the keyboard's state.
#include "win32/windows_api.h"

#include "os/hotkeys.h"
#include "win32/native.h"

using win32::ToNative;

namespace os {

HotkeyResult RegisterHotKey(WindowHandle window, int id, std::uint32_t modifiers, std::uint32_t virtualKey) {
    if (::RegisterHotKey(ToNative<HWND>(window), id, modifiers, virtualKey) != FALSE) return {true, 0};
    return {false, static_cast<std::int32_t>(::GetLastError())};
}

bool UnregisterHotKey(WindowHandle window, int id) {
    return ::UnregisterHotKey(ToNative<HWND>(window), id) != FALSE;
}

std::int16_t GetAsyncKeyState(int virtualKey) {
    return ::GetAsyncKeyState(virtualKey);
}

}  // namespace os
