#include "core/hotkey_combination.h"

#include <vector>

#include "core/format.h"
#include "core/text.h"

namespace core {

namespace {

struct Name {
    const char16_t* text;
    std::uint32_t value;
};

// In the order the text form writes them.
constexpr Name kModifiers[] = {
    {u"Ctrl", os::MOD_CONTROL}, {u"Alt", os::MOD_ALT}, {u"Shift", os::MOD_SHIFT}, {u"Win", os::MOD_WIN}};

constexpr std::uint32_t Vk(std::uintptr_t vk) { return static_cast<std::uint32_t>(vk); }

constexpr Name kNamedKeys[] = {
    {u"PageUp", Vk(os::VK_PRIOR)}, {u"PageDown", Vk(os::VK_NEXT)}, {u"Home", Vk(os::VK_HOME)},
    {u"End", Vk(os::VK_END)},      {u"Insert", Vk(os::VK_INSERT)}, {u"Delete", Vk(os::VK_DELETE)},
    {u"Up", Vk(os::VK_UP)},        {u"Down", Vk(os::VK_DOWN)},     {u"Left", Vk(os::VK_LEFT)},
    {u"Right", Vk(os::VK_RIGHT)},  {u"Space", Vk(os::VK_SPACE)},   {u"Pause", Vk(os::VK_PAUSE)},
};

constexpr std::uint32_t kFunctionKeys = 24;
constexpr std::uint32_t kDigitKeys = 10;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view Trimmed(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

// "1".."24" (no sign, no leading zero), 0 for anything else.
std::uint32_t SmallNumber(std::u16string_view digits, std::uint32_t limit) {
    if (digits.empty() || digits.size() > 2 || digits.front() == u'0') return 0;
    std::uint32_t n = 0;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9') return 0;
        n = n * 10 + static_cast<std::uint32_t>(c - u'0');
    }
    return n <= limit ? n : 0;
}

bool StartsWithIgnoreCase(std::u16string_view text, std::u16string_view prefix) {
    return text.size() > prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// The virtual key a key name stands for, 0 for none.
std::uint32_t KeyFromName(std::u16string_view name) {
    if (name.size() == 1) {
        const char16_t c = Upper(name.front());
        // Letters and digits are their own virtual keys.
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return c;
        return 0;
    }
    for (const Name& k : kNamedKeys)
        if (EqualsIgnoreCase(name, k.text)) return k.value;
    if (StartsWithIgnoreCase(name, u"Num") && name.size() == 4 && name[3] >= u'0' && name[3] <= u'9')
        return Vk(os::VK_NUMPAD0) + static_cast<std::uint32_t>(name[3] - u'0');
    if (Upper(name.front()) == u'F')
        if (const std::uint32_t n = SmallNumber(name.substr(1), kFunctionKeys)) return Vk(os::VK_F1) + n - 1;
    return 0;
}

std::u16string KeyName(std::uint32_t key) {
    if ((key >= u'A' && key <= u'Z') || (key >= u'0' && key <= u'9')) return std::u16string(1, static_cast<char16_t>(key));
    for (const Name& k : kNamedKeys)
        if (k.value == key) return k.text;
    if (key >= Vk(os::VK_NUMPAD0) && key < Vk(os::VK_NUMPAD0) + kDigitKeys)
        return Format(u"Num%u", key - Vk(os::VK_NUMPAD0));
    if (key >= Vk(os::VK_F1) && key < Vk(os::VK_F1) + kFunctionKeys) return Format(u"F%u", key - Vk(os::VK_F1) + 1);
    // Combinations come from the text form, so this is never shown; it only keeps the text honest.
    return Format(u"Key%u", key);
}

std::uint32_t ModifierFromName(std::u16string_view name) {
    for (const Name& m : kModifiers)
        if (EqualsIgnoreCase(name, m.text)) return m.value;
    return 0;
}

}  // namespace

std::u16string_view HotkeyActionName(HotkeyAction action) {
    switch (action) {
        case HotkeyAction::Toggle: return u"Toggle";
        case HotkeyAction::Open: return u"Open";
        case HotkeyAction::Warmer: return u"Warmer";
        case HotkeyAction::Cooler: return u"Cooler";
        case HotkeyAction::Dimmer: return u"Dimmer";
        case HotkeyAction::Brighter: return u"Brighter";
    }
    return u"?";
}

std::optional<HotkeyCombination> ParseHotkeyText(std::u16string_view text) {
    text = Trimmed(text);
    if (text.empty()) return HotkeyCombination{};
    std::vector<std::u16string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t plus = text.find(u'+', start);
        parts.push_back(Trimmed(text.substr(start, plus == std::u16string_view::npos ? plus : plus - start)));
        if (plus == std::u16string_view::npos) break;
        start = plus + 1;
    }
    HotkeyCombination combination;
    combination.key = KeyFromName(parts.back());
    if (combination.key == 0) return std::nullopt;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::uint32_t modifier = ModifierFromName(parts[i]);
        if (modifier == 0) return std::nullopt;
        combination.modifiers |= modifier;
    }
    if (combination.modifiers == 0) return std::nullopt;
    return combination;
}

std::u16string HotkeyText(HotkeyCombination combination) {
    if (!combination) return {};
    std::u16string text;
    for (const Name& m : kModifiers) {
        if ((combination.modifiers & m.value) == 0) continue;
        text += m.text;
        text += u'+';
    }
    return text + KeyName(combination.key);
}

}  // namespace core
