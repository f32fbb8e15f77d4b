#pragma once
// System-wide hotkeys on a window of the program, and the keyboard's state.
#include <cstdint>

#include "os/types.h"

namespace os {

struct HotkeyResult {
    bool ok = false;
    std::int32_t lastError = 0;  // GetLastError right after a refused RegisterHotKey
};
// RegisterHotKey: WM_HOTKEY with wParam = id reaches the window for each press
// (and each repeat of a held key, unless MOD_NOREPEAT is in the modifiers).
// Windows keeps an earlier registration of the same window and id beside the
// new one: unregister first.
HotkeyResult RegisterHotKey(WindowHandle window, int id, std::uint32_t modifiers, std::uint32_t virtualKey);
bool UnregisterHotKey(WindowHandle window, int id);

// GetAsyncKeyState: the high bit set while the key is down.
std::int16_t GetAsyncKeyState(int virtualKey);

}  // namespace os
