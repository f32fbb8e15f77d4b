// The veil level's blend, and that the matrix, the legacy ramp and the cursor
// tint all show the same blended setting.
#include "color/screen_setting.h"

#include <gtest/gtest.h>

#include "color/cursor_tint.h"
#include "color/legacy_ramp.h"
#include "color/magnification_backend.h"
#include "colour_test_support.h"
#include "fake_os/fake_colour.h"

namespace {

using colourtest::ColourTest;

TEST(ScreenSettingTest, LevelOneIsExactlyTheUsersSettingAndLevelZeroExactlyNeutral) {
    for (const double w : {0.0, 0.3846153846153846, 0.5846153846153845, 0.8, 1.0}) {
        for (const double b : {0.0, 0.05, 0.1, 0.29, 0.7, 0.857, 1.0}) {
            const color::ScreenSetting full = color::BlendedSetting(w, b, 1.0);
            EXPECT_EQ(full.warmth, w);
            EXPECT_EQ(full.brightness, b) << b;
            EXPECT_TRUE(color::FilterMatrix(full.warmth, full.brightness) == color::FilterMatrix(w, b));
            const color::ScreenSetting none = color::BlendedSetting(w, b, 0.0);
            EXPECT_TRUE(color::FilterMatrix(none.warmth, none.brightness) == color::IdentityMatrix());
        }
    }
    const color::ScreenSetting half = color::BlendedSetting(0.8, 0.6, 0.5);
    EXPECT_DOUBLE_EQ(half.warmth, 0.4);
    EXPECT_DOUBLE_EQ(half.brightness, 0.8);
}

class BlendedBackendsTest : public ColourTest {};

TEST_F(BlendedBackendsTest, MatrixRampAndCursorTintShowTheSameBlendedSetting) {
    color::InitMagnification();
    FilterOn(0.8, 0.6);
    core::State().filter.level = 0.25;
    const color::ScreenSetting shown = color::BlendedSetting(0.8, 0.6, 0.25);
    color::ApplyFilter();
    EXPECT_TRUE(fake::ScreenColorEffect() == color::FilterMatrix(shown.warmth, shown.brightness));
    EXPECT_DOUBLE_EQ(core::State().lastTintWarmth, shown.warmth);
    EXPECT_DOUBLE_EQ(core::State().lastTintBrightness, shown.brightness);

    color::ToggleLegacyMode();
    ASSERT_TRUE(core::State().useLegacyGamma);
    EXPECT_TRUE(fake::ScreenGammaRamp() == color::BuildGammaRamp(color::ChannelFactors(shown)));

    // A step of the fade smaller than the tint's threshold leaves the cursors;
    // the next one that moves the shown warmth by 0.002 rebuilds them.
    const int builds = fake::CreateIconIndirectCalls();
    core::State().filter.level = 0.25 + 0.001 / 0.8;
    color::ApplyFilter();
    EXPECT_EQ(fake::CreateIconIndirectCalls(), builds);
    core::State().filter.level = 0.25 + 0.0025 / 0.8;
    color::ApplyFilter();
    EXPECT_GT(fake::CreateIconIndirectCalls(), builds);
}

}  // namespace
