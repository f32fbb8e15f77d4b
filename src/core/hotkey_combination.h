#pragma once
// The global hotkeys' actions and their key combinations, with the text form
// settings.ini, the settings page and the report use: modifiers Ctrl, Alt,
// Shift and Win joined by '+' before one key ("Ctrl+Alt+Shift+F9").
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "os/win_constants.h"

namespace core {

enum class HotkeyAction : std::uint8_t { Toggle, Open, Warmer, Cooler, Dimmer, Brighter };
inline constexpr std::size_t kHotkeyActionCount = 6;

struct HotkeyCombination {
    std::uint32_t modifiers = 0;  // os::MOD_CONTROL, MOD_ALT, MOD_SHIFT, MOD_WIN
    std::uint32_t key = 0;        // the virtual key; 0: no combination, the action is off
    explicit operator bool() const { return key != 0; }
    friend bool operator==(const HotkeyCombination&, const HotkeyCombination&) = default;
};

// Three modifiers keep clear of AltGr (Ctrl+Alt on many layouts), of the Win
// key's combinations and of graphics drivers' Ctrl+Alt+arrows.
inline constexpr std::uint32_t kCtrlAltShift = os::MOD_CONTROL | os::MOD_ALT | os::MOD_SHIFT;
inline constexpr std::array<HotkeyCombination, kHotkeyActionCount> kDefaultHotkeys = {{
    {kCtrlAltShift, 0x78},                                  // Toggle: F9
    {kCtrlAltShift, 0x79},                                  // Open: F10
    {kCtrlAltShift, static_cast<std::uint32_t>(os::VK_END)},   // Warmer
    {kCtrlAltShift, static_cast<std::uint32_t>(os::VK_HOME)},  // Cooler
    {kCtrlAltShift, static_cast<std::uint32_t>(os::VK_NEXT)},  // Dimmer: PageDown
    {kCtrlAltShift, static_cast<std::uint32_t>(os::VK_PRIOR)}, // Brighter: PageUp
}};

inline constexpr std::size_t HotkeyIndex(HotkeyAction action) { return static_cast<std::size_t>(action); }

// "Toggle", "Open", "Warmer", "Cooler", "Dimmer", "Brighter": the keys of
// [Hotkeys] and the names the log and the report give.
std::u16string_view HotkeyActionName(HotkeyAction action);

// The text form, read: case and blanks around '+' do not matter; an empty text
// is the empty combination; nothing when the text cannot be read or names no
// modifier (a bare key would be taken from every program).
std::optional<HotkeyCombination> ParseHotkeyText(std::u16string_view text);
// The text form, written: "Ctrl+Alt+Shift+Win+" in this order, then the key's
// name as the list of keys spells it; empty for the empty combination.
std::u16string HotkeyText(HotkeyCombination combination);

}  // namespace core
