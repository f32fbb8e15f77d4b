// The colour pipeline as the running program drives it: start-up, the display
// settle, timer 8, the tray's Legacy Mode, log-off and Quit.
#include <gtest/gtest.h>

#include <string>

#include "app/tray_icon.h"
#include "app/window_proc.h"
#include "app_test_support.h"
#include "color/gamma_range.h"
#include "color/legacy_ramp.h"
#include "color/magnification_backend.h"
#include "colour_test_support.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "fake_os/fake_colour.h"
#include "fake_os/fake_diagnostics.h"
#include "fake_os/fake_os.h"
#include "os/win_constants.h"

namespace {

using colourtest::IsIdentity;

constexpr char16_t kMag[] = u"Magnification.dll";

class ColourLifecycleTest : public apptest::AppTest {
protected:
    void TearDown() override { ExpectNothingLeaked(); }
    static std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam = 0) {
        return app::WindowProc(core::State().mainWindow, message, wParam, 0);
    }
    static void FilterOn(double warmth, double brightness) {
        core::State().filter = {true, warmth, brightness};
        color::ApplyFilter();
    }
    static void WriteSettings(const char* lines) { fake::WriteFile(apptest::kSettingsPath, lines); }
};

TEST_F(ColourLifecycleTest, StartUpResetsTheCursorsAndInitialisesTheApiOnceLeavingTheRampAlone) {
    os::GammaRamp calibration = color::IdentityGammaRamp();
    calibration[100] = 1234;
    fake::SetScreenGammaRamp(calibration);
    ASSERT_EQ(Run([] {
                  EXPECT_EQ(fake::ReloadSystemCursorsCalls(), 1);
                  EXPECT_EQ(fake::MagInitializeCalls(), 1);
                  EXPECT_TRUE(core::State().magInitialized);
                  EXPECT_TRUE(fake::ColorEffectCalls().empty()) << "the filter is off after every start";
                  EXPECT_TRUE(fake::GammaRampSets().empty()) << "another program's ramp stays";
                  for (const auto& load : fake::LibraryLoadExCalls())
                      EXPECT_EQ(load.flags, os::LOAD_LIBRARY_SEARCH_SYSTEM32) << fake::ToUtf8(load.name);
                  EXPECT_EQ(fake::LibraryLoadExCalls().size(), 3u);  // Shcore, Magnification, dwmapi
              }),
              0);
}

TEST_F(ColourLifecycleTest, StartingInLegacyModeClearsARampLeftBehindAndSkipsTheApi) {
    WriteSettings("[Settings]\r\nUseLegacyGamma=1\r\n");
    fake::SetScreenGammaRamp(color::BuildGammaRamp({1.0, 0.2, 0.0}));  // a crashed run's filter
    ASSERT_EQ(Run([] {
                  EXPECT_EQ(fake::ScreenGammaRamp(), color::IdentityGammaRamp());
                  EXPECT_EQ(fake::MagInitializeCalls(), 0);
                  EXPECT_FALSE(fake::IsLibraryLoaded(kMag));
              }),
              0);
}

TEST_F(ColourLifecycleTest, WithoutTheLibraryStartUpShowsTheBoxAndRunsOn) {
    fake::RemoveLibrary(kMag);
    ASSERT_EQ(Run([] {
                  ASSERT_EQ(fake::MessageBoxes().size(), 1u);
                  EXPECT_EQ(fake::MessageBoxes()[0].text, u"Failed to load Magnification.dll\nError code: 126");
                  EXPECT_TRUE(fake::TrayIcon().has_value());
                  FilterOn(0.5, 0.5);
                  EXPECT_TRUE(fake::ColorEffectCalls().empty());
                  // Legacy mode still gives a working filter.
                  fake::QueueMenuCommand(static_cast<int>(core::TrayCommand::LegacyMode));
                  app::ShowTrayMenu();
                  EXPECT_TRUE(core::State().useLegacyGamma);
                  EXPECT_NE(fake::ScreenGammaRamp(), color::IdentityGammaRamp());
              }),
              0);
}

TEST_F(ColourLifecycleTest, QuitRestoresCursorsRampAndEffectAndUnloadsTheLibrary) {
    ASSERT_EQ(Run([] {
                  FilterOn(0.9, 0.6);
                  ASSERT_TRUE(fake::ReplacedSystemCursor(32512).has_value());
                  ASSERT_FALSE(IsIdentity(fake::ScreenColorEffect()));
              }),
              0);
    EXPECT_FALSE(fake::ReplacedSystemCursor(32512).has_value());
    EXPECT_TRUE(IsIdentity(fake::ScreenColorEffect()));
    EXPECT_EQ(fake::ScreenGammaRamp(), color::IdentityGammaRamp());
    EXPECT_EQ(fake::MagUninitializeCalls(), 1);
    EXPECT_FALSE(fake::IsLibraryLoaded(kMag));
    // Outside legacy mode a run that never set a ramp writes none: the ramp in
    // force may be another program's calibration.
    EXPECT_TRUE(fake::GammaRampSets().empty());
}

// A calibration another program loaded stays through a whole run that never
// used legacy mode: start-up, the filter through the colour effect, log-off, Quit.
TEST_F(ColourLifecycleTest, AnotherProgramsRampSurvivesARunThatNeverSetOne) {
    os::GammaRamp calibration = color::IdentityGammaRamp();
    calibration[300] = 4321;
    fake::SetScreenGammaRamp(calibration);
    ASSERT_EQ(Run([] {
                  FilterOn(0.9, 0.6);
                  Send(os::WM_ENDSESSION, 1);
              }),
              0);
    EXPECT_TRUE(fake::GammaRampSets().empty());
    EXPECT_EQ(fake::ScreenGammaRamp(), calibration);
}

// After legacy mode is left, the ramps it set are already back at the identity;
// one that a display would not take back then is reset at Quit, and only that one.
TEST_F(ColourLifecycleTest, QuitOutsideLegacyModeResetsOnlyTheDisplaysThisRunStillHasARampOn) {
    constexpr char16_t kFirst[] = u"\\\\.\\DISPLAY1";
    constexpr char16_t kSecond[] = u"\\\\.\\DISPLAY2";
    fake::SetDisplayDevices({{kFirst, u"Adapter", os::DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | os::DISPLAY_DEVICE_PRIMARY_DEVICE},
                             {kSecond, u"Adapter", os::DISPLAY_DEVICE_ATTACHED_TO_DESKTOP}});
    WriteSettings("[Settings]\r\nUseLegacyGamma=1\r\n");
    os::GammaRamp calibration = color::IdentityGammaRamp();
    calibration[7] = 99;
    ASSERT_EQ(Run([&] {
                  FilterOn(0.8, 0.7);
                  ASSERT_NE(fake::DisplayGammaRamp(kSecond), color::IdentityGammaRamp());
                  fake::RefuseGammaRampsOn(kSecond);  // it keeps our ramp when legacy mode is left
                  fake::QueueMenuCommand(static_cast<int>(core::TrayCommand::LegacyMode));
                  app::ShowTrayMenu();
                  ASSERT_FALSE(core::State().useLegacyGamma);
                  EXPECT_EQ(fake::DisplayGammaRamp(kFirst), color::IdentityGammaRamp());
                  fake::RefuseGammaRampsOn(kSecond, false);
                  fake::SetDisplayGammaRamp(kFirst, calibration);  // another program, later
                  fake::ForgetGammaRampSets();
              }),
              0);
    ASSERT_EQ(fake::GammaRampSets().size(), 1u);
    EXPECT_EQ(fake::GammaRampSets()[0].display, kSecond);
    EXPECT_EQ(fake::DisplayGammaRamp(kSecond), color::IdentityGammaRamp());
    EXPECT_EQ(fake::DisplayGammaRamp(kFirst), calibration);
}

TEST_F(ColourLifecycleTest, SessionEndRestoresCursorsAndRampButKeepsTheApi) {
    ASSERT_EQ(Run([] {
                  FilterOn(0.9, 0.6);
                  Send(os::WM_ENDSESSION, 0);
                  EXPECT_TRUE(fake::ReplacedSystemCursor(32512).has_value()) << "the session goes on";
                  Send(os::WM_ENDSESSION, 1);
                  EXPECT_FALSE(fake::ReplacedSystemCursor(32512).has_value());
                  EXPECT_FALSE(core::State().baseCursorsCaptured);
                  EXPECT_EQ(fake::ScreenGammaRamp(), color::IdentityGammaRamp());
                  EXPECT_TRUE(fake::MagApiInitialized());
              }),
              0);
}

TEST_F(ColourLifecycleTest, DisplaySettleReappliesTheFilterAndRestartsAnApiThatFailed) {
    fake::FailMagInitialize(5);
    ASSERT_EQ(Run([] {
                  fake::FailMagInitialize(0);
                  Send(os::WM_DISPLAYCHANGE);
                  fake::Advance(300);
                  EXPECT_EQ(fake::MagInitializeCalls(), 1) << "filter off: nothing re-applied";
                  core::State().filter = {true, 0.4, 0.9};
                  Send(os::WM_DISPLAYCHANGE);
                  fake::Advance(300);
                  EXPECT_EQ(fake::MagInitializeCalls(), 2);
                  ASSERT_EQ(fake::ColorEffectCalls().size(), 1u);
                  EXPECT_FALSE(IsIdentity(fake::ScreenColorEffect()));
                  Send(os::WM_POWERBROADCAST, os::PBT_APMRESUMEAUTOMATIC);
                  fake::Advance(1200);
                  EXPECT_EQ(fake::MagInitializeCalls(), 2);
                  EXPECT_EQ(fake::ColorEffectCalls().size(), 2u);
              }),
              0);
}

// Legacy mode lists the displays once, not at every step of a drag nor at every
// VEIL click; a display change or a resume lists them again, so a display
// attached since gets the ramp, and Quit gives it the identity back.
TEST_F(ColourLifecycleTest, LegacyStepsListTheDisplaysOnceAndADisplayChangeOrAResumeListsThemAgain) {
    constexpr char16_t kFirst[] = u"\\\\.\\DISPLAY1";
    constexpr char16_t kSecond[] = u"\\\\.\\DISPLAY2";
    constexpr char16_t kThird[] = u"\\\\.\\DISPLAY3";
    constexpr std::uint32_t kAttached = os::DISPLAY_DEVICE_ATTACHED_TO_DESKTOP;
    const auto attach = [&](std::uint32_t second, std::uint32_t third) {
        fake::SetDisplayDevices({{kFirst, u"Adapter", kAttached | os::DISPLAY_DEVICE_PRIMARY_DEVICE},
                                 {kSecond, u"Adapter", second},
                                 {kThird, u"Adapter", third}});
    };
    attach(0, 0);
    WriteSettings("[Settings]\r\nUseLegacyGamma=1\r\n");
    ASSERT_EQ(Run([&] {
                  FilterOn(0.8, 0.7);
                  const int listed = fake::EnumDisplayDevicesCalls();
                  ASSERT_GT(listed, 0);
                  for (int step = 0; step < 4; ++step) Send(os::WM_KEYDOWN, os::VK_UP);
                  Send(os::WM_KEYDOWN, os::VK_SPACE);  // off: the identity on the displays listed
                  ASSERT_EQ(fake::DisplayGammaRamp(kFirst), color::IdentityGammaRamp());
                  Send(os::WM_KEYDOWN, os::VK_SPACE);
                  EXPECT_EQ(fake::EnumDisplayDevicesCalls(), listed);
                  const os::GammaRamp filtered = fake::DisplayGammaRamp(kFirst);
                  ASSERT_NE(filtered, color::IdentityGammaRamp());

                  attach(kAttached, 0);
                  Send(os::WM_DISPLAYCHANGE);
                  fake::Advance(300);
                  EXPECT_EQ(fake::DisplayGammaRamp(kSecond), filtered);

                  attach(kAttached, kAttached);
                  Send(os::WM_POWERBROADCAST, os::PBT_APMRESUMEAUTOMATIC);
                  fake::Advance(1200);
                  EXPECT_EQ(fake::DisplayGammaRamp(kThird), filtered);
              }),
              0);
    for (const char16_t* display : {kFirst, kSecond, kThird})
        EXPECT_EQ(fake::DisplayGammaRamp(display), color::IdentityGammaRamp()) << fake::ToUtf8(display);
}

TEST_F(ColourLifecycleTest, ADisplayChangeWhileTheFailureBoxIsOpenFreesNothingTwice) {
    ASSERT_EQ(Run([] {
                  core::State().filter = {true, 0.4, 0.9};
                  color::ShutdownMagnification();
                  fake::SetLibraryLoadError(kMag, os::ERROR_BAD_EXE_FORMAT);
                  int depth = 0;
                  fake::SetMessageBoxHook([&](const fake::MessageBoxCall&) {
                      if (++depth > 2) return;
                      Send(os::WM_DISPLAYCHANGE);
                      fake::Advance(300);
                  });
                  Send(os::WM_DISPLAYCHANGE);
                  fake::Advance(300);
                  fake::SetMessageBoxHook({});
                  EXPECT_EQ(fake::MessageBoxes().size(), 3u);
                  EXPECT_TRUE(fake::DoubleReleases().empty()) << fake::DescribeHandleErrors();
              }),
              0);
}

TEST_F(ColourLifecycleTest, TimerEightRunsTheConfirmationPoll) {
    ASSERT_EQ(Run([] {
                  fake::QueueMessageBoxAnswer(os::IDYES);
                  color::StartGammaRangeFix();
                  fake::SetRegDword(os::RegRoot::LocalMachine, color::kIcmKey, color::kGammaRangeValue, 256);
                  Send(os::WM_TIMER, core::TIMER_GAMMA_FIX_POLL);
                  EXPECT_TRUE(core::State().gammaRangeExpanded);
              }),
              0);
}

TEST_F(ColourLifecycleTest, TheTrayMenuSwitchesLegacyModeAndSaves) {
    ASSERT_EQ(Run([] {
                  FilterOn(0.6, 0.8);
                  fake::QueueMenuCommand(static_cast<int>(core::TrayCommand::LegacyMode));
                  app::ShowTrayMenu();
                  EXPECT_TRUE(core::State().useLegacyGamma);
                  EXPECT_NE(fake::ReadFile(apptest::kSettingsPath).find("UseLegacyGamma=1"), std::string::npos);
                  EXPECT_TRUE(IsIdentity(fake::ScreenColorEffect()));
                  fake::QueueMenuCommand(static_cast<int>(core::TrayCommand::LegacyMode));
                  app::ShowTrayMenu();
                  EXPECT_FALSE(core::State().useLegacyGamma);
                  EXPECT_TRUE(core::State().autoFallbackBlocked);
                  EXPECT_NE(fake::ReadFile(apptest::kSettingsPath).find("UseLegacyGamma=0"), std::string::npos);
                  EXPECT_EQ(fake::ScreenGammaRamp(), color::IdentityGammaRamp());
                  EXPECT_FALSE(IsIdentity(fake::ScreenColorEffect()));
                  const auto& items = fake::MenuTracks().back().items;
                  ASSERT_GE(items.size(), 2u);
                  EXPECT_EQ(items[1].flags & os::MF_CHECKED, os::MF_CHECKED) << "checked while it was on";
              }),
              0);
}

}  // namespace
