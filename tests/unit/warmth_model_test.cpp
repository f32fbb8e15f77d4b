#include "color/warmth_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "core/app_state.h"
#include "core/brightness_clamp.h"

namespace {

using color::Preset;
using color::Rgb3;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double MaxComponentDistance(const Rgb3& a, const Rgb3& b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

void ExpectSameGains(const Rgb3& actual, const Rgb3& expected) {
    EXPECT_EQ(actual.r, expected.r);
    EXPECT_EQ(actual.g, expected.g);
    EXPECT_EQ(actual.b, expected.b);
}

TEST(WarmthToGainsTest, EndsAreExactlyNeutralAndPureRed) {
    ExpectSameGains(color::WarmthToGains(0.0), {1.0, 1.0, 1.0});
    ExpectSameGains(color::WarmthToGains(1.0), {1.0, 0.0, 0.0});
}

TEST(WarmthToGainsTest, MatchesPublishedFiguresToFourDecimals) {
    struct Case {
        const char* name;
        double warmth;
        Rgb3 gains;
    };
    const Case cases[] = {
        {"DAY", color::PresetEntry(Preset::Day).warmth, {1.0000, 0.9390, 0.5153}},
        {"EVENING", color::PresetEntry(Preset::Evening).warmth, {1.0000, 0.8185, 0.1865}},
        {"2000 K, start of the red blend", 1.0 - 2000.0 / 6500.0, {1.0000, 0.6571, 0.0194}},
        {"1300 K, inside the red blend", 0.8, {1.0000, 0.4720, 0.0139}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rgb3 g = color::WarmthToGains(c.warmth);
        EXPECT_NEAR(g.r, c.gains.r, 0.00005);
        EXPECT_NEAR(g.g, c.gains.g, 0.00005);
        EXPECT_NEAR(g.b, c.gains.b, 0.00005);
    }
}

// Red never moves; green and blue fall all the way to pure red. The one
// exception is the y formula's change of branch at 2222 K, which lifts blue by
// a hair.
TEST(WarmthToGainsTest, GreenAndBlueFallAcrossAFineSweep) {
    constexpr int kSteps = 100000;
    Rgb3 previous = color::WarmthToGains(0.0);
    int blueRises = 0;
    for (int i = 1; i <= kSteps; ++i) {
        const double w = static_cast<double>(i) / kSteps;
        const double wPrevious = static_cast<double>(i - 1) / kSteps;
        const Rgb3 g = color::WarmthToGains(w);
        SCOPED_TRACE(testing::Message() << "warmth " << w);
        ASSERT_EQ(g.r, 1.0);
        ASSERT_LT(g.g, previous.g);
        const bool straddles2222 = (1.0 - wPrevious) * 6500.0 > 2222.0 && (1.0 - w) * 6500.0 <= 2222.0;
        if (straddles2222) {
            ASSERT_LT(g.b - previous.b, 0.0001);
            if (g.b >= previous.b) ++blueRises;
        } else {
            ASSERT_LT(g.b, previous.b);
        }
        ASSERT_GE(g.g, 0.0);
        ASSERT_GE(g.b, 0.0);
        previous = g;
    }
    EXPECT_EQ(blueRises, 1) << "the sweep should cross the 2222 K branch change once";
}

TEST(WarmthToGainsTest, OutOfRangeWarmthActsAsTheNearestEnd) {
    const Rgb3 neutral = color::WarmthToGains(0.0);
    const Rgb3 red = color::WarmthToGains(1.0);
    for (double w : {-0.001, -1.0, -1e300, -kInf}) {
        SCOPED_TRACE(testing::Message() << "warmth " << w);
        ExpectSameGains(color::WarmthToGains(w), neutral);
    }
    for (double w : {1.001, 2.0, 1e300, kInf}) {
        SCOPED_TRACE(testing::Message() << "warmth " << w);
        ExpectSameGains(color::WarmthToGains(w), red);
    }
}

// A corrupt warmth must reach the screen as no tint at all, never as NaN gains.
TEST(WarmthToGainsTest, NaNWarmthIsNeutral) {
    ExpectSameGains(color::WarmthToGains(kNaN), {1.0, 1.0, 1.0});
    ExpectSameGains(color::WarmthToGains(-kNaN), {1.0, 1.0, 1.0});
}

TEST(WarmthLocusTest, TemperatureIsLimitedToTheFormulaRange) {
    ExpectSameGains(color::KelvinToLinearRgb(1999.0), color::KelvinToLinearRgb(2000.0));
    ExpectSameGains(color::KelvinToLinearRgb(0.0), color::KelvinToLinearRgb(2000.0));
    ExpectSameGains(color::KelvinToLinearRgb(-kInf), color::KelvinToLinearRgb(2000.0));
    ExpectSameGains(color::KelvinToLinearRgb(25001.0), color::KelvinToLinearRgb(25000.0));
    ExpectSameGains(color::KelvinToLinearRgb(kInf), color::KelvinToLinearRgb(25000.0));
    ExpectSameGains(color::KelvinToLinearRgb(kNaN), color::KelvinToLinearRgb(6500.0));
    ExpectSameGains(color::RelativeGains(kNaN), {1.0, 1.0, 1.0});
}

TEST(WarmthLocusTest, ComponentsStayWithinTheirLimits) {
    for (double t = 2000.0; t <= 25000.0; t += 7.0) {
        SCOPED_TRACE(testing::Message() << t << " K");
        const Rgb3 c = color::KelvinToLinearRgb(t);
        for (double v : {c.r, c.g, c.b}) {
            ASSERT_GE(v, 0.0);
            ASSERT_LE(v, 4.0);
        }
        const Rgb3 q = color::RelativeGains(t);
        for (double v : {q.r, q.g, q.b}) {
            ASSERT_GE(v, 0.0);
            ASSERT_LE(v, 1.0);
        }
    }
}

TEST(WarmthLocusTest, ReferenceWhiteDividesToExactlyOneAndWarmerRedIsCapped) {
    ExpectSameGains(color::RelativeGains(6500.0), {1.0, 1.0, 1.0});
    for (double t : {6499.0, 4000.0, 2222.0, 2000.0}) {
        SCOPED_TRACE(testing::Message() << t << " K");
        EXPECT_EQ(color::RelativeGains(t).r, 1.0);
    }
}

// The spline pieces do not meet exactly, so the colour jumps where the branch
// changes. A boundary temperature must land on the piece below it: continuous
// with the colder neighbour, a visible jump away from the warmer one.
TEST(WarmthLocusTest, BranchBoundariesBelongToTheLowerBranch) {
    for (double boundary : {4000.0, 2222.0}) {
        SCOPED_TRACE(testing::Message() << boundary << " K");
        const Rgb3 at = color::KelvinToLinearRgb(boundary);
        const Rgb3 below = color::KelvinToLinearRgb(std::nextafter(boundary, 0.0));
        const Rgb3 above = color::KelvinToLinearRgb(std::nextafter(boundary, kInf));
        EXPECT_LT(MaxComponentDistance(at, below), 1e-9);
        EXPECT_GT(MaxComponentDistance(at, above), 1e-6);
    }
}

TEST(WarmthDisplayKelvinTest, ShowsTheNominalTemperature) {
    struct Case {
        const char* name;
        double warmth;
        int kelvin;
    };
    const Case cases[] = {
        {"neutral", 0.0, 6500},
        {"settings default", 0.385, 3998},
        {"DAY", color::PresetEntry(Preset::Day).warmth, 4000},
        {"EVENING", color::PresetEntry(Preset::Evening).warmth, 2700},
        {"NIGHT", color::PresetEntry(Preset::Night).warmth, 0},
        // 649.99999999999989 before rounding: truncation would show 649.
        {"tooltip example", 0.9, 650},
        // Exactly 812.5: halves go away from zero, not to even.
        {"exact half", 0.875, 813},
        {"below range", -0.5, 6500},
        {"above range", 1.5, 0},
        {"NaN", kNaN, 6500},
        {"-inf", -kInf, 6500},
        {"+inf", kInf, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(color::DisplayKelvin(c.warmth), c.kelvin);
    }
}

TEST(PresetTableTest, EachPresetHasItsValuesAndIsRecognisedAsItself) {
    struct Case {
        Preset preset;
        int kelvin;
        double brightness;
        std::u16string_view label;
    };
    const Case cases[] = {
        {Preset::Day, 4000, 1.0, u"DAY (~4000K)"},
        {Preset::Evening, 2700, 0.85, u"EVENING (~2700K)"},
        {Preset::Night, 0, 0.7, u"NIGHT (0K, pure red)"},
    };
    for (const Case& c : cases) {
        const color::PresetInfo& entry = color::PresetEntry(c.preset);
        SCOPED_TRACE(testing::Message() << "preset " << static_cast<int>(c.preset));
        EXPECT_EQ(entry.preset, c.preset);
        EXPECT_EQ(color::DisplayKelvin(entry.warmth), c.kelvin);
        EXPECT_EQ(entry.brightness, c.brightness);
        EXPECT_TRUE(entry.reportLabel == c.label);
        EXPECT_EQ(color::ActivePreset(entry.warmth), c.preset);
    }
    static_assert(color::ActivePreset(1.0) == Preset::Night);
}

TEST(ActivePresetTest, RecognisesWarmthStrictlyWithinTolerance) {
    const double day = color::PresetEntry(Preset::Day).warmth;
    const double evening = color::PresetEntry(Preset::Evening).warmth;
    struct Case {
        double warmth;
        std::optional<Preset> active;
    };
    const Case cases[] = {
        {0.40, Preset::Day},
        {0.41, std::nullopt},
        {day - 0.0199, Preset::Day},
        {day + 0.0199, Preset::Day},
        {day - 0.0201, std::nullopt},
        {day + 0.0201, std::nullopt},
        {evening + 0.0199, Preset::Evening},
        {evening - 0.0201, std::nullopt},
        {0.981, Preset::Night},
        // |0.98 - 1| is 0.020000000000000018 in doubles: not closer than the tolerance.
        {0.98, std::nullopt},
        {0.0, std::nullopt},
        {0.5, std::nullopt},
        {kNaN, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "warmth " << c.warmth);
        EXPECT_EQ(color::ActivePreset(c.warmth), c.active);
        // The panel lights every button that passes, which is at most the one active preset.
        for (Preset p : {Preset::Day, Preset::Evening, Preset::Night}) {
            EXPECT_EQ(color::IsPresetActive(p, c.warmth), c.active == p) << "preset " << static_cast<int>(p);
        }
    }
}

TEST(ClampBrightnessTest, PureFormLimitsToOneThenRaisesToTheFloor) {
    struct Case {
        double v;
        bool extremeDim;
        double expected;
    };
    const Case cases[] = {
        {0.5, false, 0.5},
        {0.5, true, 0.5},
        {1.0, false, 1.0},
        {1.7, false, 1.0},
        {1.7, true, 1.0},
        {kInf, true, 1.0},
        {0.1, false, 0.1},
        {0.09, false, 0.1},
        {0.05, true, 0.05},
        {0.0, false, 0.1},
        {0.0, true, 0.0},
        {-0.3, false, 0.1},
        {-0.3, true, 0.0},
        {-kInf, true, 0.0},
        // With extreme dimming the floor is black; a corrupt value must not black out the screen.
        {kNaN, false, 1.0},
        {kNaN, true, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "v " << c.v << (c.extremeDim ? " with" : " without") << " extreme dim");
        EXPECT_EQ(core::ClampBrightnessToFloor(c.v, c.extremeDim), c.expected);
    }
}

class ClampBrightnessStateTest : public testing::Test {
protected:
    void SetUp() override { core::ResetState(); }
    void TearDown() override { core::ResetState(); }
};

TEST_F(ClampBrightnessStateTest, FloorFollowsAllowExtremeDim) {
    core::State().allowExtremeDim = false;
    EXPECT_EQ(core::ClampBrightness(0.0), 0.1);
    EXPECT_EQ(core::ClampBrightness(2.0), 1.0);
    core::State().allowExtremeDim = true;
    EXPECT_EQ(core::ClampBrightness(0.0), 0.0);
    EXPECT_EQ(core::ClampBrightness(-1.0), 0.0);
    EXPECT_EQ(core::ClampBrightness(0.04), 0.04);
    EXPECT_EQ(core::ClampBrightness(kNaN), 1.0);
}

}  // namespace
