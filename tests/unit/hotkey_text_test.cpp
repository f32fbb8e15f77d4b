// The text form of a hotkey combination: what settings.ini may hold and what
// the settings page, the log and the report write.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/hotkey_combination.h"
#include "fake_os/fake_os.h"
#include "os/win_constants.h"

namespace {

using core::HotkeyCombination;
using core::ParseHotkeyText;

constexpr std::uint32_t kCtrl = os::MOD_CONTROL, kAlt = os::MOD_ALT, kShift = os::MOD_SHIFT, kWin = os::MOD_WIN;

std::string Utf8(std::u16string_view text) { return fake::ToUtf8(text); }

struct Case {
    const char16_t* text;
    std::optional<HotkeyCombination> expected;  // nullopt: cannot be read
};

TEST(HotkeyTextTest, ReadsModifiersInAnyOrderAndCaseAroundOneKey) {
    const Case cases[] = {
        {u"Ctrl+Alt+Shift+F9", HotkeyCombination{kCtrl | kAlt | kShift, 0x78}},
        {u"shift+ALT+ctrl+f9", HotkeyCombination{kCtrl | kAlt | kShift, 0x78}},
        {u"  Win + Shift +  pageup ", HotkeyCombination{kWin | kShift, 0x21}},
        {u"Alt+\tA", HotkeyCombination{kAlt, u'A'}},
        {u"Ctrl+z", HotkeyCombination{kCtrl, u'Z'}},
        {u"Ctrl+Ctrl+7", HotkeyCombination{kCtrl, u'7'}},
        {u"Ctrl+Alt+Shift+Win+Num0", HotkeyCombination{kCtrl | kAlt | kShift | kWin, 0x60}},
        // Empty switches the action off.
        {u"", HotkeyCombination{}},
        {u"   ", HotkeyCombination{}},
        // A bare key would be taken from every other program.
        {u"F9", std::nullopt},
        {u"A", std::nullopt},
        // Junk and near misses.
        {u"Ctrl+", std::nullopt},
        {u"+F9", std::nullopt},
        {u"Ctrl++F9", std::nullopt},
        {u"Ctrl+F9+Alt", std::nullopt},
        {u"Ctrl+A+B", std::nullopt},
        {u"Control+F9", std::nullopt},
        {u"Ctrl+Page Up", std::nullopt},
        {u"Ctrl+F0", std::nullopt},
        {u"Ctrl+F25", std::nullopt},
        {u"Ctrl+F09", std::nullopt},
        {u"Ctrl+Num10", std::nullopt},
        {u"Ctrl+Tab", std::nullopt},
        {u"Ctrl+\u00C4", std::nullopt},
        {u"Ctrl-F9", std::nullopt},
        {u"\x01", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.text));
        const std::optional<HotkeyCombination> got = ParseHotkeyText(c.text);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(got->modifiers, c.expected->modifiers);
            EXPECT_EQ(got->key, c.expected->key);
        }
    }
}

// Every key of the list under its name, and back to the same spelling.
TEST(HotkeyTextTest, EveryKeyNameReadsAsItsVirtualKeyAndIsWrittenBackTheSame) {
    struct Key {
        std::u16string name;
        std::uint32_t vk;
    };
    std::vector<Key> keys = {
        {u"PageUp", 0x21}, {u"PageDown", 0x22}, {u"End", 0x23},  {u"Home", 0x24},  {u"Left", 0x25},
        {u"Up", 0x26},     {u"Right", 0x27},    {u"Down", 0x28}, {u"Insert", 0x2D}, {u"Delete", 0x2E},
        {u"Space", 0x20},  {u"Pause", 0x13},
    };
    for (char16_t c = u'A'; c <= u'Z'; ++c) keys.push_back({std::u16string(1, c), c});
    for (char16_t c = u'0'; c <= u'9'; ++c) {
        keys.push_back({std::u16string(1, c), c});
        keys.push_back({u"Num" + std::u16string(1, c), 0x60u + (c - u'0')});
    }
    for (std::uint32_t n = 1; n <= 24; ++n) keys.push_back({u"F" + fake::FromUtf8(std::to_string(n)), 0x6Fu + n});
    ASSERT_EQ(keys.size(), 12u + 26 + 20 + 24);
    for (const Key& k : keys) {
        SCOPED_TRACE(Utf8(k.name));
        const std::optional<HotkeyCombination> got = ParseHotkeyText(u"Ctrl+" + k.name);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->key, k.vk);
        EXPECT_EQ(core::HotkeyText(*got), u"Ctrl+" + k.name);
        // Case does not matter on the way in.
        std::u16string lower = k.name;
        for (char16_t& ch : lower)
            if (ch >= u'A' && ch <= u'Z') ch = static_cast<char16_t>(ch - u'A' + u'a');
        EXPECT_EQ(ParseHotkeyText(u"ctrl+" + lower), got);
    }
}

TEST(HotkeyTextTest, WritesModifiersInOneOrderAndTheEmptyCombinationAsNothing) {
    EXPECT_EQ(core::HotkeyText({kWin | kShift | kAlt | kCtrl, 0x79}), u"Ctrl+Alt+Shift+Win+F10");
    EXPECT_EQ(core::HotkeyText({kShift | kWin, u'Q'}), u"Shift+Win+Q");
    EXPECT_EQ(core::HotkeyText({}), u"");
    const char16_t* defaults[] = {u"Ctrl+Alt+Shift+F9",  u"Ctrl+Alt+Shift+F10",      u"Ctrl+Alt+Shift+End",
                                  u"Ctrl+Alt+Shift+Home", u"Ctrl+Alt+Shift+PageDown", u"Ctrl+Alt+Shift+PageUp"};
    for (std::size_t i = 0; i < core::kHotkeyActionCount; ++i)
        EXPECT_EQ(core::HotkeyText(core::kDefaultHotkeys[i]), defaults[i]) << i;
}

}  // namespace
