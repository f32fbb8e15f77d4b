#include "color/legacy_ramp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "colour_test_support.h"
#include "core/app_state.h"
#include "fake_os/fake_colour.h"
#include "fake_os/fake_diagnostics.h"
#include "fake_os/fake_os.h"

namespace {

using colourtest::ColourTest;
using testsupport::LoggedMessages;

class LegacyRampTest : public ColourTest {
protected:
    void SetUp() override {
        ColourTest::SetUp();
        core::State().useLegacyGamma = true;
    }
    static void Apply(double warmth, double brightness) {
        FilterOn(warmth, brightness);
        color::ApplyLegacyRamp();
    }
    static std::uint16_t Red(std::size_t i) { return fake::ScreenGammaRamp()[i]; }
    static std::uint16_t Green(std::size_t i) { return fake::ScreenGammaRamp()[256 + i]; }
    static std::uint16_t Blue(std::size_t i) { return fake::ScreenGammaRamp()[512 + i]; }
};

TEST_F(LegacyRampTest, NeutralFullBrightnessIsExactlyTheIdentityRamp) {
    Apply(0.0, 1.0);
    EXPECT_EQ(fake::ScreenGammaRamp(), color::IdentityGammaRamp());
    for (std::size_t i = 0; i < 256; ++i) ASSERT_EQ(color::IdentityGammaRamp()[i], 257 * i);
}

TEST_F(LegacyRampTest, PureRedKeepsOnlyRedScaledByBrightness) {
    Apply(1.0, 0.7);
    for (std::size_t i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Green(i), 0);
        EXPECT_EQ(Blue(i), 0);
        EXPECT_EQ(Red(i), static_cast<std::uint16_t>((static_cast<double>(i) / 255.0) * 0.7 * 65535.0));
    }
    EXPECT_EQ(core::State().rampsAccepted, 1);
}

TEST_F(LegacyRampTest, ReadBackIsComparedAtSampledEntriesWithinTolerance) {
    struct Case {
        const char* name;
        std::size_t entry;
        std::int32_t delta;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"off by 2048", 16, 2048, true},      {"off by 2049", 16, 2049, false},
        {"off by -2049", 256 + 240, -2049, false}, {"blue entry 0 off by 2049", 512, 2049, false},
        {"between samples", 17, 30000, true}, {"entry 241 is not sampled", 241, -9000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        core::ResetState();
        core::State().useLegacyGamma = true;
        fake::DistortGammaReadBack(c.entry, c.delta);
        Apply(0.3, 0.8);
        EXPECT_EQ(core::State().rampMismatchStreak, c.matches ? 0 : 1);
        EXPECT_EQ(core::State().rampsAccepted, 1);
        EXPECT_FALSE(core::State().rampRejected);
        CleanUp();
    }
}

TEST_F(LegacyRampTest, ThreeMismatchesInARowEndRejectedAndOnlyTheTransitionIsLogged) {
    fake::DistortGammaReadBack(64, 5000);
    const core::AppState& s = core::State();
    Apply(0.5, 0.9);
    Apply(0.5, 0.9);
    EXPECT_EQ(s.rampsAccepted, 2);
    EXPECT_FALSE(s.rampRejected);
    Apply(0.5, 0.9);
    EXPECT_TRUE(s.rampRejected);
    EXPECT_EQ(s.rampsRejected, 1);
    EXPECT_EQ(LoggedMessages(),
              std::vector<std::u16string>{
                  u"Legacy ramp REJECTED (intensity=0.500 brightness=0.900) (read-back mismatch streak) - Windows range "
                  u"limit on \\\\.\\DISPLAY1"});
    Apply(0.5, 0.9);
    EXPECT_EQ(s.rampsRejected, 2);
    EXPECT_EQ(s.rampMismatchStreak, 4);
    EXPECT_EQ(LoggedMessages().size(), 1u);
}

TEST_F(LegacyRampTest, ARefusalThenASingleMismatchCountsAsAcceptedAgain) {
    core::State().gammaRangeExpanded = true;
    fake::RefuseGammaRamps();
    const os::GammaRamp before = fake::ScreenGammaRamp();
    Apply(0.9, 0.4);
    EXPECT_EQ(fake::ScreenGammaRamp(), before) << "a refused ramp leaves the screen as it was";
    EXPECT_TRUE(core::State().rampRejected);
    EXPECT_EQ(fake::GammaRampReads(), 0) << "nothing to read back after a refusal";

    fake::RefuseGammaRamps(false);
    fake::DistortGammaReadBack(0, 3000);
    Apply(0.8, 0.5);
    EXPECT_FALSE(core::State().rampRejected);
    EXPECT_EQ(core::State().rampMismatchStreak, 1);
    EXPECT_EQ(LoggedMessages(),
              (std::vector<std::u16string>{
                  u"Legacy ramp REJECTED (intensity=0.900 brightness=0.400) - Windows range limit (registry expanded - "
                  u"restart pending?) on \\\\.\\DISPLAY1",
                  u"Legacy ramp accepted again (intensity=0.800 brightness=0.500)"}));
}

TEST_F(LegacyRampTest, NoScreenOrNoReadBackCountsAsAcceptedAndEndsTheStreak) {
    fake::DistortGammaReadBack(32, 9000);
    Apply(0.5, 0.5);
    ASSERT_EQ(core::State().rampMismatchStreak, 1);
    fake::FailScreenDc();
    Apply(0.5, 0.5);
    EXPECT_EQ(core::State().rampMismatchStreak, 0);
    fake::FailScreenDc(false);
    Apply(0.5, 0.5);
    fake::FailGammaReadBack();
    Apply(0.5, 0.5);
    EXPECT_EQ(core::State().rampMismatchStreak, 0);
    EXPECT_EQ(core::State().rampsAccepted, 4);
    EXPECT_FALSE(core::State().rampRejected);
}

TEST_F(LegacyRampTest, WithTheFilterOffOnlyTheIdentityIsLoadedAndNothingCounted) {
    Apply(1.0, 0.3);
    ASSERT_TRUE(core::State().cursorsTinted);
    core::State().filter.enabled = false;
    color::ApplyLegacyRamp();
    EXPECT_EQ(fake::ScreenGammaRamp(), color::IdentityGammaRamp());
    EXPECT_EQ(core::State().rampsAccepted, 1);
    EXPECT_EQ(core::State().rampsRejected, 0);
    EXPECT_FALSE(core::State().cursorsTinted);
}

TEST_F(LegacyRampTest, CursorsAreTintedWhetherTheRampWasAcceptedOrRefused) {
    fake::RefuseGammaRamps();
    Apply(1.0, 0.5);
    EXPECT_TRUE(core::State().cursorsTinted);
    EXPECT_TRUE(fake::ReplacedSystemCursor(32512).has_value());
}

TEST_F(LegacyRampTest, RestoreWithoutAScreenDoesNothingButRestoreTheCursors) {
    Apply(0.5, 0.5);
    fake::FailScreenDc();
    const std::size_t sets = fake::GammaRampSets().size();
    color::RestoreIdentityRamp();
    EXPECT_EQ(fake::GammaRampSets().size(), sets);
    EXPECT_FALSE(core::State().cursorsTinted);
}

// ---- one ramp per display ----

constexpr char16_t kFirst[] = u"\\\\.\\DISPLAY1";
constexpr char16_t kSecond[] = u"\\\\.\\DISPLAY2";
constexpr char16_t kThird[] = u"\\\\.\\DISPLAY3";
constexpr char16_t kDetached[] = u"\\\\.\\DISPLAY4";

// Three displays on the desktop, and an adapter output with nothing attached.
void FourOutputsThreeAttached() {
    constexpr std::uint32_t kAttached = os::DISPLAY_DEVICE_ATTACHED_TO_DESKTOP;
    fake::SetDisplayDevices({{kFirst, u"Adapter", kAttached | os::DISPLAY_DEVICE_PRIMARY_DEVICE},
                             {kSecond, u"Adapter", kAttached},
                             {kDetached, u"Adapter", 0},
                             {kThird, u"Other adapter", kAttached}});
}

std::vector<std::u16string> DisplaysSet() {
    std::vector<std::u16string> names;
    for (const fake::GammaRampCall& call : fake::GammaRampSets()) names.push_back(call.display);
    return names;
}

TEST_F(LegacyRampTest, EveryAttachedDisplayGetsTheRampThroughItsOwnContext) {
    FourOutputsThreeAttached();
    Apply(1.0, 0.7);
    const os::GammaRamp expected = color::BuildGammaRamp({0.7, 0.0, 0.0});
    EXPECT_EQ(DisplaysSet(), (std::vector<std::u16string>{kFirst, kSecond, kThird}));
    for (const char16_t* display : {kFirst, kSecond, kThird}) EXPECT_EQ(fake::DisplayGammaRamp(display), expected);
    EXPECT_EQ(fake::DisplayGammaRamp(kDetached), color::IdentityGammaRamp()) << "nothing reaches a detached output";
    EXPECT_EQ(fake::GammaRampReads(), 3) << "each display is read back";
    const core::AppState& s = core::State();
    EXPECT_EQ(s.rampsAccepted, 3);
    EXPECT_FALSE(s.rampRejected);
    EXPECT_EQ(fake::OpenHandles(fake::HandleKind::Dc), 0u);
}

TEST_F(LegacyRampTest, DisplaysThatRefuseAreNamedOnceAndTheOthersKeepTheirRamp) {
    FourOutputsThreeAttached();
    fake::RefuseGammaRampsOn(kSecond);
    fake::RefuseGammaRampsOn(kThird);
    const core::AppState& s = core::State();
    Apply(0.9, 0.4);
    EXPECT_TRUE(s.rampRejected);
    EXPECT_EQ(s.rampsAccepted, 1);
    EXPECT_EQ(s.rampsRejected, 2);
    EXPECT_EQ(fake::DisplayGammaRamp(kFirst), color::BuildGammaRamp({0.4 * color::WarmthToGains(0.9).r,
                                                                     0.4 * color::WarmthToGains(0.9).g,
                                                                     0.4 * color::WarmthToGains(0.9).b}));
    EXPECT_EQ(fake::DisplayGammaRamp(kSecond), color::IdentityGammaRamp());
    EXPECT_EQ(LoggedMessages(), std::vector<std::u16string>{u"Legacy ramp REJECTED (intensity=0.900 brightness=0.400) - "
                                                            u"Windows range limit on \\\\.\\DISPLAY2, \\\\.\\DISPLAY3"});
    // Still refused by one: rejected again, counted, not logged again.
    fake::RefuseGammaRampsOn(kThird, false);
    Apply(0.9, 0.4);
    EXPECT_EQ(s.rampsRejected, 3);
    EXPECT_EQ(s.rampsAccepted, 3);
    EXPECT_EQ(LoggedMessages().size(), 1u);
    // Every display takes it: accepted again, once.
    fake::RefuseGammaRampsOn(kSecond, false);
    Apply(0.9, 0.4);
    EXPECT_FALSE(s.rampRejected);
    EXPECT_EQ(LoggedMessages().back(), u"Legacy ramp accepted again (intensity=0.900 brightness=0.400)");
}

TEST_F(LegacyRampTest, TheMismatchStreakRunsOverAllDisplays) {
    FourOutputsThreeAttached();
    fake::DistortGammaReadBackOn(kSecond, 64, 5000);
    const core::AppState& s = core::State();
    Apply(0.5, 0.9);
    Apply(0.5, 0.9);
    EXPECT_EQ(s.rampMismatchStreak, 2);
    EXPECT_FALSE(s.rampRejected);
    EXPECT_EQ(s.rampsAccepted, 6);
    // The third in a row mismatches on another display: the streak is the applications'.
    fake::DistortGammaReadBackOn(kSecond, 64, -5000);
    fake::DistortGammaReadBackOn(kThird, 16, 3000);
    Apply(0.5, 0.9);
    EXPECT_TRUE(s.rampRejected);
    EXPECT_EQ(s.rampsAccepted, 8);
    EXPECT_EQ(s.rampsRejected, 1);
    EXPECT_EQ(LoggedMessages(),
              std::vector<std::u16string>{u"Legacy ramp REJECTED (intensity=0.500 brightness=0.900) (read-back mismatch "
                                          u"streak) - Windows range limit on \\\\.\\DISPLAY3"});
    // Every read-back matching ends the streak.
    fake::DistortGammaReadBackOn(kThird, 16, -3000);
    Apply(0.5, 0.9);
    EXPECT_EQ(s.rampMismatchStreak, 0);
    EXPECT_FALSE(s.rampRejected);
}

TEST_F(LegacyRampTest, ADisplayWithoutAContextCountsAsAcceptedAndTheOthersStillGetTheirs) {
    FourOutputsThreeAttached();
    fake::FailDisplayDc(kSecond);
    Apply(1.0, 0.5);
    EXPECT_EQ(DisplaysSet(), (std::vector<std::u16string>{kFirst, kThird}));
    EXPECT_EQ(core::State().rampsAccepted, 3);
    EXPECT_FALSE(core::State().rampRejected);
}

TEST_F(LegacyRampTest, ASystemThatListsNoDisplayStillGetsTheRampOnItsScreen) {
    fake::SetDisplayDevices({{kFirst, u"Adapter", 0}});  // listed, but none on the desktop
    Apply(1.0, 0.5);
    ASSERT_EQ(fake::GammaRampSets().size(), 1u);
    EXPECT_EQ(fake::ScreenGammaRamp(), color::BuildGammaRamp({0.5, 0.0, 0.0}));
    fake::RefuseGammaRamps();
    Apply(1.0, 0.6);
    EXPECT_EQ(LoggedMessages().back(),
              u"Legacy ramp REJECTED (intensity=1.000 brightness=0.600) - Windows range limit on screen");
}

TEST_F(LegacyRampTest, TheIdentityGoesBackWhereThisRunChangedARampAndOnlyThereOutsideLegacyMode) {
    FourOutputsThreeAttached();
    core::AppState& s = core::State();
    s.useLegacyGamma = false;
    color::RestoreIdentityRamp();
    EXPECT_TRUE(fake::GammaRampSets().empty()) << "nothing set yet, not in legacy mode";
    s.useLegacyGamma = true;
    fake::RefuseGammaRampsOn(kThird);
    Apply(0.5, 0.5);
    EXPECT_EQ(s.rampDisplaysChanged, (std::vector<std::u16string>{kFirst, kSecond}));
    // Out of legacy mode, another program calibrates the third display; ours are still set.
    s.useLegacyGamma = false;
    os::GammaRamp calibration = color::IdentityGammaRamp();
    calibration[40] = 777;
    fake::RefuseGammaRampsOn(kThird, false);
    fake::SetDisplayGammaRamp(kThird, calibration);
    fake::RefuseGammaRampsOn(kSecond);  // this one does not take the identity yet
    fake::ForgetGammaRampSets();
    color::RestoreIdentityRamp();
    EXPECT_EQ(DisplaysSet(), (std::vector<std::u16string>{kFirst, kSecond}));
    EXPECT_EQ(fake::DisplayGammaRamp(kFirst), color::IdentityGammaRamp());
    EXPECT_EQ(fake::DisplayGammaRamp(kThird), calibration) << "never ours";
    EXPECT_EQ(s.rampDisplaysChanged, std::vector<std::u16string>{kSecond}) << "still ours until it takes the identity";
    fake::RefuseGammaRampsOn(kSecond, false);
    color::RestoreIdentityRamp();
    EXPECT_TRUE(s.rampDisplaysChanged.empty());
    EXPECT_EQ(fake::DisplayGammaRamp(kSecond), color::IdentityGammaRamp());
    // In legacy mode every attached display is reset, whoever set its ramp.
    s.useLegacyGamma = true;
    color::RestoreIdentityRamp();
    EXPECT_EQ(fake::DisplayGammaRamp(kThird), color::IdentityGammaRamp());
}

TEST_F(LegacyRampTest, ReadBackCompareLooksAtSixteenEntriesPerChannel) {
    const os::GammaRamp written = color::BuildGammaRamp({1.0, 0.5, 0.25});
    for (std::size_t entry = 0; entry < written.size(); ++entry) {
        os::GammaRamp read = written;
        read[entry] = static_cast<std::uint16_t>(read[entry] > 30000 ? 0 : 65535);
        EXPECT_EQ(color::RampReadBackMatches(written, read), entry % 256 % 16 != 0) << entry;
    }
}

}  // namespace
