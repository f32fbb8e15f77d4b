#include "color/cursor_tint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "colour_test_support.h"
#include "core/app_state.h"
#include "fake_os/fake_colour.h"
#include "fake_os/fake_draw.h"
#include "fake_os/fake_os.h"

namespace {

using colourtest::ColourTest;
using fake::CursorImage;

constexpr std::uint32_t kArrow = 32512;
constexpr std::uint32_t kMonochrome = 32641;

std::size_t ColourCursorCount() { return color::kStandardCursorIds.size() - 1; }

class CursorTintTest : public ColourTest {
protected:
    static void Tint(double warmth, double brightness) {
        FilterOn(warmth, brightness);
        color::TintCursors();
    }
    static std::size_t Replaced() {
        std::size_t n = 0;
        for (std::uint32_t id : color::kStandardCursorIds) n += fake::ReplacedSystemCursor(id).has_value() ? 1 : 0;
        return n;
    }
    static std::uint8_t Channel(std::uint32_t pixel, int shift) { return static_cast<std::uint8_t>(pixel >> shift); }
};

TEST_F(CursorTintTest, NeutralFilterReplacesEveryColourCursorWithAnIdenticalCopy) {
    Tint(0.0, 1.0);
    const core::AppState& s = core::State();
    EXPECT_TRUE(s.cursorsTinted);
    EXPECT_TRUE(s.baseCursorsCaptured);
    EXPECT_EQ(s.lastTintWarmth, 0.0);
    EXPECT_EQ(s.lastTintBrightness, 1.0);
    EXPECT_EQ(Replaced(), ColourCursorCount());
    EXPECT_FALSE(fake::ReplacedSystemCursor(kMonochrome).has_value()) << "monochrome cursors stay the user's";
    for (std::uint32_t id : color::kStandardCursorIds) {
        if (id == kMonochrome) continue;
        SCOPED_TRACE(id);
        const CursorImage original = fake::DefaultCursorImage(id);
        const CursorImage tinted = *fake::ReplacedSystemCursor(id);
        // Semi-transparent edge pixels too: the premultiplied drawing is undone.
        EXPECT_EQ(tinted.pixels, original.pixels);
        EXPECT_EQ(tinted.mask, original.mask);
        EXPECT_EQ(tinted.hotspotX, original.hotspotX);
        EXPECT_EQ(tinted.hotspotY, original.hotspotY);
        EXPECT_TRUE(tinted.hasColor);
    }
}

TEST_F(CursorTintTest, PureRedMakesWhiteIntoDimmedRedAndKeepsTransparencyAndHotSpot) {
    Tint(1.0, 0.6);
    const CursorImage original = fake::DefaultCursorImage(kArrow);
    const CursorImage tinted = *fake::ReplacedSystemCursor(kArrow);
    int white = 0, clear = 0, edge = 0;
    for (std::int32_t y = 0; y < original.height; ++y) {
        for (std::int32_t x = 0; x < original.width; ++x) {
            const std::uint32_t before = original.Pixel(x, y), after = tinted.Pixel(x, y);
            if (before == 0xFFFFFFFFu) {
                ++white;
                EXPECT_EQ(after, 0xFF990000u) << x << "," << y;  // 255 x 0.6 = 153
            } else if (before == 0) {
                ++clear;
                EXPECT_EQ(after, 0u);
                EXPECT_TRUE(tinted.MaskBit(x, y));
            } else if ((before >> 24) != 0xFF) {
                ++edge;
                EXPECT_EQ(after >> 24, before >> 24) << "alpha unchanged";
                EXPECT_EQ(Channel(after, 16), static_cast<std::uint8_t>(Channel(before, 16) * 0.6 + 0.5));
                EXPECT_EQ(Channel(after, 8), 0);
                EXPECT_EQ(Channel(after, 0), 0);
            }
        }
    }
    EXPECT_GT(white, 0);
    EXPECT_GT(clear, 0);
    EXPECT_GT(edge, 0);
    EXPECT_EQ(tinted.hotspotX, 3u);
    EXPECT_EQ(tinted.hotspotY, 5u);
}

TEST_F(CursorTintTest, SmallMovesAreSkippedAndAReappliedFilterAlwaysRebuilds) {
    Tint(0.5, 0.8);
    const std::size_t calls = fake::SetSystemCursorCalls().size();
    Tint(0.5019, 0.8);
    Tint(0.5, 0.7981);
    EXPECT_EQ(fake::SetSystemCursorCalls().size(), calls);
    Tint(0.502, 0.8);
    EXPECT_EQ(fake::SetSystemCursorCalls().size(), calls + ColourCursorCount());

    color::RestoreCursors();
    EXPECT_EQ(core::State().lastTintWarmth, -1.0);
    EXPECT_EQ(Replaced(), 0u);
    Tint(0.502, 0.8);
    EXPECT_EQ(fake::SetSystemCursorCalls().size(), calls + 2 * ColourCursorCount());
}

TEST_F(CursorTintTest, ARetintReusesTheCapturedPixelsAndMatchesAFreshBuild) {
    Tint(0.3, 0.9);
    for (double warmth : {0.45, 0.8, 1.0}) {
        SCOPED_TRACE(warmth);
        const int draws = fake::DrawIconExCalls();
        const int creations = fake::CreateIconIndirectCalls();
        Tint(warmth, 0.65);
        EXPECT_EQ(fake::DrawIconExCalls(), draws) << "no drawing after the capture";
        EXPECT_EQ(fake::CreateIconIndirectCalls() - creations, static_cast<int>(ColourCursorCount()));
        for (std::size_t i = 0; i < color::kStandardCursorIds.size(); ++i) {
            const std::uint32_t id = color::kStandardCursorIds[i];
            if (id == kMonochrome) continue;
            const os::CursorHandle fresh = color::BuildTintedCursor(core::State().baseCursors[i], warmth, 0.65);
            ASSERT_TRUE(fresh);
            const CursorImage built = *fake::CursorImageOf(fresh);
            const CursorImage installed = *fake::ReplacedSystemCursor(id);
            EXPECT_EQ(installed.pixels, built.pixels) << id;
            EXPECT_EQ(installed.mask, built.mask) << id;
            EXPECT_EQ(installed.hotspotX, built.hotspotX);
            os::DestroyCursor(fresh);
        }
    }
}

TEST_F(CursorTintTest, EveryFailureKeepsTheUsersCursorForThatRowOnly) {
    struct Case {
        const char* name;
        std::function<void()> plant;
        std::size_t replaced;
        bool arrowReplaced;
    };
    const std::vector<Case> cases = {
        {"shared load fails, LoadCursor stands in", [] { fake::FailSharedCursorLoad(kArrow); }, 15, true},
        {"the cursor cannot be loaded at all", [] { fake::FailSharedCursorLoad(kArrow, true); }, 14, false},
        {"resource copy fails, CopyIcon stands in", [] { fake::FailCursorCopies(true, false); }, 15, true},
        {"no copy at all", [] { fake::FailCursorCopies(true, true); }, 0, false},
        {"icon information unreadable", [] { fake::FailIconInfoOf(kArrow); }, 14, false},
        {"one creation fails", [] { fake::FailCreateIconIndirect(1); }, 14, false},
        {"a cursor without a mask gets one built", [] {
             CursorImage image = fake::DefaultCursorImage(kArrow);
             image.hasMask = false;
             fake::SetStandardCursor(kArrow, image);
         }, 15, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        core::ResetState();
        c.plant();
        Tint(0.7, 0.7);
        EXPECT_EQ(Replaced(), c.replaced);
        EXPECT_EQ(fake::ReplacedSystemCursor(kArrow).has_value(), c.arrowReplaced);
        EXPECT_EQ(core::State().cursorsTinted, c.replaced > 0);
        CleanUp();
        ExpectNothingLeaked();
    }
}

TEST_F(CursorTintTest, ACursorBuiltWithoutItsOwnMaskIsTransparentWhereNothingWasDrawn) {
    CursorImage image = fake::DefaultCursorImage(kArrow);
    image.hasMask = false;
    fake::SetStandardCursor(kArrow, image);
    Tint(0.0, 1.0);
    const CursorImage tinted = *fake::ReplacedSystemCursor(kArrow);
    EXPECT_EQ(tinted.mask, fake::DefaultCursorImage(kArrow).mask);
    EXPECT_EQ(tinted.pixels, image.pixels);
}

TEST_F(CursorTintTest, AFailedCaptureStepIsRetriedAtTheNextTint) {
    fake::FailDibSections();
    Tint(0.5, 0.5);
    EXPECT_FALSE(core::State().cursorsTinted);
    EXPECT_EQ(Replaced(), 0u);
    fake::FailDibSections(false);
    Tint(0.5, 0.5);
    EXPECT_EQ(Replaced(), ColourCursorCount());
}

TEST_F(CursorTintTest, WhenEverySetSystemCursorFailsNothingIsRecordedOrRestored) {
    fake::FailSetSystemCursor();
    Tint(0.8, 0.8);
    EXPECT_FALSE(core::State().cursorsTinted);
    EXPECT_EQ(core::State().lastTintWarmth, -1.0);
    EXPECT_EQ(fake::SetSystemCursorCalls().size(), ColourCursorCount());
    color::RestoreCursors();
    EXPECT_EQ(fake::ReloadSystemCursorsCalls(), 0);
    Tint(0.8, 0.8);  // tried again, not skipped
    EXPECT_EQ(fake::SetSystemCursorCalls().size(), 2 * ColourCursorCount());
}

TEST_F(CursorTintTest, ReleaseRestoresAndFreesTheBaseCopies) {
    Tint(0.4, 0.4);
    ASSERT_GT(fake::OpenHandles(fake::HandleKind::Cursor), 0u);
    color::ReleaseCursorTint();
    EXPECT_EQ(fake::OpenHandleCount(), 0u) << fake::DescribeHandleErrors();
    EXPECT_FALSE(core::State().baseCursorsCaptured);
    EXPECT_FALSE(core::State().cursorsTinted);
    EXPECT_EQ(Replaced(), 0u);
    EXPECT_EQ(fake::ReloadSystemCursorsCalls(), 1);
    Tint(0.4, 0.4);  // captured afresh
    EXPECT_EQ(Replaced(), ColourCursorCount());
}

TEST_F(CursorTintTest, StartUpReloadsTheCursorsAndForgetsAnyTint) {
    core::State().cursorsTinted = true;
    core::State().lastTintWarmth = 0.3;
    color::ResetCursorsAtStartup();
    EXPECT_EQ(fake::ReloadSystemCursorsCalls(), 1);
    EXPECT_FALSE(core::State().cursorsTinted);
    EXPECT_EQ(core::State().lastTintWarmth, -1.0);
    EXPECT_EQ(core::State().lastTintBrightness, -1.0);
}

// ---- BuildTintedCursor on its own ----

class BuildTintedCursorTest : public ColourTest {
protected:
    static os::CursorHandle Base(std::uint32_t id) { return os::CopyIcon(os::LoadSharedCursor(static_cast<int>(id))); }
};

TEST_F(BuildTintedCursorTest, NullAndUnreadableCursorsYieldNone) {
    EXPECT_FALSE(color::BuildTintedCursor({}, 0.5, 0.5));
    const os::CursorHandle base = Base(kArrow);
    fake::FailIconInfo();
    EXPECT_FALSE(color::BuildTintedCursor(base, 0.5, 0.5));
    fake::FailIconInfo(false);
    for (const auto& fail : std::vector<std::function<void(bool)>>{
             [](bool f) { fake::FailDibSections(f); }, [](bool f) { fake::FailDrawIconEx(f); },
             [](bool f) { fake::FailScreenDc(f); }, [](bool f) { fake::FailCompatibleDc(f); },
             [](bool f) { fake::FailCreateIconIndirect(f ? -1 : 0); }}) {
        fail(true);
        EXPECT_FALSE(color::BuildTintedCursor(base, 0.5, 0.5));
        fail(false);
        EXPECT_EQ(fake::OpenHandleCount(), 1u) << fake::DescribeHandleErrors();
    }
    os::DestroyCursor(base);
}

TEST_F(BuildTintedCursorTest, AMonochromeCursorGetsABuiltMaskAndOpaqueTintedInk) {
    const os::CursorHandle base = Base(kMonochrome);
    const os::CursorHandle tinted = color::BuildTintedCursor(base, 1.0, 0.5);
    ASSERT_TRUE(tinted);
    const CursorImage original = fake::DefaultCursorImage(kMonochrome);
    const CursorImage built = *fake::CursorImageOf(tinted);
    ASSERT_TRUE(built.hasColor);
    ASSERT_EQ(built.width, 32);
    ASSERT_EQ(built.height, 32);
    for (std::int32_t y = 0; y < 32; ++y) {
        for (std::int32_t x = 0; x < 32; ++x) {
            const bool transparent = original.MaskBit(x, y);
            const bool ink = original.MaskBit(x, y + 32);
            if (transparent && !ink) {
                EXPECT_TRUE(built.MaskBit(x, y));
                EXPECT_EQ(built.Pixel(x, y), 0u);
            } else if (ink) {
                EXPECT_FALSE(built.MaskBit(x, y));
                EXPECT_EQ(built.Pixel(x, y), 0xFF800000u) << x << "," << y;  // white at pure red, half bright
            }
        }
    }
    os::DestroyCursor(tinted);
    os::DestroyCursor(base);
}

TEST_F(BuildTintedCursorTest, WithoutMonochromeBitmapsTheCursorsOwnMaskStandsIn) {
    const os::CursorHandle base = Base(kMonochrome);
    fake::FailMonochromeBitmaps();
    const os::CursorHandle tinted = color::BuildTintedCursor(base, 0.0, 1.0);
    ASSERT_TRUE(tinted);
    EXPECT_EQ(fake::CursorImageOf(tinted)->mask, fake::DefaultCursorImage(kMonochrome).mask);
    os::DestroyCursor(tinted);
    // A colour cursor without a mask has nothing to fall back on.
    CursorImage image = fake::DefaultCursorImage(kArrow);
    image.hasMask = false;
    fake::SetStandardCursor(kArrow, image);
    const os::CursorHandle maskless = Base(kArrow);
    EXPECT_FALSE(color::BuildTintedCursor(maskless, 0.0, 1.0));
    os::DestroyCursor(maskless);
    os::DestroyCursor(base);
}

TEST(TintPixelsTest, RoundsHalfUpAndLimitsToTheByteRange) {
    const std::uint8_t in[] = {10, 20, 255, 77, 0, 0, 0, 0, 1, 3, 5, 200};
    std::uint8_t out[sizeof in];
    color::TintPixels(in, out, 3, color::Rgb3{2.0, 0.5, 0.25});  // red, green, blue
    const std::uint8_t want[] = {3, 10, 255, 77, 0, 0, 0, 0, 0, 2, 10, 200};
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + sizeof out), std::vector<std::uint8_t>(want, want + sizeof want));
}

TEST(UnpremultiplyTest, DividesPartlyTransparentPixelsBackAndLeavesTheRest) {
    std::uint8_t px[] = {0, 0, 23, 158, 50, 60, 70, 0, 50, 60, 70, 255, 200, 10, 1, 100, 255, 255, 255, 1};
    color::UnpremultiplyPixels(px, 5);
    const std::uint8_t want[] = {0, 0, 37, 158, 50, 60, 70, 0, 50, 60, 70, 255, 255, 26, 3, 100, 255, 255, 255, 1};
    EXPECT_EQ(std::vector<std::uint8_t>(px, px + sizeof px), std::vector<std::uint8_t>(want, want + sizeof want));
}

}  // namespace
