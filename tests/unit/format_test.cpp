#include "core/format.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/text.h"
#include "fake_os/fake_os.h"

namespace {

using core::Format;

TEST(FormatTest, ConversionsTheProgramUses) {
    const std::u16string wide = u"C:\\Program Files\\Duskveil\\Duskveil.exe";
    struct Case {
        const char* name;
        std::u16string actual;
        std::u16string_view expected;
    };
    const Case cases[] = {
        {"wide string", Format(u"entry '%s'", wide), u"entry 'C:\\Program Files\\Duskveil\\Duskveil.exe'"},
        {"wide string beyond Latin-1", Format(u"%s!", u"\u2014\U0001F600"), u"\u2014\U0001F600!"},
        {"string view and literal", Format(u"%s/%s", std::u16string_view(u"a"), u"b"), u"a/b"},
        {"empty string", Format(u"[%s]", std::u16string()), u"[]"},
        {"negative int", Format(u"rc=%d", -42), u"rc=-42"},
        {"int minimum", Format(u"%d", std::numeric_limits<std::int32_t>::min()), u"-2147483648"},
        {"bool flags as 0 and 1", Format(u"extreme=%d legacy=%d", true, false), u"extreme=1 legacy=0"},
        {"%i", Format(u"%i", 7), u"7"},
        {"%lu of a 32-bit maximum", Format(u"%lu", std::uint32_t{4294967295u}), u"4294967295"},
        {"%lu triple", Format(u"(%lu.%lu.%lu)", 10u, 0u, 22631u), u"(10.0.22631)"},
        {"%zu", Format(u"%zu lines", std::size_t{123456789012}), u"123456789012 lines"},
        {"%llu of the 64-bit maximum", Format(u"%llu", std::numeric_limits<std::uint64_t>::max()),
         u"18446744073709551615"},
        {"%.3f rounds", Format(u"%.3f", 5.0 / 13.0), u"0.385"},
        {"%.3f rounds up across the point", Format(u"%.3f", 0.9996), u"1.000"},
        {"%.3f of the binary value below a half", Format(u"%.3f", 1.0005), u"1.000"},
        {"%.3f of the binary value above a half", Format(u"%.3f", 0.0005), u"0.001"},
        {"%.3f pads", Format(u"%.3f", 1.0), u"1.000"},
        {"%.3f negative", Format(u"%.3f", -0.25), u"-0.250"},
        {"%f default precision", Format(u"%f", 0.5), u"0.500000"},
        {"time stamp", Format(u"%02u:%02u:%02u.%03u", 9u, 4u, 7u, 31u), u"09:04:07.031"},
        {"time stamp at its widest", Format(u"%02u:%02u:%02u.%03u", 23u, 59u, 59u, 999u), u"23:59:59.999"},
        {"time stamp with 16-bit fields", Format(u"%02u.%03u", std::uint16_t{5}, std::uint16_t{0}), u"05.000"},
        {"zero padding goes after the sign", Format(u"%05d", -42), u"-0042"},
        {"width pads with blanks", Format(u"[%4d]", 7), u"[   7]"},
        {"left alignment", Format(u"[%-4s]", u"ab"), u"[ab  ]"},
        {"width smaller than the text", Format(u"%2u", 12345u), u"12345"},
        {"percent sign", Format(u"100%% done"), u"100% done"},
        {"percent sign between conversions", Format(u"%d%%%d", 1, 2), u"1%2"},
        {"no conversions", Format(u"Saved settings"), u"Saved settings"},
        {"number for %s", Format(u"[%s]", 5), u"[?]"},
        {"text for %d", Format(u"[%d]", u"five"), u"[?]"},
        {"text for %lu", Format(u"[%lu]", u"five"), u"[?]"},
        {"text for %.3f", Format(u"[%.3f]", u"five"), u"[?]"},
        {"double for %d", Format(u"[%d]", 2.5), u"[?]"},
        {"missing argument", Format(u"%d and %d", 1), u"1 and ?"},
        {"no arguments at all", Format(u"%s|%d"), u"?|?"},
        {"extra arguments are ignored", Format(u"%d", 1, 2, 3), u"1"},
        {"unknown conversion kept", Format(u"%x", 255), u"%x"},
        {"unknown conversion takes no argument", Format(u"%c %d", 5), u"%c 5"},
        {"lone percent at the end", Format(u"50%"), u"50%"},
        {"a wrong argument does not shift the next", Format(u"%d %s", u"a", u"b"), u"? b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(FormatTest, NullWideStringIsNotDereferenced) {
    const char16_t* nothing = nullptr;
    EXPECT_EQ(Format(u"[%s]", nothing), u"[(null)]");
}

TEST(FormatTest, ExtremeDoublesDoNotOverrunTheBuffer) {
    struct Case {
        double value;
        std::u16string text;
    };
    const Case cases[] = {
        {1e300, u"huge|huge"},
        {-1e300, u"-huge|-huge"},
        {std::numeric_limits<double>::max(), u"huge|huge"},
        {1e30, u"huge|huge"},
        {0x1p96, u"79228162514264337593543950336.000|79228162514264337593543950336.00000000000000000000"},
        {std::numeric_limits<double>::infinity(), u"inf|inf"},
        {-std::numeric_limits<double>::infinity(), u"-inf|-inf"},
        {std::numeric_limits<double>::quiet_NaN(), u"nan|nan"},
        {std::numeric_limits<double>::denorm_min(), u"0.000|0.00000000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Format(u"%.3f|%.20f", c.value, c.value), c.text);
    }
}

TEST(FormatTest, WidthAndPrecisionAreCappedAt512) {
    // No format comes from data, but one typo must neither overflow the width
    // nor allocate gigabytes.
    EXPECT_EQ(Format(u"%2147483648d", 7), std::u16string(511, u' ') + u"7");
    EXPECT_EQ(Format(u"%999999999d", -7).size(), 512u);
    EXPECT_EQ(Format(u"%-99999999999999999999u|", 5u), u"5" + std::u16string(511, u' ') + u"|");
    EXPECT_EQ(Format(u"%0512d", 1), std::u16string(511, u'0') + u"1");
    EXPECT_EQ(Format(u"%513d", 1).size(), 512u);
    const std::u16string long_text(2000, u'x');
    EXPECT_EQ(Format(u"%.4294967296s", long_text), std::u16string(512, u'x'));
    EXPECT_EQ(Format(u"%.3s", long_text), u"xxx");
    EXPECT_LT(Format(u"%99999999.99999999f", 1.5).size(), 600u);
}

// ---- UTF-16 <-> UTF-8 ------------------------------------------------------

std::u16string Units(std::initializer_list<char16_t> units) { return std::u16string(units); }

TEST(Utf16ToUtf8Test, EncodesAndReplacesUnpairedSurrogates) {
    struct Case {
        const char* name;
        std::u16string text;
        std::string bytes;
    };
    const Case cases[] = {
        {"ASCII", u"abc", "abc"},
        {"empty", u"", ""},
        {"two bytes", u"\u00fc", "\xC3\xBC"},
        {"largest two-byte", u"\u07FF", "\xDF\xBF"},
        {"three bytes", u"\u2014", "\xE2\x80\x94"},
        {"largest BMP", u"\uFFFF", "\xEF\xBF\xBF"},
        {"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"first astral", u"\U00010000", "\xF0\x90\x80\x80"},
        {"last code point", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        {"lone high at the end", Units({u'a', 0xD83D}), "a\xEF\xBF\xBD"},
        {"lone low", Units({0xDE00, u'b'}), "\xEF\xBF\xBD" "b"},
        {"high before a non-surrogate", Units({0xD83D, u'A'}), "\xEF\xBF\xBD" "A"},
        {"pair in reverse order", Units({0xDE00, 0xD83D}), "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"two highs then a low", Units({0xD83D, 0xD83D, 0xDE00}), "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {"zero unit kept", Units({u'a', 0, u'b'}), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::Utf16ToUtf8(c.text), c.bytes);
    }
}

TEST(Utf8ToUtf16Test, DecodesAndReplacesEachBadSubpart) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"ASCII", "abc", u"abc"},
        {"mixed", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x94 \xF0\x9F\x98\x80", u"Gr\u00fc\u00dfe \u2014 \U0001F600"},
        {"last code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"overlong two-byte zero", "\xC0\x80", u"\uFFFD\uFFFD"},
        {"overlong two-byte slash", "\xC1\xAF", u"\uFFFD\uFFFD"},
        {"overlong three-byte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"overlong four-byte", "\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"lead byte F5", "\xF5\x80", u"\uFFFD\uFFFD"},
        {"lead byte FF", "\xFF" "a", u"\uFFFDa"},
        {"lone continuation", "a\x80" "b", u"a\uFFFDb"},
        {"truncated two-byte at the end", "a\xC3", u"a\uFFFD"},
        {"truncated three-byte at the end", "\xE2\x82", u"\uFFFD"},
        {"truncated four-byte at the end", "\xF0\x9F\x98", u"\uFFFD"},
        {"truncated three-byte before ASCII", "\xE2\x82" "A", u"\uFFFDA"},
        {"truncated before another lead", "\xE2\x82\xE2\x82\xAC", u"\uFFFD\u20AC"},
        {"zero byte kept", std::string("a\0b", 3), Units({u'a', 0, u'b'})},
        {"empty", "", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::Utf8ToUtf16(c.bytes), c.text);
    }
}

TEST(Utf8ToUtf16Test, EveryScalarValueRoundTrips) {
    std::u16string all;
    for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        if (cp < 0x10000) {
            all.push_back(static_cast<char16_t>(cp));
        } else {
            all.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            all.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
    }
    const std::string bytes = core::Utf16ToUtf8(all);
    EXPECT_TRUE(core::Utf8ToUtf16(bytes) == all);
    EXPECT_EQ(fake::ToUtf8(all), bytes) << "agrees with the simulated machine's converter";
}

TEST(Utf8ToUtf16Test, EveryTwoByteSequenceDecodesWithoutSurprise) {
    // Each byte pair gives one character (valid pair), or one or two
    // replacement characters, never more characters than bytes.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string bytes{static_cast<char>(a), static_cast<char>(b)};
            const std::u16string text = core::Utf8ToUtf16(bytes);
            ASSERT_GE(text.size(), 1u);
            ASSERT_LE(text.size(), 2u);
        }
    }
}

// ---- Case-insensitive comparison ------------------------------------------

TEST(EqualsIgnoreCaseTest, FoldsLettersOnly) {
    struct Case {
        std::u16string_view a;
        std::u16string_view b;
        bool equal;
    };
    const Case cases[] = {
        {u"", u"", true},
        {u"abc", u"ABC", true},
        {u"C:\\Program Files\\Duskveil\\Duskveil.exe", u"c:\\PROGRAM FILES\\duskveil\\DUSKVEIL.EXE", true},
        {u"C:\\a.exe", u"C:\\a.exe ", false},
        {u"C:\\a.exe", u"C:\\b.exe", false},
        {u"abc", u"ab", false},
        {u"", u"a", false},
        {u"@", u"`", false},     // one case bit apart, not letters
        {u"[", u"{", false},
        {u"^", u"~", false},
        {u"\u00C9t\u00E9", u"\u00E9T\u00C9", true},  // Latin-1 accented letters
        {u"\u00D7", u"\u00F7", false},              // multiplication and division signs
        {u"\u00DF", u"SS", false},                  // no expansion
        {u"\u0391\u03A9", u"\u03B1\u03C9", true},    // Greek
        {u"\u0416\u042F", u"\u0436\u044F", true},    // Cyrillic basic range
        {u"\u0401\u040F", u"\u0451\u045F", true},    // Cyrillic Io and Dzhe
        {u"\U0001F600", u"\U0001F600", true},
        {u"\U0001F600", u"\U0001F601", false},
        {u"k", u"\u212A", false},  // the Kelvin sign is not folded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fake::ToUtf8(c.a) + " vs " + fake::ToUtf8(c.b));
        EXPECT_EQ(core::EqualsIgnoreCase(c.a, c.b), c.equal);
        EXPECT_EQ(core::EqualsIgnoreCase(c.b, c.a), c.equal) << "symmetric";
    }
}

}  // namespace
