#include "color/magnification_backend.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "color/legacy_ramp.h"
#include "color/warmth_model.h"
#include "colour_test_support.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "fake_os/fake_colour.h"
#include "fake_os/fake_os.h"
#include "os/win_constants.h"

namespace {

using colourtest::ColourTest;
using colourtest::DiagonalOf;
using colourtest::IsIdentity;
using colourtest::SavedSetting;
using testsupport::LoggedMessages;

constexpr char16_t kMag[] = u"Magnification.dll";

class MagnificationTest : public ColourTest {};

TEST_F(MagnificationTest, InitLoadsFromTheSystemFolderOnceAndShutdownUndoesEverything) {
    color::InitMagnification();
    const core::AppState& s = core::State();
    ASSERT_TRUE(s.magInitialized);
    ASSERT_EQ(fake::LibraryLoadExCalls().size(), 1u);
    EXPECT_EQ(fake::LibraryLoadExCalls()[0].name, kMag);
    EXPECT_EQ(fake::LibraryLoadExCalls()[0].flags, os::LOAD_LIBRARY_SEARCH_SYSTEM32);
    EXPECT_EQ(fake::MagInitializeCalls(), 1);

    color::InitMagnification();  // already up: nothing
    EXPECT_EQ(fake::LibraryLoadExCalls().size(), 1u);
    EXPECT_EQ(fake::MagInitializeCalls(), 1);
    EXPECT_TRUE(fake::MessageBoxes().empty());

    FilterOn(0.5, 0.8);
    color::ApplyFilter();
    color::ShutdownMagnification();
    EXPECT_TRUE(IsIdentity(fake::ScreenColorEffect()));
    EXPECT_EQ(fake::MagUninitializeCalls(), 1);
    EXPECT_FALSE(fake::IsLibraryLoaded(kMag));
    EXPECT_FALSE(s.magInitialized);
    EXPECT_FALSE(s.magModule || s.magInitialize || s.magUninitialize || s.magSetFullscreenColorEffect);
}

TEST_F(MagnificationTest, LegacyModeSkipsTheInitialisation) {
    core::State().useLegacyGamma = true;
    color::InitMagnification();
    EXPECT_TRUE(fake::LibraryLoadExCalls().empty());
    EXPECT_FALSE(core::State().magInitialized);
}

struct InitFailure {
    const char* name;
    std::function<void()> plant;
    std::u16string text;
    std::uint32_t icon;
};

std::vector<InitFailure> InitFailures() {
    return {
        {"library missing", [] { fake::RemoveLibrary(kMag); }, u"Failed to load Magnification.dll\nError code: 126",
         os::MB_ICONERROR},
        {"not a DLL", [] { fake::SetLibraryLoadError(kMag, os::ERROR_BAD_EXE_FORMAT); },
         u"Failed to load Magnification.dll\nError code: 193", os::MB_ICONERROR},
        {"no MagInitialize", [] { fake::RemoveExport(kMag, "MagInitialize"); },
         u"Failed to get Magnification API functions.\n\nThis requires Windows 8 or later.", os::MB_ICONERROR},
        {"no MagUninitialize", [] { fake::RemoveExport(kMag, "MagUninitialize"); },
         u"Failed to get Magnification API functions.\n\nThis requires Windows 8 or later.", os::MB_ICONERROR},
        {"no colour effect", [] { fake::RemoveExport(kMag, "MagSetFullscreenColorEffect"); },
         u"Failed to get Magnification API functions.\n\nThis requires Windows 8 or later.", os::MB_ICONERROR},
        {"MagInitialize refused", [] { fake::FailMagInitialize(os::ERROR_ACCESS_DENIED); },
         u"MagInitialize failed.\nError code: 5", os::MB_ICONWARNING},
    };
}

TEST_F(MagnificationTest, EveryInitFailureShowsItsBoxUnloadsAndLeavesTheFilterInert) {
    for (const InitFailure& c : InitFailures()) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        core::ResetState();
        c.plant();
        // The box's modal loop runs the display-settle timer, which may start
        // the initialisation again; by then nothing may be left to free.
        bool reentered = false;
        fake::SetMessageBoxHook([&](const fake::MessageBoxCall&) {
            EXPECT_FALSE(core::State().magModule) << "library still held while the box is open";
            EXPECT_EQ(fake::LibraryLoadCount(kMag), 0);
            if (!reentered) {
                reentered = true;
                color::InitMagnification();
            }
        });
        color::InitMagnification();
        fake::SetMessageBoxHook({});
        ASSERT_EQ(fake::MessageBoxes().size(), 2u);
        for (const fake::MessageBoxCall& box : fake::MessageBoxes()) {
            EXPECT_EQ(box.text, c.text);
            EXPECT_EQ(box.caption, u"Duskveil");
            EXPECT_EQ(box.flags, c.icon);
            EXPECT_FALSE(box.owner);
        }
        EXPECT_FALSE(core::State().magInitialized);
        EXPECT_FALSE(fake::IsLibraryLoaded(kMag));

        FilterOn(0.8, 0.5);
        color::ApplyFilter();
        EXPECT_TRUE(fake::ColorEffectCalls().empty());
        EXPECT_TRUE(fake::SetSystemCursorCalls().empty());
        color::ShutdownMagnification();
        ExpectNothingLeaked();
    }
}

TEST_F(MagnificationTest, AFailedInitCanBeRetriedOnceTheLibraryWorks) {
    fake::FailMagInitialize(5);
    color::InitMagnification();
    fake::FailMagInitialize(0);
    color::InitMagnification();
    EXPECT_TRUE(core::State().magInitialized);
    EXPECT_EQ(fake::LibraryLoadCount(kMag), 1);
}

TEST_F(MagnificationTest, TheMatrixIsTheDiagonalOfGainsTimesBrightness) {
    color::InitMagnification();
    struct Case {
        double warmth, brightness;
    };
    for (const Case c : {Case{0.0, 1.0}, Case{0.3846153846153846, 1.0}, Case{0.8, 0.55}, Case{1.0, 0.7},
                         Case{0.6, 0.0}}) {
        SCOPED_TRACE(c.warmth);
        FilterOn(c.warmth, c.brightness);
        color::ApplyFilter();
        const color::Rgb3 gains = color::WarmthToGains(c.warmth);
        const auto d = DiagonalOf(fake::ColorEffectCalls().back().matrix);
        EXPECT_TRUE(d.offDiagonalZero);
        EXPECT_EQ(d.r, static_cast<float>(gains.r * c.brightness));
        EXPECT_EQ(d.g, static_cast<float>(gains.g * c.brightness));
        EXPECT_EQ(d.b, static_cast<float>(gains.b * c.brightness));
        EXPECT_EQ(d.a, 1.0f);
        EXPECT_EQ(d.w, 1.0f);
    }
    // Extreme dimming: black.
    const auto black = DiagonalOf(fake::ScreenColorEffect());
    EXPECT_EQ(black.r + black.g + black.b, 0.0f);
}

TEST_F(MagnificationTest, ASuccessTintsTheCursorsAndTurningOffRestoresBoth) {
    color::InitMagnification();
    FilterOn(0.5, 0.9);
    color::ApplyFilter();
    EXPECT_TRUE(core::State().cursorsTinted);
    EXPECT_TRUE(fake::ReplacedSystemCursor(32512).has_value());

    core::State().filter.enabled = false;
    color::ApplyFilter();
    EXPECT_TRUE(IsIdentity(fake::ScreenColorEffect()));
    EXPECT_FALSE(core::State().cursorsTinted);
    EXPECT_FALSE(fake::ReplacedSystemCursor(32512).has_value());
    EXPECT_EQ(fake::ReloadSystemCursorsCalls(), 1);
}

TEST_F(MagnificationTest, NoFilterWhileTheApiIsDown) {
    FilterOn(0.5, 0.9);
    color::ApplyFilter();
    color::RemoveFilter();
    EXPECT_TRUE(fake::ColorEffectCalls().empty());
}

// ---- refusals, on a running program so that notices reach the window ----

class ColorEffectRefusalTest : public apptest::AppTest {
protected:
    void TearDown() override { ExpectNothingLeaked(); }
    static int Posts(std::uint32_t message) {
        int n = 0;
        for (const auto& p : fake::OurPosts()) n += p.message == message ? 1 : 0;
        return n;
    }
    static void Apply() { color::ApplyFilter(); }
};

TEST_F(ColorEffectRefusalTest, TwoError87InARowFallBackToLegacyRampsOnceWithOneNotice) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  s.filter = {true, 0.6, 0.7};
                  Apply();  // accepted: a matrix is on the screen
                  ASSERT_TRUE(s.cursorsTinted);
                  fake::RefuseColorEffects(87, 2);
                  Apply();
                  EXPECT_EQ(s.colorEffectFailures, 1);
                  EXPECT_FALSE(s.useLegacyGamma);
                  EXPECT_FALSE(s.cursorsTinted) << "a refusal puts the user's cursors back";
                  EXPECT_EQ(LoggedMessages().back(), u"MagSetFullscreenColorEffect error 87 (1/2 before fallback)");
                  s.filter.brightness = 0.71;
                  Apply();
                  EXPECT_TRUE(s.useLegacyGamma);
                  EXPECT_TRUE(s.legacyModeAutoSet);
                  EXPECT_EQ(s.colorEffectFailures, 0);
                  EXPECT_TRUE(s.magInitialized) << "the API stays up for a way back";
                  EXPECT_EQ(SavedSetting("UseLegacyGamma"), "1");
                  EXPECT_EQ(SavedSetting("LegacyModeAutoSet"), "1");
                  EXPECT_TRUE(apptest::Logged(u"Auto-fallback to Legacy Mode after 2 consecutive error 87s"));
                  // The earlier matrix is gone, so the dimming is applied once, by the ramp.
                  EXPECT_TRUE(IsIdentity(fake::ScreenColorEffect()));
                  ASSERT_FALSE(fake::GammaRampSets().empty());
                  EXPECT_EQ(fake::ScreenGammaRamp()[255], static_cast<std::uint16_t>(0.71 * 65535.0));
                  EXPECT_TRUE(s.cursorsTinted) << "the ramp tints the cursors";
                  EXPECT_EQ(Posts(core::WM_APP_LEGACY_FALLBACK_NOTICE), 1);
                  EXPECT_EQ(Posts(core::WM_APP_COLOR_EFFECT_ERROR), 0);
                  fake::PumpMessages();
                  ASSERT_EQ(fake::MessageBoxes().size(), 1u);
                  EXPECT_EQ(fake::MessageBoxes()[0].flags, os::MB_ICONINFORMATION);
                  EXPECT_EQ(fake::MessageBoxes()[0].owner, s.mainWindow);
              }),
              0);
}

TEST_F(ColorEffectRefusalTest, ErrorSequencesCountResetAndReportAsTheyShould) {
    struct Case {
        const char* name;
        std::vector<int> answers;  // -1 accepted, else the refusal's error
        bool blocked;
        bool alreadyAutoSet;
        bool fallsBack;
        int failures;            // count at the end
        int fallbackNotices;
        std::vector<std::uintptr_t> errorNotices;  // wParam of each error notice
    };
    const std::vector<Case> cases = {
        {"87 then success then 87", {87, -1, 87}, false, false, false, 1, 0, {}},
        {"87 then 5", {87, 5}, false, false, false, 0, 0, {5}},
        {"5 then 87 then 87", {5, 87, 87}, false, false, true, 0, 1, {5}},
        {"5 twice", {5, 5}, false, false, false, 0, 0, {5}},
        {"0 then 87", {0, 87}, false, false, false, 1, 0, {0}},
        {"other codes", {1000, 1001}, false, false, false, 0, 0, {1000}},
        {"87 blocked", {87, 87, 87}, true, false, false, 0, 0, {87}},
        {"fallback again after an automatic one", {87, 87}, false, true, true, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        core::ResetState();
        ASSERT_EQ(Run([&] {
                      core::AppState& s = core::State();
                      s.autoFallbackBlocked = c.blocked;
                      s.legacyModeAutoSet = c.alreadyAutoSet;
                      s.filter = {true, 0.5, 0.8};
                      for (int answer : c.answers) {
                          if (answer >= 0) fake::RefuseColorEffects(answer, 1);
                          Apply();
                          s.filter.warmth += 0.01;
                      }
                      EXPECT_EQ(s.useLegacyGamma, c.fallsBack);
                      EXPECT_EQ(s.colorEffectFailures, c.failures);
                      EXPECT_EQ(Posts(core::WM_APP_LEGACY_FALLBACK_NOTICE), c.fallbackNotices);
                      std::vector<std::uintptr_t> notices;
                      for (const auto& p : fake::OurPosts())
                          if (p.message == core::WM_APP_COLOR_EFFECT_ERROR) notices.push_back(p.wParam);
                      EXPECT_EQ(notices, c.errorNotices);
                  }),
                  0);
    }
}

TEST_F(ColorEffectRefusalTest, ErrorCodeZeroIsReportedAsZero) {
    ASSERT_EQ(Run([] {
                  core::State().filter = {true, 0.5, 0.8};
                  fake::RefuseColorEffects(0, 1);
                  Apply();
                  fake::PumpMessages();
                  ASSERT_EQ(fake::MessageBoxes().size(), 1u);
                  EXPECT_EQ(fake::MessageBoxes()[0].text, u"MagSetFullscreenColorEffect failed.\nError code: 0");
                  EXPECT_EQ(fake::MessageBoxes()[0].flags, os::MB_ICONWARNING);
              }),
              0);
}

// ---- switching backends ----

TEST_F(MagnificationTest, ToggleTakesTheFilterOffTheOldBackendAndPutsItOnTheNew) {
    color::InitMagnification();
    FilterOn(0.7, 0.6);
    color::ApplyFilter();
    const std::size_t effectsBefore = fake::ColorEffectCalls().size();

    color::ToggleLegacyMode();
    const core::AppState& s = core::State();
    EXPECT_TRUE(s.useLegacyGamma);
    EXPECT_TRUE(IsIdentity(fake::ScreenColorEffect()));
    EXPECT_EQ(fake::ColorEffectCalls().size(), effectsBefore + 1) << "only the identity";
    EXPECT_EQ(fake::ScreenGammaRamp()[255], static_cast<std::uint16_t>(0.6 * 65535.0));
    EXPECT_TRUE(s.magInitialized) << "kept for the way back";
    EXPECT_EQ(SavedSetting("UseLegacyGamma"), "1");
    EXPECT_EQ(SavedSetting("LegacyModeAutoSet"), "0");

    core::State().legacyModeAutoSet = true;
    core::State().colorEffectFailures = 1;
    color::ToggleLegacyMode();
    EXPECT_FALSE(s.useLegacyGamma);
    EXPECT_FALSE(s.legacyModeAutoSet);
    EXPECT_TRUE(s.autoFallbackBlocked);
    EXPECT_EQ(s.colorEffectFailures, 0);
    EXPECT_EQ(fake::ScreenGammaRamp(), color::IdentityGammaRamp());
    EXPECT_FALSE(IsIdentity(fake::ScreenColorEffect()));
    EXPECT_EQ(fake::MagInitializeCalls(), 1) << "no reload needed";
    EXPECT_EQ(SavedSetting("UseLegacyGamma"), "0");
}

TEST_F(MagnificationTest, LeavingLegacyModeStartsTheApiWhenTheRunBeganInLegacyMode) {
    core::State().useLegacyGamma = true;
    color::InitMagnification();
    EXPECT_EQ(fake::MagInitializeCalls(), 0);
    color::ToggleLegacyMode();  // filter off: nothing applied, but the API comes up and the change is saved
    EXPECT_TRUE(core::State().magInitialized);
    EXPECT_TRUE(fake::ColorEffectCalls().empty());
    EXPECT_EQ(SavedSetting("UseLegacyGamma"), "0");
}

TEST_F(MagnificationTest, RemoveFilterInLegacyModeLoadsTheIdentityRamp) {
    core::State().useLegacyGamma = true;
    FilterOn(1.0, 0.5);
    color::ApplyFilter();
    ASSERT_NE(fake::ScreenGammaRamp(), color::IdentityGammaRamp());
    color::RemoveFilter();
    EXPECT_EQ(fake::ScreenGammaRamp(), color::IdentityGammaRamp());
    EXPECT_FALSE(core::State().cursorsTinted);
}

}  // namespace
