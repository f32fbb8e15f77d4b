#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/window_proc.h"
#include "app_test_support.h"
#include "color/magnification_backend.h"
#include "core/app_state.h"
#include "display_test_support.h"
#include "core/messages.h"
#include "core/requests.h"
#include "fake_os/fake_os.h"
#include "os/win_constants.h"

namespace {

using apptest::AppTest;

std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) {
    return app::WindowProc(core::State().mainWindow, message, wParam, lParam);
}

int TimerFiringsOf(std::uintptr_t id) {
    int n = 0;
    for (const auto& f : fake::TimerFirings()) n += f.id == id ? 1 : 0;
    return n;
}

class WindowProcTest : public AppTest {};

TEST_F(WindowProcTest, DisplayChangesInABurstSettleOnce300msAfterTheLast) {
    ASSERT_EQ(Run([] {
                  const int invalidationsBefore = fake::Invalidations(core::State().mainWindow);
                  for (int i = 0; i < 3; ++i) {
                      EXPECT_EQ(Send(os::WM_DISPLAYCHANGE), 0);
                      fake::Advance(100);
                  }
                  const std::uint64_t lastChange = fake::TimerDue(core::TIMER_DISPLAY_SETTLE) - 300;
                  EXPECT_EQ(TimerFiringsOf(core::TIMER_DISPLAY_SETTLE), 0);
                  fake::Advance(1000);
                  ASSERT_EQ(TimerFiringsOf(core::TIMER_DISPLAY_SETTLE), 1);
                  for (const auto& f : fake::TimerFirings()) {
                      if (f.id == core::TIMER_DISPLAY_SETTLE) {
                          EXPECT_EQ(f.tick, lastChange + 300);
                      }
                  }
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_DISPLAY_SETTLE));
                  EXPECT_GT(fake::Invalidations(core::State().mainWindow), invalidationsBefore);
                  EXPECT_EQ(fake::TrayCalls().back().message, os::NIM_MODIFY);
              }),
              0);
}

TEST_F(WindowProcTest, ResumeSettlesAfter1200msAndEveryPowerEventAnswersTrue) {
    ASSERT_EQ(Run([] {
                  EXPECT_EQ(Send(os::WM_POWERBROADCAST, 0x000A), 1);  // power status change
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_DISPLAY_SETTLE));
                  for (std::uintptr_t event : {os::PBT_APMRESUMEAUTOMATIC, os::PBT_APMRESUMESUSPEND}) {
                      EXPECT_EQ(Send(os::WM_POWERBROADCAST, event), 1);
                      EXPECT_EQ(fake::TimerPeriod(core::TIMER_DISPLAY_SETTLE), 1200u);
                  }
                  fake::Advance(1199);
                  EXPECT_EQ(TimerFiringsOf(core::TIMER_DISPLAY_SETTLE), 0);
                  fake::Advance(1);
                  EXPECT_EQ(TimerFiringsOf(core::TIMER_DISPLAY_SETTLE), 1);
              }),
              0);
}

TEST_F(WindowProcTest, CloseOnlyHidesAndEraseIsSuppressed) {
    ASSERT_EQ(Run([] {
                  EXPECT_EQ(Send(os::WM_CLOSE), 0);
                  EXPECT_NE(fake::Window(core::State().mainWindow), nullptr);
                  EXPECT_EQ(Send(os::WM_ERASEBKGND), 1);
                  EXPECT_EQ(Send(os::WM_MOUSEACTIVATE), os::MA_ACTIVATE);
                  EXPECT_TRUE(core::State().popupHadFocus);
              }),
              0);
}

TEST_F(WindowProcTest, UnhandledMessagesGoToDefWindowProcAndUnknownTimersDoNothing) {
    ASSERT_EQ(Run([] {
                  const std::size_t before = fake::DefWindowProcCalls().size();
                  Send(os::WM_KEYDOWN, 0x41, 0);
                  ASSERT_EQ(fake::DefWindowProcCalls().size(), before + 1);
                  EXPECT_EQ(fake::DefWindowProcCalls().back().message, os::WM_KEYDOWN);
                  const std::size_t log = core::State().eventLog.lines.size();
                  EXPECT_EQ(Send(os::WM_TIMER, 99), 0);
                  EXPECT_EQ(core::State().eventLog.lines.size(), log);
              }),
              0);
}

struct DpiCase {
    std::uintptr_t wParam;
    std::uint32_t dpi;
    std::int32_t iconPixels;
};

TEST_F(WindowProcTest, DpiChangeTakesTheVerticalDpiAndReloadsTheIcon) {
    const DpiCase cases[] = {
        {(144u << 16) | 144u, 144, 33},
        {(120u << 16) | 144u, 120, 28},
        {0u | 144u, 144, 33},
        {0u, 96, 22},
    };
    ASSERT_EQ(Run([&] {
                  for (const DpiCase& c : cases) {
                      SCOPED_TRACE(c.dpi);
                      const int invalidations = fake::Invalidations(core::State().mainWindow);
                      const std::size_t loads = fake::IconLoads().size();
                      EXPECT_EQ(Send(os::WM_DPICHANGED, c.wParam, 0), 0);
                      EXPECT_EQ(core::State().dpi, c.dpi);
                      EXPECT_EQ(fake::Invalidations(core::State().mainWindow), invalidations + 1);
                      ASSERT_EQ(fake::IconLoads().size(), loads + 1);
                      EXPECT_EQ(fake::IconLoads().back().cx, c.iconPixels);
                  }
                  // The same DPI again reloads nothing.
                  const std::size_t loads = fake::IconLoads().size();
                  Send(os::WM_DPICHANGED, (96u << 16) | 96u, 0);
                  EXPECT_EQ(fake::IconLoads().size(), loads);
              }),
              0);
    ExpectNothingLeaked();
}

TEST_F(WindowProcTest, AFailedIconReloadAtANewDpiKeepsTheOldIconOnTheButton) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  const os::IconHandle before = s.veilIcon;
                  ASSERT_TRUE(before);
                  fake::FailLoadImageIcon();
                  Send(os::WM_DPICHANGED, (144u << 16) | 144u, 0);
                  EXPECT_EQ(s.dpi, 144u);
                  EXPECT_EQ(s.veilIcon, before) << "the old glyph stays until a new one loads";
                  EXPECT_EQ(fake::OpenHandles(fake::HandleKind::Icon), 1u);
                  // The next change that loads replaces it, and the old one goes then.
                  fake::FailLoadImageIcon(false);
                  Send(os::WM_DPICHANGED, (120u << 16) | 120u, 0);
                  EXPECT_TRUE(s.veilIcon);
                  EXPECT_NE(s.veilIcon, before);
                  EXPECT_EQ(fake::OpenHandles(fake::HandleKind::Icon), 1u);
                  EXPECT_EQ(fake::IconLoads().back().cx, 28);
              }),
              0);
    ExpectNothingLeaked();
}

TEST_F(WindowProcTest, NoticesAreOwnedMessageBoxesWithTheirTexts) {
    ASSERT_EQ(Run([] {
                  Send(core::WM_APP_LEGACY_FALLBACK_NOTICE);
                  Send(core::WM_APP_COLOR_EFFECT_ERROR, static_cast<std::uintptr_t>(0xFFFFFFFBu));
              }),
              0);
    const auto& boxes = fake::MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, u"Duskveil");
    EXPECT_EQ(boxes[0].flags, os::MB_ICONINFORMATION);
    EXPECT_EQ(boxes[0].text,
              u"Duskveil detected that your graphics hardware doesn't support the modern color pipeline, so it "
              u"switched to Legacy Mode automatically. Everything is working \u2014 the warmth and brightness sliders "
              u"behave the same way.\n\nYou can change this any time in Settings (Legacy Mode).");
    EXPECT_EQ(boxes[1].text, u"MagSetFullscreenColorEffect failed.\nError code: -5");
    EXPECT_EQ(boxes[1].flags, os::MB_ICONWARNING);
    for (const auto& box : boxes) EXPECT_TRUE(box.owner) << "owned by the popup, so it does not hide it";
}

TEST_F(WindowProcTest, DestructionKillsThePwmAndFocusTimersAndReleasesEverything) {
    ASSERT_EQ(Run([] {
                  for (std::uintptr_t id : {core::TIMER_PWM_POLL, core::TIMER_PWM_VERIFY, core::TIMER_FOCUS_WATCH})
                      os::SetTimer(core::State().mainWindow, id, 1000);
              }),
              0);
    for (std::uintptr_t id : {core::TIMER_PWM_POLL, core::TIMER_PWM_VERIFY, core::TIMER_FOCUS_WATCH}) {
        bool killed = false;
        for (const auto& call : fake::TimerCalls()) killed |= !call.set && call.id == id && call.result;
        EXPECT_TRUE(killed) << id;
    }
    EXPECT_TRUE(fake::QuitPosted());
    EXPECT_EQ(fake::QuitExitCode(), 0);
    EXPECT_EQ(fake::TrayIconCount(), 0u);
    ExpectNothingLeaked();
}

// A change whose deferred save is still pending is written when the program quits
// or the session ends, instead of dying with its timer.
class DeferredSaveTest : public AppTest {};

TEST_F(DeferredSaveTest, QuitWithinTheDelayStillSavesTheLastChange) {
    ASSERT_EQ(Run([] {
                  core::State().filter.warmth = 0.9;
                  core::RequestDeferredSave();
                  fake::Advance(200);
                  EXPECT_FALSE(fake::FileExists(apptest::kSettingsPath));
              }),
              0);
    EXPECT_NE(fake::ReadFile(apptest::kSettingsPath).find("Intensity=900"), std::string::npos);
    EXPECT_TRUE(apptest::Logged(u"Saved settings"));
}

TEST_F(DeferredSaveTest, SaveRunsOnce500msAfterTheLastChange) {
    ASSERT_EQ(Run([] {
                  core::RequestDeferredSave();
                  fake::Advance(400);
                  core::RequestDeferredSave();  // restarted by the next change
                  fake::Advance(400);
                  EXPECT_FALSE(fake::FileExists(apptest::kSettingsPath));
                  fake::Advance(100);
                  EXPECT_TRUE(fake::FileExists(apptest::kSettingsPath));
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_SAVE));
              }),
              0);
    int saves = 0;
    for (const auto& m : testsupport::LoggedMessages()) saves += m == u"Saved settings" ? 1 : 0;
    EXPECT_EQ(saves, 1) << "nothing left pending, so nothing is written at exit";
}

TEST_F(DeferredSaveTest, NothingIsWrittenAtExitWithoutAPendingSave) {
    ASSERT_EQ(Run(), 0);
    EXPECT_FALSE(fake::FileExists(apptest::kSettingsPath));
    EXPECT_FALSE(apptest::Logged(u"Saved settings"));
}

TEST_F(DeferredSaveTest, EndOfSessionWritesThePendingSaveAndKeepsTheWindow) {
    ASSERT_EQ(Run([] {
                  core::State().filter.brightness = 0.5;
                  core::RequestDeferredSave();
                  EXPECT_EQ(Send(os::WM_ENDSESSION, 0), 0);  // the end was cancelled
                  EXPECT_FALSE(fake::FileExists(apptest::kSettingsPath));
                  EXPECT_EQ(Send(os::WM_ENDSESSION, 1), 0);
                  EXPECT_NE(fake::ReadFile(apptest::kSettingsPath).find("Brightness=500"), std::string::npos);
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_SAVE));
                  EXPECT_NE(fake::Window(core::State().mainWindow), nullptr);
              }),
              0);
}

// ---- Restores at exit, fastest first ----

class ExitOrderTest : public displaytest::DisplayTest {
protected:
    using Changes = std::vector<std::pair<std::string, std::uint64_t>>;

    // The filter on the screen and the cursors, the monitor locked, and from now
    // on every write to it takes 100 ms.
    static void FilteredAndLocked(os::MonitorHandle monitor) {
        fake::Advance(750);
        ASSERT_TRUE(core::State().pwmSafe.locked);
        core::State().filter = {true, 0.9, 0.6};
        color::ApplyFilter();
        ASSERT_TRUE(core::State().cursorsTinted);
        displaytest::Physical(monitor).setLatencyMs = 100;
    }
    // What reached the screen and the displays since `mark`, with the ms since `start`.
    static Changes ChangesSince(std::size_t mark, std::uint64_t start) {
        Changes changes;
        const auto& journal = fake::ScreenJournal();
        for (std::size_t i = mark; i < journal.size(); ++i) changes.emplace_back(journal[i].what, journal[i].tick - start);
        return changes;
    }
    // The cursors, then the backend's identity (a ramp on each display in legacy
    // mode, the colour effect otherwise), all at once; the brightness last, when
    // the device has answered.
    static void ExpectFastestFirst(const Changes& changes, bool legacy) {
        ASSERT_GE(changes.size(), 3u);
        EXPECT_EQ(changes.front(), (std::pair<std::string, std::uint64_t>{"ReloadSystemCursors", 0}));
        for (std::size_t i = 1; i + 1 < changes.size(); ++i) {
            EXPECT_EQ(changes[i].second, 0u) << changes[i].first;
            EXPECT_EQ(changes[i].first.rfind(legacy ? "SetDeviceGammaRamp " : "MagSetFullscreenColorEffect", 0), 0u)
                << changes[i].first;
        }
        EXPECT_EQ(changes.back(), (std::pair<std::string, std::uint64_t>{"SetMonitorBrightness 40", 100}));
    }
};

TEST_F(ExitOrderTest, AtQuitTheCursorsTheRampOrTheColourEffectGoBackBeforeTheBrightness) {
    for (const bool legacy : {false, true}) {
        SCOPED_TRACE(legacy ? "legacy mode" : "colour effect");
        core::ResetState();
        fake::Reset();
        fake::ClearMonitors();
        fake::WriteFile(apptest::kSettingsPath,
                        legacy ? "[Settings]\r\nPWMSafeMode=1\r\nUseLegacyGamma=1\r\n" : "[Settings]\r\nPWMSafeMode=1\r\n");
        const os::MonitorHandle monitor = displaytest::AddMonitor(40);
        std::size_t mark = 0;
        std::uint64_t start = 0;
        ASSERT_EQ(Run([&] {
                      FilteredAndLocked(monitor);
                      mark = fake::ScreenJournal().size();
                      start = os::GetTickCount64();
                  }),
                  0);
        ExpectFastestFirst(ChangesSince(mark, start), legacy);
        ExpectNothingLeaked();
    }
}

TEST_F(ExitOrderTest, AtLogOffTooAndAfterItADisplayChangeOrAResumeReArmsNothing) {
    displaytest::StartWithModeOn();
    const os::MonitorHandle monitor = displaytest::AddMonitor(40);
    ASSERT_EQ(Run([&] {
                  FilteredAndLocked(monitor);
                  std::size_t mark = fake::ScreenJournal().size();
                  const std::uint64_t start = os::GetTickCount64();
                  fake::SendFromAnotherProcess(core::State().mainWindow, os::WM_ENDSESSION, 1);
                  ExpectFastestFirst(ChangesSince(mark, start), false);
                  // The session goes on for a while: nothing re-tints or re-locks.
                  mark = fake::ScreenJournal().size();
                  Send(os::WM_DISPLAYCHANGE);
                  Send(os::WM_POWERBROADCAST, os::PBT_APMRESUMEAUTOMATIC);
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_DISPLAY_SETTLE));
                  fake::Advance(10000);
                  EXPECT_EQ(ChangesSince(mark, start), Changes{});
                  EXPECT_FALSE(core::State().cursorsTinted);
                  EXPECT_EQ(displaytest::Physical(monitor).levelsSet.back(), 40u);
              }),
              0);
}

}  // namespace
