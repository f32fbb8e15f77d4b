// The pause on the simulated machine: the real start-up, window procedure,
// timers, tray menu and settings file, with the clock moved by the test. Wine
// sends no foreground events, so a window is put in front with SetForeground
// (the poll finds it) unless a case is about the event.
#include <gtest/gtest.h>

#include <string>

#include "app/window_proc.h"
#include "app_test_support.h"
#include "color/magnification_backend.h"
#include "color/screen_setting.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "fake_os/fake_colour.h"
#include "fake_os/fake_diagnostics_state.h"
#include "fake_os/fake_draw.h"
#include "fake_os/fake_foreground.h"
#include "fake_os/fake_os.h"
#include "fake_os/fake_popup.h"
#include "os/win_constants.h"
#include "color/legacy_ramp.h"
#include "pause/foreground_watch.h"
#include "pause/pause_layer.h"
#include "schedule/schedule.h"

namespace {

using apptest::AppTest;

constexpr double kWarmth = 0.8;
constexpr double kBrightness = 0.6;
constexpr os::Rect kScreen{0, 0, 1920, 1080};
constexpr std::uint32_t kGame = 200, kNotepad = 300;

std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) {
    return app::WindowProc(core::State().mainWindow, message, wParam, lParam);
}
void Press(std::int32_t x, std::int32_t y) {
    Send(os::WM_LBUTTONDOWN, 0, apptest::PackedWords(x, y));
    Send(os::WM_LBUTTONUP);
}
void ClickVeil() { Press(160, 500); }
void ClickPauseRow() {
    core::State().panelPage = core::PanelPage::SettingsPage;
    Press(160, 400);
    core::State().panelPage = core::PanelPage::MainPage;
}
void RightClickTray() { fake::RightClickTrayIcon(); }
void ChooseFromTrayMenu(core::TrayCommand command) {
    fake::QueueMenuCommand(static_cast<int>(command));
    RightClickTray();
}

bool ScreenIsNeutral() {
    return fake::ScreenColorEffect() == color::IdentityMatrix() && !fake::ReplacedSystemCursor(32512);
}
bool ScreenIsUsersSetting() {
    return fake::ScreenColorEffect() == color::FilterMatrix(kWarmth, kBrightness) &&
           fake::ReplacedSystemCursor(32512).has_value();
}

int Count(std::u16string_view message) {
    int n = 0;
    for (const std::u16string& m : testsupport::LoggedMessages()) n += m == message ? 1 : 0;
    return n;
}

std::u16string Tooltip() { return fake::TrayIcon() ? fake::TrayIcon()->tip : u""; }

const fake::DrawCall* PaintedText(std::u16string_view text) {
    fake::ForgetDrawingHistory();
    Send(os::WM_PAINT);
    for (const fake::DrawCall& call : fake::DrawCalls())
        if (call.kind == fake::DrawKind::Text && call.text == text) return &call;
    return nullptr;
}

os::WindowHandle CoveringGame() { return fake::AddProgramWindow(u"UnityWndClass", kGame, kScreen, os::WS_POPUP); }
os::WindowHandle Notepad() {
    fake::AddProcess(kNotepad, u"C:\\Windows\\System32\\notepad.exe");
    return fake::AddProgramWindow(u"Notepad", kNotepad, {200, 100, 1000, 700}, os::WS_CAPTION);
}

class PauseTest : public AppTest {
protected:
    static void WriteSettings(const std::string& pause = "") {
        fake::MakeDirectory(u"C:\\Users\\tester\\AppData\\Roaming\\Duskveil2");
        fake::WriteFile(apptest::kSettingsPath, "[Filter]\r\nIntensity=800\r\nBrightness=600\r\n" + pause);
    }
    void RunChecked(const std::function<void()>& body) {
        ASSERT_EQ(Run(body), 0);
        ExpectNothingLeaked();
    }
};

// Wine's way: the window is in front without an event; the poll finds it
// within a second, and from then the hysteresis counts to the millisecond.
TEST_F(PauseTest, FullScreenPausesAfterASecondAndEndsTwoSecondsAfterItIsGone) {
    WriteSettings("[Pause]\r\nFullScreen=1\r\n");
    RunChecked([] {
        ClickVeil();
        ASSERT_TRUE(ScreenIsUsersSetting());
        fake::Advance(pausing::kPausePollMs);  // VEIL's own save
        const std::string settingsBefore = fake::ReadFile(apptest::kSettingsPath);
        const os::WindowHandle game = CoveringGame();
        fake::SetForeground(game);
        fake::Advance(pausing::kPausePollMs);  // found
        fake::Advance(999);
        EXPECT_TRUE(ScreenIsUsersSetting()) << "paused before the second was over";
        fake::Advance(1);
        EXPECT_TRUE(ScreenIsNeutral());
        EXPECT_EQ(Count(u"Pause: full screen"), 1);
        EXPECT_EQ(Tooltip(), u"Duskveil - ON (1300K, 60%) - PAUSED (full screen)");

        // Alt+Tab away and back within two seconds: the screen never flickers.
        const std::size_t effects = fake::ColorEffectCalls().size();
        fake::SetForeground(Notepad());
        fake::Advance(1000);
        fake::Advance(1000);
        fake::SetForeground(game);
        fake::Advance(1000);
        fake::Advance(5000);
        EXPECT_EQ(fake::ColorEffectCalls().size(), effects);
        EXPECT_TRUE(ScreenIsNeutral());

        // The game closes: the desktop comes in front.
        fake::SetForeground(fake::AddProgramWindow(u"Progman", 8, kScreen));
        fake::Advance(1000);  // found
        fake::Advance(1999);
        EXPECT_TRUE(ScreenIsNeutral()) << "resumed before two seconds were over";
        fake::Advance(1);
        EXPECT_TRUE(ScreenIsUsersSetting());
        EXPECT_EQ(Count(u"Pause ended"), 1);
        EXPECT_EQ(Count(u"Pause: full screen"), 1);
        EXPECT_EQ(Tooltip(), u"Duskveil - ON (1300K, 60%)");
        // VEIL, the sliders and the saved settings are as they were.
        const core::FilterState& f = core::State().filter;
        EXPECT_TRUE(f.enabled);
        EXPECT_EQ(f.warmth, kWarmth);
        EXPECT_EQ(f.brightness, kBrightness);
        EXPECT_EQ(fake::ReadFile(apptest::kSettingsPath), settingsBefore);
    });
}

// With the foreground event the watch looks at once, so the pause comes exactly
// a second after the window did; the event for our own windows is not asked for.
TEST_F(PauseTest, TheForegroundEventStartsTheSecondAtOnce) {
    WriteSettings("[Pause]\r\nFullScreen=1\r\n");
    RunChecked([] {
        ClickVeil();
        EXPECT_EQ(fake::WinEventHookCount(), 1u);
        fake::Advance(400);
        fake::BringToFront(CoveringGame());
        fake::Advance(999);
        EXPECT_TRUE(ScreenIsUsersSetting());
        fake::Advance(1);
        EXPECT_TRUE(ScreenIsNeutral());
    });
    EXPECT_EQ(fake::WinEventHookCount(), 0u);
}

// A browser's F11 keeps the same window in front and only changes its rectangle.
TEST_F(PauseTest, AWindowThatGrowsToCoverTheScreenPauses) {
    WriteSettings("[Pause]\r\nFullScreen=1\r\n");
    RunChecked([] {
        ClickVeil();
        const os::WindowHandle browser =
            fake::AddProgramWindow(u"Chrome_WidgetWin_1", kGame, {0, 0, 1920, 1040}, os::WS_POPUP);
        fake::BringToFront(browser);
        fake::Advance(3000);
        EXPECT_TRUE(ScreenIsUsersSetting());
        fake::SetWindowRectangle(browser, kScreen);
        fake::Advance(2000);
        EXPECT_TRUE(ScreenIsNeutral());
    });
}

// While paused nothing reaches the screen, whatever the veil does meanwhile, and
// the end shows the filter at the schedule's level of that moment: the fade went
// on under the pause.
TEST_F(PauseTest, ThePauseEndsAtTheSchedulesLevelOfThatMoment) {
    // 2025-03-10, 21:05 on a UTC clock: five minutes into a 30-minute fade.
    const std::int64_t days = fake::detail::DaysFromCivil(2025, 3, 10);
    fake::SetClock(static_cast<std::uint64_t>(days * 86400 + 21 * 3600 + 5 * 60), 0);
    WriteSettings("[Schedule]\r\nMode=2\r\nNightStart=21:00\r\nNightEnd=07:00\r\nFadeMinutes=30\r\n"
                  "[Pause]\r\nFullScreen=1\r\n");
    RunChecked([] {
        core::AppState& s = core::State();
        ASSERT_TRUE(s.filter.enabled);
        const double levelBefore = s.filter.level;
        EXPECT_GT(levelBefore, 0.1);
        EXPECT_LT(levelBefore, 0.2);
        const os::WindowHandle game = CoveringGame();
        fake::BringToFront(game);
        fake::Advance(1000);
        ASSERT_TRUE(ScreenIsNeutral());
        const std::size_t effects = fake::ColorEffectCalls().size();
        const int reloads = fake::ReloadSystemCursorsCalls();

        fake::Advance(10 * 60 * 1000);
        EXPECT_EQ(fake::ColorEffectCalls().size(), effects) << "something reached the screen under the pause";
        EXPECT_EQ(fake::ReloadSystemCursorsCalls(), reloads);
        EXPECT_TRUE(ScreenIsNeutral());

        fake::BringToFront(fake::AddProgramWindow(u"WorkerW", 8, kScreen));
        fake::Advance(2000);
        const double level = s.filter.level;
        EXPECT_GT(level, levelBefore + 0.3);
        EXPECT_NEAR(level, schedule::SummarizeSchedule().level, schedule::kFadeStepLevel + 1e-9);
        const color::ScreenSetting shown = color::BlendedSetting(kWarmth, kBrightness, level);
        EXPECT_EQ(fake::ScreenColorEffect(), color::FilterMatrix(shown.warmth, shown.brightness));
        // One application at the end, no jump before it.
        EXPECT_EQ(fake::ColorEffectCalls().size(), effects + 1);
    });
}

TEST_F(PauseTest, InLegacyModeThePauseHoldsTheIdentityRamp) {
    WriteSettings("[Settings]\r\nUseLegacyGamma=1\r\n[Pause]\r\nFullScreen=1\r\n");
    RunChecked([] {
        ClickVeil();
        ASSERT_NE(fake::ScreenGammaRamp(), color::IdentityGammaRamp());
        const os::WindowHandle game = CoveringGame();
        fake::BringToFront(game);
        fake::Advance(1000);
        EXPECT_EQ(fake::ScreenGammaRamp(), color::IdentityGammaRamp());
        EXPECT_FALSE(fake::ReplacedSystemCursor(32512));
        // A slider moved under the pause changes the setting, not the screen.
        const std::size_t ramps = fake::GammaRampSets().size();
        Send(os::WM_KEYDOWN, os::VK_UP);
        EXPECT_EQ(fake::GammaRampSets().size(), ramps);
        fake::BringToFront(Notepad());
        fake::Advance(2000);
        EXPECT_NE(fake::ScreenGammaRamp(), color::IdentityGammaRamp());
        EXPECT_TRUE(fake::ReplacedSystemCursor(32512).has_value());
    });
}

// The hour is the user's own pause: it goes before what the watch finds, ends at
// its hour, on "Resume" or on Quit, and is never saved.
TEST_F(PauseTest, PauseForAnHourEndsAtItsHourOnResumeAndOnQuit) {
    WriteSettings();
    RunChecked([] {
        ClickVeil();
        ChooseFromTrayMenu(core::TrayCommand::PauseForAnHour);
        EXPECT_TRUE(ScreenIsNeutral());
        EXPECT_EQ(Count(u"Pause: until 13:00"), 1);
        EXPECT_EQ(Tooltip(), u"Duskveil - ON (1300K, 60%) - PAUSED (until 13:00)");
        EXPECT_NE(PaintedText(u"PAUSED"), nullptr);
        EXPECT_NE(PaintedText(u"until 13:00"), nullptr);
        // The menu offers the way back instead.
        RightClickTray();
        const std::vector<fake::MenuItem>& items = fake::MenuTracks().back().items;
        EXPECT_EQ(items[3].text, u"Resume");
        EXPECT_EQ(items[3].id, static_cast<std::uintptr_t>(core::TrayCommand::Resume));

        fake::Advance(pausing::kHourPauseMs - 1);
        EXPECT_TRUE(ScreenIsNeutral());
        fake::Advance(1);
        EXPECT_TRUE(ScreenIsUsersSetting());
        EXPECT_EQ(Count(u"Pause ended"), 1);
        EXPECT_EQ(PaintedText(u"PAUSED"), nullptr);

        ChooseFromTrayMenu(core::TrayCommand::PauseForAnHour);
        EXPECT_EQ(Count(u"Pause: until 14:00"), 1);
        ChooseFromTrayMenu(core::TrayCommand::Resume);
        EXPECT_TRUE(ScreenIsUsersSetting());
        EXPECT_FALSE(fake::IsTimerSet(core::TIMER_PAUSE_HOUR));
        EXPECT_EQ(Count(u"Pause ended"), 2);

        ChooseFromTrayMenu(core::TrayCommand::PauseForAnHour);
        EXPECT_EQ(fake::ReadFile(apptest::kSettingsPath).find("[Pause]"), std::string::npos);
    });
    EXPECT_EQ(Count(u"Pause ended"), 3);
}

TEST_F(PauseTest, TheHourGoesBeforeTheWatchAndHandsOverToIt) {
    WriteSettings("[Pause]\r\nFullScreen=1\r\n");
    RunChecked([] {
        ClickVeil();
        ChooseFromTrayMenu(core::TrayCommand::PauseForAnHour);
        fake::BringToFront(CoveringGame());
        fake::Advance(5000);
        EXPECT_EQ(Tooltip(), u"Duskveil - ON (1300K, 60%) - PAUSED (until 13:00)");
        EXPECT_EQ(Count(u"Pause: full screen"), 0);
        const std::size_t effects = fake::ColorEffectCalls().size();
        ChooseFromTrayMenu(core::TrayCommand::Resume);
        // Still full screen: the screen stays neutral, the reason changes.
        EXPECT_EQ(fake::ColorEffectCalls().size(), effects);
        EXPECT_EQ(Count(u"Pause: full screen"), 1);
        EXPECT_EQ(Count(u"Pause ended"), 0);
        EXPECT_EQ(Tooltip(), u"Duskveil - ON (1300K, 60%) - PAUSED (full screen)");
    });
}

TEST_F(PauseTest, TheMenuListsAndUnlistsTheProgramInFrontAndSaves) {
    WriteSettings();
    RunChecked([] {
        ClickVeil();
        const os::WindowHandle notepad = Notepad();
        fake::SetForeground(notepad);
        ChooseFromTrayMenu(core::TrayCommand::PauseWhileInFront);
        const fake::MenuItem& offered = fake::MenuTracks().back().items[4];
        EXPECT_EQ(offered.text, u"Pause while notepad.exe is in front");
        EXPECT_EQ(offered.id, static_cast<std::uintptr_t>(core::TrayCommand::PauseWhileInFront));
        EXPECT_EQ(offered.flags & os::MF_CHECKED, 0u);
        EXPECT_NE(fake::ReadFile(apptest::kSettingsPath).find("[Pause]\r\nFullScreen=0\r\nApps=notepad.exe\r\n"),
                  std::string::npos);
        EXPECT_TRUE(fake::IsTimerSet(core::TIMER_PAUSE_POLL));

        // The menu took the foreground; notepad gets it back.
        fake::SetForeground(notepad);
        fake::Advance(2000);
        EXPECT_TRUE(ScreenIsNeutral());
        EXPECT_EQ(Count(u"Pause: notepad.exe in front"), 1);
        EXPECT_EQ(Tooltip(), u"Duskveil - ON (1300K, 60%) - PAUSED (notepad.exe)");

        // Unlisted, nothing is watched any more: the pause ends at once.
        ChooseFromTrayMenu(core::TrayCommand::PauseWhileInFront);
        EXPECT_EQ(fake::MenuTracks().back().items[4].flags & os::MF_CHECKED, os::MF_CHECKED);
        EXPECT_TRUE(ScreenIsUsersSetting());
        EXPECT_EQ(Count(u"Pause ended"), 1);
        EXPECT_NE(fake::ReadFile(apptest::kSettingsPath).find("[Pause]\r\nFullScreen=0\r\nApps=\r\n"),
                  std::string::npos);
        EXPECT_FALSE(fake::IsTimerSet(core::TIMER_PAUSE_POLL));
    });
}

// The right click on the tray icon puts the taskbar in front; the menu means the
// program before it. Duskveil itself, the desktop and the shell are never offered.
TEST_F(PauseTest, TheMenuOffersTheProgramThatWasInFrontBeforeIt) {
    WriteSettings();
    RunChecked([] {
        const os::WindowHandle taskbar = fake::AddProgramWindow(u"Shell_TrayWnd", 8, {0, 1040, 1920, 1080});
        const auto offered = [] {
            const std::vector<fake::MenuItem>& items = fake::MenuTracks().back().items;
            return items.size() == 7 ? items[4].text : std::u16string(u"(none)");
        };
        fake::BringToFront(Notepad());
        fake::BringToFront(taskbar);
        RightClickTray();
        EXPECT_EQ(offered(), u"Pause while notepad.exe is in front");

        fake::BringToFront(fake::AddProgramWindow(u"Progman", 8, kScreen));
        fake::BringToFront(taskbar);
        RightClickTray();
        EXPECT_EQ(offered(), u"(none)") << "the desktop";

        // Our popup raises no event; its activation says so.
        fake::BringToFront(Notepad());
        Send(os::WM_ACTIVATE, os::WA_ACTIVE, 0);
        fake::BringToFront(taskbar);
        RightClickTray();
        EXPECT_EQ(offered(), u"(none)") << "the popup";

        fake::AddProcess(500, u"C:\\Apps\\AT&T Connect.exe");
        fake::BringToFront(fake::AddProgramWindow(u"ATT", 500, {0, 0, 400, 300}, os::WS_CAPTION));
        RightClickTray();
        EXPECT_EQ(offered(), u"Pause while AT&&T Connect.exe is in front");

        fake::AddProcess(700, u"C:\\Apps\\a;b.exe");
        fake::BringToFront(fake::AddProgramWindow(u"AB", 700, {0, 0, 400, 300}, os::WS_CAPTION));
        RightClickTray();
        EXPECT_EQ(offered(), u"(none)") << "a name the list cannot hold";

        const os::WindowHandle locked = fake::AddProgramWindow(u"Elevated", 600, {0, 0, 400, 300}, os::WS_CAPTION);
        fake::RefuseOpenProcess(600, os::ERROR_ACCESS_DENIED);
        fake::BringToFront(locked);
        RightClickTray();
        EXPECT_EQ(offered(), u"(none)") << "a program whose name cannot be read";
    });
}

// While the pause watches, a look that finds nothing changed asks for the window
// in front and its rectangle and does nothing else; without anything to watch
// there is no poll at all.
TEST_F(PauseTest, ThePollCostsTwoQuestionsWhenNothingChangedAndStopsWhenNothingIsWatched) {
    WriteSettings();
    RunChecked([] {
        ClickVeil();
        const os::WindowHandle game = CoveringGame();
        fake::SetForeground(game);
        EXPECT_FALSE(fake::IsTimerSet(core::TIMER_PAUSE_POLL));
        fake::ForgetForegroundCalls();
        fake::Advance(10'000);
        EXPECT_EQ(fake::ForegroundCalls(), 0u);
        EXPECT_TRUE(ScreenIsUsersSetting());
        EXPECT_EQ(Count(u"Pause: full screen"), 0);

        ClickPauseRow();
        EXPECT_NE(fake::ReadFile(apptest::kSettingsPath).find("FullScreen=1"), std::string::npos);
        EXPECT_EQ(fake::TimerPeriod(core::TIMER_PAUSE_POLL), pausing::kPausePollMs);
        fake::Advance(1000);
        ASSERT_TRUE(ScreenIsNeutral());

        const std::size_t effects = fake::ColorEffectCalls().size();
        const int reloads = fake::ReloadSystemCursorsCalls();
        const int repaints = fake::Invalidations(core::State().mainWindow);
        const std::size_t trayCalls = fake::TrayCalls().size();
        const std::size_t logLines = core::State().eventLog.lines.size();
        fake::ForgetForegroundCalls();
        fake::Advance(10'000);
        EXPECT_EQ(fake::ForegroundCalls("GetForegroundWindow"), 10u);
        EXPECT_EQ(fake::ForegroundCalls("GetWindowRect"), 10u);
        EXPECT_EQ(fake::ForegroundCalls(), 20u);
        EXPECT_EQ(fake::ColorEffectCalls().size(), effects);
        EXPECT_EQ(fake::ReloadSystemCursorsCalls(), reloads);
        EXPECT_EQ(fake::Invalidations(core::State().mainWindow), repaints);
        EXPECT_EQ(fake::TrayCalls().size(), trayCalls);
        EXPECT_EQ(core::State().eventLog.lines.size(), logLines);

        // Off again: the poll stops and the pause ends at once.
        ClickPauseRow();
        EXPECT_FALSE(fake::IsTimerSet(core::TIMER_PAUSE_POLL));
        EXPECT_TRUE(ScreenIsUsersSetting());
        EXPECT_EQ(Count(u"Pause ended"), 1);
    });
}

// The session ends: the displays go back and nothing may pause or end a pause
// (which would put the tint back) any more; the hook goes at once.
TEST_F(PauseTest, TheSessionsEndStopsTheWatchAndTheHour) {
    WriteSettings("[Pause]\r\nFullScreen=1\r\n");
    RunChecked([] {
        ClickVeil();
        ChooseFromTrayMenu(core::TrayCommand::PauseForAnHour);
        fake::SendFromAnotherProcess(core::State().mainWindow, os::WM_ENDSESSION, 1);
        EXPECT_EQ(fake::WinEventHookCount(), 0u);
        EXPECT_FALSE(fake::IsTimerSet(core::TIMER_PAUSE_POLL));
        EXPECT_FALSE(fake::IsTimerSet(core::TIMER_PAUSE_HOUR));
        const std::size_t effects = fake::ColorEffectCalls().size();
        fake::Advance(2 * pausing::kHourPauseMs);
        EXPECT_EQ(fake::ColorEffectCalls().size(), effects);
    });
}

}  // namespace
