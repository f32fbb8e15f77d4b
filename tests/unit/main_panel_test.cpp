// The main page: every element's rectangles, colours, texts and fonts in the
// states that change them.
#include <cmath>

#include "brightness/pwm_safe_controller.h"
#include "paint_test_support.h"
#include "ui/main_panel.h"

namespace {

using fake::DrawKind;
using painttest::kCentred;
using painttest::kLeftMiddle;
using painttest::kRightMiddle;
using painttest::PaintTest;

class MainPanelTest : public PaintTest {};

constexpr os::ColorRef kRed = os::Rgb(255, 0, 0);
constexpr os::ColorRef kWhite = os::Rgb(255, 255, 255);
constexpr os::ColorRef kGrey102 = os::Rgb(102, 102, 102);
constexpr os::ColorRef kAmber = os::Rgb(255, 210, 0);

TEST_F(MainPanelTest, HeaderBandTitleAndGear) {
    Paint();
    EXPECT_EQ(Find(DrawKind::FillRect, {0, 0, 320, 56}).color, os::Rgb(25, 25, 25));
    ExpectText(FindText(u"DUSKVEIL"), {22, 20, 180, 40}, kGrey102, core::State().fontTitle, os::DT_SINGLELINE);
    ExpectText(FindText(u"\uE713"), {280, 17, 304, 41}, kGrey102, core::State().fontIcons, kCentred);
}

// One slider column, looked up by its centre.
struct SliderCase {
    const char* name;
    std::int32_t c;
    double value;
    bool enabled;
    std::int32_t off;
    os::ColorRef fill;
    os::ColorRef grip;
    os::ColorRef text;
    os::ColorRef boxPen;
    std::int32_t boxLeft, boxRight;
    const char16_t* caption;
};

TEST_F(MainPanelTest, SlidersInEveryState) {
    const SliderCase cases[] = {
        {"warmth on", 80, 0.5, true, 99, kRed, kRed, kRed, os::Rgb(160, 0, 0), 38, 122, u"WARMTH"},
        {"warmth off", 80, 0.5, false, 99, os::Rgb(40, 40, 40), os::Rgb(80, 80, 80), kRed, os::Rgb(160, 0, 0), 38,
         122, u"WARMTH"},
        {"brightness on", 240, 0.85, true, 168, kWhite, kWhite, kWhite, os::Rgb(55, 55, 55), 208, 272, u"BRIGHTNESS"},
        {"brightness off", 240, 0.29, false, 57, os::Rgb(40, 40, 40), os::Rgb(80, 80, 80), kWhite,
         os::Rgb(55, 55, 55), 208, 272, u"BRIGHTNESS"},
        {"warmth full", 80, 1.0, true, 198, kRed, kRed, kRed, os::Rgb(160, 0, 0), 38, 122, u"WARMTH"},
    };
    // The greys of the thumb's 28 rows, top to bottom.
    const int greys[28] = {89, 85, 81, 77, 73, 69, 65, 61, 57, 55, 54, 53, 52, 51,
                           51, 50, 49, 48, 47, 46, 46, 49, 51, 53, 55, 57, 59, 61};
    for (const SliderCase& k : cases) {
        SCOPED_TRACE(k.name);
        core::AppState& s = core::State();
        s.filter.enabled = k.enabled;
        (k.c == 80 ? s.filter.warmth : s.filter.brightness) = k.value;
        Paint();
        const std::int32_t c = k.c;

        const fake::DrawCall& outer = Find(DrawKind::RoundRect, {c - 7, 102, c + 7, 310});
        EXPECT_EQ(outer.cornerWidth, 4);
        EXPECT_EQ(outer.brush.color, 0u);
        EXPECT_FALSE(outer.brush.hollow);
        EXPECT_EQ(outer.pen.width, 2);
        EXPECT_EQ(outer.pen.color, 0u);
        const fake::DrawCall& inner = Find(DrawKind::RoundRect, {c - 4, 107, c + 4, 305});
        EXPECT_EQ(inner.cornerWidth, 2);
        EXPECT_EQ(inner.brush.color, os::Rgb(30, 30, 30));
        EXPECT_TRUE(inner.pen.null);

        const int ticks[11] = {0, 19, 39, 59, 79, 99, 118, 138, 158, 178, 198};
        for (int i = 0; i <= 10; ++i) {
            const bool major = i % 5 == 0;
            const std::int32_t t = ticks[i], len = major ? 20 : 10, top = major ? 304 - t : 305 - t;
            const os::ColorRef grey = major ? os::Rgb(100, 100, 100) : os::Rgb(40, 40, 40);
            EXPECT_EQ(Find(DrawKind::FillRect, {c - 45, top, c - 45 + len, 306 - t}).color, grey) << "tick " << i;
            EXPECT_EQ(Find(DrawKind::FillRect, {c + 45 - len, top, c + 45, 306 - t}).color, grey) << "tick " << i;
        }

        EXPECT_EQ(Find(DrawKind::FillRect, {c - 4, 305 - k.off, c + 4, 305}).color, k.fill);

        // The thumb: 28 rows inside a rounded clip, then the grip, then the outline.
        const os::Rect thumb{c - 26, 291 - k.off, c + 26, 319 - k.off};
        for (int row = 0; row < 28; ++row) {
            const fake::DrawCall& r =
                Find(DrawKind::FillRect, {thumb.left, thumb.top + row, thumb.right, thumb.top + row + 1});
            const auto g = static_cast<std::uint8_t>(greys[row]);
            EXPECT_EQ(r.color, os::Rgb(g, g, g)) << "row " << row;
            EXPECT_TRUE(r.clipped);
            EXPECT_TRUE(r.clip.rounded);
            EXPECT_TRUE(painttest::operator==(r.clip.rect, {thumb.left, thumb.top, thumb.right + 1, thumb.bottom + 1}));
            EXPECT_EQ(r.clip.ellipseWidth, 8);
        }
        const fake::DrawCall& grip = Find(DrawKind::FillRect, {c - 12, 304 - k.off, c + 12, 307 - k.off});
        EXPECT_EQ(grip.color, k.grip);
        EXPECT_TRUE(grip.clipped);
        const fake::DrawCall& outline = Find(DrawKind::RoundRect, thumb);
        EXPECT_FALSE(outline.clipped);
        EXPECT_EQ(outline.cornerWidth, 8);
        EXPECT_TRUE(outline.brush.hollow);
        EXPECT_EQ(outline.pen.color, os::Rgb(60, 60, 60));

        ExpectText(FindText(k.caption), {c - 70, 65, c + 70, 87}, k.text, s.fontSliderLabel, kCentred);

        const os::Rect box{k.boxLeft, 330, k.boxRight, 354};
        const fake::DrawCall& frame = Find(DrawKind::RoundRect, box);
        EXPECT_EQ(frame.cornerWidth, 8);
        EXPECT_EQ(frame.brush.color, 0u);
        EXPECT_EQ(frame.pen.color, k.boxPen);
        const fake::DrawCall& readout = Find(DrawKind::Text, box);
        EXPECT_EQ(readout.color, k.text);
        EXPECT_EQ(readout.font, s.fontMono);
        EXPECT_EQ(readout.mode, kCentred);
    }
}

TEST_F(MainPanelTest, ValueZeroLeavesTheFillEmptyAndPutsTheThumbAtTheBottom) {
    core::State().filter.warmth = 0.0;
    Paint();
    for (const fake::DrawCall& c : Calls(DrawKind::FillRect))
        EXPECT_FALSE(c.rect.left == 76 && c.rect.right == 84 && c.rect.bottom == 305) << "a warmth fill was drawn";
    EXPECT_TRUE(Has(DrawKind::RoundRect, {54, 291, 106, 319}));  // centre y = 305
}

TEST_F(MainPanelTest, Readouts) {
    struct Case {
        double warmth;
        double brightness;
        const char16_t* kelvin;
        const char16_t* percent;
    };
    const Case cases[] = {
        {1.0, 0.29, u"0K", u"28%"},          {0.0, 0.85, u"6,500K", u"85%"},
        {0.9, 1.0, u"650K", u"100%"},        {0.5846153846153845, 0.1, u"2,700K", u"10%"},
        {0.3846153846153846, 0.0, u"4,000K", u"0%"},
    };
    for (const Case& k : cases) {
        core::State().filter.warmth = k.warmth;
        core::State().filter.brightness = k.brightness;
        Paint();
        const fake::DrawCall& kelvin = Find(DrawKind::Text, {38, 330, 122, 354});
        EXPECT_EQ(kelvin.text, k.kelvin) << k.warmth;
        const fake::DrawCall& percent = Find(DrawKind::Text, {208, 330, 272, 354});
        EXPECT_EQ(percent.text, k.percent) << k.brightness;
    }
}

TEST_F(MainPanelTest, ValuesOutsideTheirRangeKeepTheThumbOnItsTrack) {
    core::State().filter.warmth = std::nan("");
    core::State().filter.brightness = 1.5;
    Paint();
    EXPECT_TRUE(Has(DrawKind::RoundRect, {54, 291, 106, 319}));  // NaN at the bottom
    EXPECT_TRUE(Has(DrawKind::RoundRect, {214, 93, 266, 121}));  // above 1 at the top
    EXPECT_EQ(Find(DrawKind::Text, {208, 330, 272, 354}).text, u"100%");
}

TEST_F(MainPanelTest, DividerAndLowerPanel) {
    Paint();
    const fake::DrawCall& divider = Find(DrawKind::Line, {160, 117, 160, 295});
    EXPECT_EQ(divider.pen.width, 2);
    EXPECT_EQ(divider.color, os::Rgb(28, 28, 28));
    EXPECT_EQ(Find(DrawKind::FillRect, {0, 374, 320, 540}).color, os::Rgb(26, 26, 26));
    const fake::DrawCall& rule = Find(DrawKind::Line, {0, 374, 320, 374});
    EXPECT_EQ(rule.pen.width, 1);
    EXPECT_EQ(rule.color, 0u);
}

// ---- the status strip ----

void ShowBanner(bool expanded) {
    core::AppState& s = core::State();
    s.useLegacyGamma = true;
    s.rampRejected = true;
    s.gammaRangeExpanded = expanded;
}

TEST_F(MainPanelTest, GammaBannerTakesTheStripEvenWithPwmSafeModeOn) {
    for (const bool expanded : {false, true}) {
        ShowBanner(expanded);
        core::State().pwmSafe.modeOn = true;
        core::State().pwmSafe.available = true;
        Paint();
        const char16_t* want = expanded ? u"\u26A0 FIX APPLIED. RESTART YOUR COMPUTER"
                                        : u"\u26A0 COLORS BLOCKED BY WINDOWS. CLICK TO FIX";
        ExpectText(FindText(want), {22, 385, 298, 405}, kRed, core::State().fontSmall,
                   os::DT_CENTER | os::DT_SINGLELINE);
        EXPECT_EQ(FindText(u"PWM-SAFE MODE"), nullptr);
        EXPECT_FALSE(Has(DrawKind::GradientFill, {24, 384, 296, 418}));
    }
}

TEST_F(MainPanelTest, AnExhaustedFixGivesTheStripBack) {
    ShowBanner(true);
    core::State().gammaFixEpoch = 1;  // confirmed long before this boot
    Paint();
    EXPECT_EQ(FindText(u"\u26A0 FIX APPLIED. RESTART YOUR COMPUTER"), nullptr);
    EXPECT_NE(FindText(u"\u26A0 FOR LOWEST FLICKER, KEEP DISPLAY BRIGHTNESS AT 100%"), nullptr);
    EXPECT_TRUE(core::State().gammaFixDemoted);
}

TEST_F(MainPanelTest, FlickerHintIsAmberBelowNinetyPercent) {
    const struct {
        double brightness;
        os::ColorRef color;
    } cases[] = {{0.89, kAmber}, {0.1, kAmber}, {0.9, os::Rgb(30, 30, 30)}, {1.0, os::Rgb(30, 30, 30)}};
    for (const auto& k : cases) {
        core::State().filter.brightness = k.brightness;
        Paint();
        const fake::DrawCall* hint = FindText(u"\u26A0 FOR LOWEST FLICKER, KEEP DISPLAY BRIGHTNESS AT 100%");
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->color, k.color) << k.brightness;
        EXPECT_TRUE(painttest::operator==(hint->rect, {22, 385, 298, 405}));
        // Wider than its box in fontSmall's 12 units.
        ExpectShrunkToFit(hint, core::State().fontSmall);
        EXPECT_EQ(hint->mode, os::DT_CENTER | os::DT_SINGLELINE);
        EXPECT_EQ(FindText(u"PWM-SAFE MODE"), nullptr);
    }
}

struct RowCase {
    const char* name;
    bool modeOn, available, locked;
    std::uint32_t targets, atFull;
    os::ColorRef status, top, bottom;
};

TEST_F(MainPanelTest, PwmSafeRowInEveryControllerState) {
    const os::ColorRef amberTop = os::Rgb(28, 24, 12), amberBottom = os::Rgb(18, 15, 8);
    const RowCase cases[] = {
        {"on and locked", true, true, true, 1, 1, os::Rgb(0, 214, 124), os::Rgb(18, 32, 22), os::Rgb(10, 20, 14)},
        {"on, not locked", true, true, false, 2, 1, kAmber, amberTop, amberBottom},
        {"on, no display yet", true, false, false, 0, 0, kAmber, amberTop, amberBottom},
        {"off, one below 100 %", false, true, false, 2, 1, kAmber, amberTop, amberBottom},
        {"off, all at 100 %", false, true, false, 2, 2, os::Rgb(110, 110, 110), os::Rgb(22, 22, 22),
         os::Rgb(12, 12, 12)},
        // The comparison is signed: a count past 2^31 reads as negative.
        {"off, counts compared signed", false, true, false, 0x80000000u, 1, os::Rgb(110, 110, 110),
         os::Rgb(22, 22, 22), os::Rgb(12, 12, 12)},
    };
    for (const RowCase& k : cases) {
        SCOPED_TRACE(k.name);
        core::PwmSafeController& c = core::State().pwmSafe;
        c.modeOn = k.modeOn;
        c.available = k.available;
        c.locked = k.locked;
        c.targetCount = k.targets;
        c.atFullCount = k.atFull;
        Paint();
        const fake::DrawCall& body = Find(DrawKind::GradientFill, {24, 384, 296, 418});
        EXPECT_EQ(body.color, k.top);
        EXPECT_EQ(body.color2, k.bottom);
        EXPECT_TRUE(body.clip.rounded);
        EXPECT_EQ(body.clip.ellipseWidth, 16);
        const fake::DrawCall& bevelTop = Find(DrawKind::Line, {32, 385, 288, 385});
        EXPECT_EQ(bevelTop.color, k.modeOn ? os::Rgb(120, 120, 120) : os::Rgb(80, 80, 80));
        EXPECT_EQ(Find(DrawKind::Line, {32, 416, 288, 416}).color, 0u);
        const fake::DrawCall& outline = Find(DrawKind::RoundRect, {24, 384, 296, 418});
        EXPECT_EQ(outline.cornerWidth, 16);
        EXPECT_TRUE(outline.brush.hollow);
        EXPECT_EQ(outline.pen.color, k.status);

        const fake::DrawCall& title = Find(DrawKind::Text, {36, 387, 226, 402});
        EXPECT_EQ(title.text, u"PWM-SAFE MODE");
        EXPECT_EQ(title.color, kWhite);
        EXPECT_EQ(title.font, core::State().fontRow);
        EXPECT_EQ(title.mode, kLeftMiddle);
        const fake::DrawCall& status = Find(DrawKind::Text, {36, 400, 226, 414});
        EXPECT_EQ(status.text, brightness::LockStatusLabel());
        EXPECT_EQ(status.color, k.status);
        EXPECT_EQ(status.font, core::State().fontSmall);
        EXPECT_EQ(status.mode, kLeftMiddle);
        const fake::DrawCall& value = Find(DrawKind::Text, {234, 384, 284, 418});
        EXPECT_EQ(value.text, k.modeOn ? u"ON" : u"OFF");
        EXPECT_EQ(value.color, k.modeOn ? kWhite : kGrey102);
        EXPECT_EQ(value.font, core::State().fontRow);
        EXPECT_EQ(value.mode, kRightMiddle);
        EXPECT_EQ(FindText(u"\u26A0 FOR LOWEST FLICKER, KEEP DISPLAY BRIGHTNESS AT 100%"), nullptr);
    }
}

// ---- presets and VEIL ----

TEST_F(MainPanelTest, PresetsLightByWarmthAlone) {
    struct Case {
        double warmth;
        double brightness;
        bool day, evening, night;
    };
    const Case cases[] = {
        {0.3846153846153846, 0.3, true, false, false},   {0.5846153846153845 + 0.019, 1.0, false, true, false},
        {0.5846153846153845 - 0.0201, 0.85, false, false, false}, {1.0, 0.2, false, false, true},
        {0.0, 1.0, false, false, false},
    };
    const struct {
        os::Rect r;
        const char16_t* caption;
    } buttons[] = {{{30, 429, 110, 465}, u"DAY"}, {{120, 429, 200, 465}, u"EVENING"}, {{210, 429, 290, 465}, u"NIGHT"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.warmth);
        core::State().filter.warmth = k.warmth;
        core::State().filter.brightness = k.brightness;
        Paint();
        const bool active[3] = {k.day, k.evening, k.night};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(fake::ToUtf8(buttons[i].caption));
            const os::Rect r = buttons[i].r;
            const bool a = active[i];
            const fake::DrawCall& glow = Find(DrawKind::RoundRect, {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1});
            EXPECT_EQ(glow.cornerWidth, 22);
            EXPECT_TRUE(glow.brush.hollow);
            EXPECT_EQ(glow.pen.color, a ? os::Rgb(70, 70, 70) : os::Rgb(34, 34, 34));
            const fake::DrawCall& body = Find(DrawKind::GradientFill, r);
            EXPECT_EQ(body.color, a ? os::Rgb(70, 70, 70) : os::Rgb(45, 45, 45));
            EXPECT_EQ(body.color2, a ? os::Rgb(40, 40, 40) : os::Rgb(22, 22, 22));
            EXPECT_EQ(body.clip.ellipseWidth, 20);
            const fake::DrawCall& border = Find(DrawKind::RoundRect, r);
            EXPECT_EQ(border.cornerWidth, 20);
            EXPECT_EQ(border.pen.color, a ? os::Rgb(110, 110, 110) : os::Rgb(55, 55, 55));
            ExpectText(FindText(buttons[i].caption), r, a ? kWhite : kGrey102, core::State().fontPreset, kCentred);
        }
    }
}

TEST_F(MainPanelTest, VeilButtonOnAndOff) {
    fake::SetTextUnitsPerCharacter(9);  // "VEIL" measures 36
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        core::State().filter.enabled = on;
        Paint();
        const fake::DrawCall& glow = Find(DrawKind::RoundRect, {23, 478, 297, 528});
        EXPECT_EQ(glow.cornerWidth, 22);
        EXPECT_TRUE(glow.brush.hollow);
        EXPECT_EQ(glow.pen.color, on ? os::Rgb(120, 0, 0) : os::Rgb(34, 34, 34));
        const fake::DrawCall& body = Find(DrawKind::GradientFill, {24, 479, 296, 527});
        EXPECT_EQ(body.color, on ? os::Rgb(204, 0, 0) : os::Rgb(38, 38, 38));
        EXPECT_EQ(body.color2, on ? os::Rgb(153, 0, 0) : os::Rgb(26, 26, 26));
        const fake::DrawCall& border = Find(DrawKind::RoundRect, {24, 479, 296, 527});
        EXPECT_EQ(border.cornerWidth, 20);
        EXPECT_EQ(border.pen.color, on ? os::Rgb(80, 0, 0) : os::Rgb(45, 45, 45));

        // s = (272 - 30 - 36) / 2 = 103
        const auto icons = Calls(DrawKind::Icon);
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_TRUE(painttest::operator==(icons[0].rect, {127, 492, 149, 514}));
        EXPECT_EQ(icons[0].icon, core::State().veilIcon);
        EXPECT_EQ(icons[0].mode, os::DI_NORMAL);
        ExpectText(FindText(u"VEIL"), {157, 479, 199, 527}, kWhite, core::State().fontVeil, kLeftMiddle);
    }
}

TEST_F(MainPanelTest, WithoutItsIconVeilIsCentredAlone) {
    os::DestroyIcon(core::State().veilIcon);
    core::State().veilIcon = {};
    fake::SetTextUnitsPerCharacter(9);
    Paint();
    EXPECT_TRUE(Calls(DrawKind::Icon).empty());
    // s = (272 - 0 - 36) / 2 = 118
    EXPECT_TRUE(painttest::operator==(FindText(u"VEIL")->rect, {142, 479, 184, 527}));
}

TEST_F(MainPanelTest, AFailedMeasureCountsAsZeroWidthAndAnOddGapIsTruncated) {
    fake::SetTextUnitsPerCharacter(9);
    fake::FailTextExtent();
    Paint();  // w = 0: s = 121
    EXPECT_EQ(Calls(DrawKind::Icon)[0].rect.left, 145);
    EXPECT_TRUE(painttest::operator==(FindText(u"VEIL")->rect, {175, 479, 181, 527}));
    // A failed measure is not remembered: the next paint measures again.
    fake::FailTextExtent(false);
    fake::SetTextUnitsPerCharacter(8);  // 32: s = (272 - 30 - 32) / 2 = 105
    Paint();
    EXPECT_EQ(Calls(DrawKind::Icon)[0].rect.left, 129);
}

// ---- missing fonts ----

TEST_F(MainPanelTest, MissingFontsFallBackWhereTheyHaveAFallback) {
    DropFont(&core::AppState::fontSliderLabel);
    DropFont(&core::AppState::fontPreset);
    DropFont(&core::AppState::fontIcons);
    Paint();
    const core::AppState& s = core::State();
    EXPECT_EQ(FindText(u"WARMTH")->font, s.fontSmall);
    EXPECT_EQ(FindText(u"BRIGHTNESS")->font, s.fontSmall);
    EXPECT_EQ(FindText(u"DAY")->font, s.fontRow);
    EXPECT_EQ(FindText(u"NIGHT")->font, s.fontRow);
    EXPECT_EQ(FindText(u"\uE713")->font, s.fontRow);
}

TEST_F(MainPanelTest, MissingFontsWithoutAFallbackDrawInTheDefaultFont) {
    DropFont(&core::AppState::fontTitle);
    DropFont(&core::AppState::fontVeil);
    DropFont(&core::AppState::fontMono);
    Paint();
    EXPECT_FALSE(FindText(u"DUSKVEIL")->font);
    EXPECT_FALSE(FindText(u"VEIL")->font);
    EXPECT_FALSE(Find(DrawKind::Text, {38, 330, 122, 354}).font);
    EXPECT_EQ(FindText(u"WARMTH")->font, core::State().fontSliderLabel) << "the others keep theirs";
}

TEST_F(MainPanelTest, NoFontsAtAllStillPaintsEveryText) {
    for (auto slot : {&core::AppState::fontTitle, &core::AppState::fontSliderLabel, &core::AppState::fontSmall,
                      &core::AppState::fontMono, &core::AppState::fontRow, &core::AppState::fontPreset,
                      &core::AppState::fontVeil, &core::AppState::fontIcons})
        DropFont(slot);
    Paint();
    const auto texts = Calls(DrawKind::Text);
    EXPECT_EQ(texts.size(), 11u);  // title, gear, 2 captions, 2 readouts, the hint, 3 presets, VEIL
    for (const fake::DrawCall& t : texts) EXPECT_FALSE(t.font);
}

}  // namespace
