#pragma once
// The settings page's HOTKEYS row: ON/OFF for all of them, and beneath, while
// they are on, the Toggle combination, or the first one Windows refused.
#include <string>

namespace ui {

struct HotkeysRowDetail {
    std::u16string text;
    bool attention = false;  // a combination is not registered
};
HotkeysRowDetail HotkeysDetailLine();

// The row's click: every hotkey on or off, registered or let go at once, saved at once.
void SwitchHotkeys();

}  // namespace ui
