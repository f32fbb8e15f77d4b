#include "persist/hotkey_settings.h"

#include <optional>
#include <string_view>

#include "core/app_state.h"
#include "core/event_log.h"
#include "core/hotkey_combination.h"
#include "os/registry.h"

namespace persist {

namespace {

// Long enough for any combination of the text form, with room for blanks.
constexpr std::uint32_t kValueChars = 128;
// No key of ours holds this; it tells an absent key from an empty one.
constexpr char16_t kAbsent[] = u"\x01";

std::optional<std::u16string> ReadValue(const std::u16string& path, std::u16string_view key) {
    std::u16string text = os::GetPrivateProfileString(kHotkeysSection, key, kAbsent, kValueChars, path);
    if (text == kAbsent) return std::nullopt;
    return text;
}

void LogBadValue(std::u16string_view key, const std::u16string& text, std::u16string_view using_) {
    core::LogEvent(u"Hotkeys: settings.ini has %s=\"%s\", using %s", key, text, using_);
}

std::u16string_view Trimmed(std::u16string_view text) {
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

void LoadHotkeySettings(const std::u16string& path) {
    core::HotkeySettings& hotkeys = core::State().hotkeys;
    hotkeys = core::HotkeySettings{};
    if (const std::optional<std::u16string> enabled = ReadValue(path, u"Enabled")) {
        hotkeys.inFile = true;
        const std::u16string_view flag = Trimmed(*enabled);
        if (flag == u"0" || flag == u"1")
            hotkeys.enabled = flag == u"1";
        else
            LogBadValue(u"Enabled", *enabled, u"1");
    }
    for (std::size_t i = 0; i < core::kHotkeyActionCount; ++i) {
        const std::u16string_view key = core::HotkeyActionName(static_cast<core::HotkeyAction>(i));
        const std::optional<std::u16string> text = ReadValue(path, key);
        if (!text) continue;
        hotkeys.inFile = true;
        if (const std::optional<core::HotkeyCombination> combination = core::ParseHotkeyText(*text))
            hotkeys.combinations[i] = *combination;
        else
            LogBadValue(key, *text, core::HotkeyText(hotkeys.combinations[i]));
    }
}

void SaveHotkeySettings(const std::u16string& path) {
    core::HotkeySettings& hotkeys = core::State().hotkeys;
    if (!hotkeys.inFile && hotkeys.enabled) return;
    if (os::WritePrivateProfileString(kHotkeysSection, u"Enabled", hotkeys.enabled ? u"1" : u"0", path))
        hotkeys.inFile = true;
    for (std::size_t i = 0; i < core::kHotkeyActionCount; ++i)
        os::WritePrivateProfileString(kHotkeysSection, core::HotkeyActionName(static_cast<core::HotkeyAction>(i)),
                                      core::HotkeyText(hotkeys.combinations[i]), path);
}

}  // namespace persist
