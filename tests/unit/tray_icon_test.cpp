#include <gtest/gtest.h>

#include <algorithm>

#include "app/tray_icon.h"
#include "app/window_proc.h"
#include "app_test_support.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "fake_os/fake_os.h"
#include "os/win_constants.h"
#include "persist/autostart.h"

namespace {

using apptest::AppTest;
using apptest::Logged;

int TrayAdds() {
    int n = 0;
    for (const auto& c : fake::TrayCalls()) n += c.message == os::NIM_ADD ? 1 : 0;
    return n;
}

// One callback of the version-4 shell: the event and the icon's id.
void SendTray(std::intptr_t event) {
    app::WindowProc(core::State().mainWindow, core::WM_APP_TRAY, 0, (std::intptr_t{1} << 16) | event);
}

struct TooltipCase {
    bool on;
    double warmth;
    double brightness;
    const char16_t* tip;
    int icon;
};

TEST(TrayTooltip, ShowsTemperatureAndTruncatedPercentWhileOn) {
    const TooltipCase cases[] = {
        {true, 0.9, 0.85, u"Duskveil - ON (650K, 85%)", 103},
        {true, 1.0, 0.7, u"Duskveil - ON (0K, 70%)", 103},
        {true, 0.385, 0.999, u"Duskveil - ON (3998K, 99%)", 103},
        {true, 0.0, 1.0, u"Duskveil - ON (6500K, 100%)", 103},
        {true, 1.5, 0.0, u"Duskveil - ON (0K, 0%)", 103},
        {false, 0.9, 0.85, u"Duskveil - OFF", 102},
    };
    for (const TooltipCase& c : cases) {
        SCOPED_TRACE(fake::ToUtf8(c.tip));
        fake::Reset();
        core::ResetState();
        core::State().instance = fake::InstanceHandle();
        core::State().filter = {c.on, c.warmth, c.brightness};
        ASSERT_TRUE(os::ShellNotifyIcon(os::NIM_ADD, core::State().trayIconData));
        app::UpdateTrayIcon();
        const auto& last = fake::TrayCalls().back();
        EXPECT_EQ(last.message, os::NIM_MODIFY);
        EXPECT_EQ(last.data.flags, os::NIF_ICON | os::NIF_TIP);
        EXPECT_EQ(last.data.tip, c.tip);
        EXPECT_EQ(last.data.icon, fake::SharedIcon(c.icon));
    }
}

class TrayTest : public AppTest {};

TEST_F(TrayTest, AddRecordAtStartup) {
    ASSERT_EQ(Run(), 0);
    // Window creation already refreshed the tooltip, while no icon existed.
    const auto add = std::find_if(fake::TrayCalls().begin(), fake::TrayCalls().end(),
                                  [](const fake::TrayCall& c) { return c.message == os::NIM_ADD; });
    ASSERT_NE(add, fake::TrayCalls().end());
    EXPECT_FALSE(fake::TrayCalls().front().result);
    const fake::TrayCall& first = *add;
    EXPECT_EQ(first.data.flags, os::NIF_MESSAGE | os::NIF_ICON | os::NIF_TIP);
    EXPECT_EQ(first.data.callbackMessage, 0x0401u);
    EXPECT_EQ(first.data.id, 1u);
    EXPECT_EQ(first.data.tip, u"Duskveil");
    EXPECT_EQ(first.data.icon, fake::SharedIcon(102));
    EXPECT_FALSE(fake::IsTimerSet(core::TIMER_TRAY_RETRY));
}

TEST_F(TrayTest, TaskbarThatNeverComesGetsExactlyTwentyRetries) {
    fake::RefuseTrayAddsAlways();
    ASSERT_EQ(Run([] {
                  EXPECT_TRUE(Logged(u"Tray icon add failed (taskbar not ready?) - retry timer armed"));
                  EXPECT_EQ(fake::TimerPeriod(core::TIMER_TRAY_RETRY), 3000u);
                  fake::Advance(3000 * 25);
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_TRAY_RETRY));
              }),
              0);
    EXPECT_EQ(TrayAdds(), 21);  // the start-up add and 20 retries
    EXPECT_EQ(core::State().trayAddRetries, 20);
    EXPECT_EQ(testsupport::LoggedMessages().back(), u"Tray icon add gave up after 20 retries");
    ExpectNothingLeaked();
}

TEST_F(TrayTest, LateTaskbarIsReportedWithTheRetryCount) {
    struct Case {
        int refusals;
        const char16_t* line;
    };
    for (const Case c : {Case{1, u"Tray icon added after 1 retry"}, Case{2, u"Tray icon added after 2 retries"}}) {
        SCOPED_TRACE(c.refusals);
        fake::Reset();
        core::ResetState();
        fake::RefuseTrayAdds(c.refusals);  // the start-up add is the first refusal
        ASSERT_EQ(Run([&] {
                      fake::Advance(3000 * 5);
                      EXPECT_TRUE(Logged(c.line));
                      EXPECT_FALSE(fake::IsTimerSet(core::TIMER_TRAY_RETRY));
                      EXPECT_TRUE(core::State().trayIconAdded);
                      EXPECT_EQ(fake::TrayCalls().back().message, os::NIM_MODIFY);
                      EXPECT_EQ(fake::TrayIcon()->tip, u"Duskveil - OFF");
                  }),
                  0);
    }
}

TEST_F(TrayTest, TaskbarCreatedReaddsTheIconAndEndsARetryInProgress) {
    fake::RefuseTrayAdds(1);
    ASSERT_EQ(Run([] {
                  ASSERT_TRUE(fake::IsTimerSet(core::TIMER_TRAY_RETRY));
                  fake::RestartExplorer();
                  fake::PumpMessages();
                  EXPECT_TRUE(Logged(u"TaskbarCreated received - (re)adding tray icon"));
                  EXPECT_TRUE(core::State().trayIconAdded);
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_TRAY_RETRY));
                  EXPECT_EQ(fake::TrayIconCount(), 1u);
              }),
              0);
}

TEST_F(TrayTest, FailedReaddAfterTaskbarCreatedArmsNoRetry) {
    ASSERT_EQ(Run([] {
                  fake::RefuseTrayAddsAlways();
                  fake::RestartExplorer();
                  fake::PumpMessages();
                  EXPECT_FALSE(core::State().trayIconAdded);
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_TRAY_RETRY));
                  EXPECT_EQ(testsupport::LoggedMessages().back(), u"TaskbarCreated received - (re)adding tray icon");
              }),
              0);
}

TEST_F(TrayTest, MenuListsItsItemsWithCheckMarksAndOwnsTheForeground) {
    fake::WriteFile(apptest::kSettingsPath, "[Settings]\r\nUseLegacyGamma=1\r\n");
    bool trackingDuringMenu = false;
    fake::SetMenuHook([&](const fake::MenuTrackCall&) { trackingDuringMenu = core::State().menuTracking; });
    fake::SetCursorPos(1500, 1000);
    ASSERT_EQ(Run([] {
                  fake::RightClickTrayIcon();
                  EXPECT_FALSE(core::State().menuTracking);
              }),
              0);
    ASSERT_EQ(fake::MenuTracks().size(), 1u);
    const fake::MenuTrackCall& track = fake::MenuTracks()[0];
    EXPECT_TRUE(trackingDuringMenu);
    EXPECT_EQ(track.flags, os::TPM_RETURNCMD | os::TPM_NONOTIFY);
    EXPECT_EQ(track.x, 1500);
    EXPECT_EQ(track.y, 1000);
    // Nothing is in front, so no program is offered to pause for.
    ASSERT_EQ(track.items.size(), 6u);
    EXPECT_EQ(track.items[0].text, u"Launch at Startup");
    EXPECT_EQ(track.items[0].id, 1u);
    EXPECT_EQ(track.items[0].flags & os::MF_CHECKED, 0u);
    EXPECT_EQ(track.items[1].text, u"Legacy Mode (Older Hardware)");
    EXPECT_EQ(track.items[1].id, 3u);
    EXPECT_EQ(track.items[1].flags & os::MF_CHECKED, os::MF_CHECKED);
    EXPECT_EQ(track.items[2].flags & os::MF_SEPARATOR, os::MF_SEPARATOR);
    EXPECT_EQ(track.items[3].text, u"Pause for 1 hour");
    EXPECT_EQ(track.items[3].id, 4u);
    EXPECT_EQ(track.items[4].flags & os::MF_SEPARATOR, os::MF_SEPARATOR);
    EXPECT_EQ(track.items[5].text, u"Quit");
    EXPECT_EQ(track.items[5].id, 2u);
    ASSERT_FALSE(fake::ForegroundRequests().empty());
    EXPECT_EQ(fake::ForegroundRequests().back(), track.owner);
    bool nullPosted = false;
    for (const auto& p : fake::OurPosts()) nullPosted |= p.message == os::WM_NULL;
    EXPECT_TRUE(nullPosted);
    ExpectNothingLeaked();
}

TEST_F(TrayTest, LaunchAtStartupTogglesTheRunEntryAndSavesTheFlag) {
    ASSERT_EQ(Run([] {
                  fake::QueueMenuCommand(1);
                  fake::RightClickTrayIcon();
                  EXPECT_EQ(fake::RegString(os::RegRoot::CurrentUser, persist::kRunKey, persist::kRunValue),
                            u"\"C:\\Program Files\\Duskveil\\Duskveil.exe\"");
                  EXPECT_NE(fake::ReadFile(apptest::kSettingsPath).find("LaunchAtStart=1"), std::string::npos);

                  fake::QueueMenuCommand(1);
                  fake::RightClickTrayIcon();
                  EXPECT_EQ(fake::MenuTracks().back().items[0].flags & os::MF_CHECKED, os::MF_CHECKED);
                  EXPECT_FALSE(fake::RegValue(os::RegRoot::CurrentUser, persist::kRunKey, persist::kRunValue));
                  EXPECT_NE(fake::ReadFile(apptest::kSettingsPath).find("LaunchAtStart=0"), std::string::npos);
                  EXPECT_FALSE(core::State().launchAtStartup);
              }),
              0);
    ExpectNothingLeaked();
}

TEST_F(TrayTest, QuitFromTheMenuEndsTheProgramWithCodeZero) {
    bool quitFromMenu = false;
    const int exitCode = Run([&] {
        fake::QueueMenuCommand(2);
        fake::RightClickTrayIcon();
        quitFromMenu = fake::Window(core::State().mainWindow) == nullptr;
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(quitFromMenu);
    EXPECT_EQ(fake::TrayIconCount(), 0u);
    ExpectNothingLeaked();
}

TEST_F(TrayTest, DismissedMenuAndOtherClicksChangeNothing) {
    ASSERT_EQ(Run([] {
                  fake::RightClickTrayIcon();  // dismissed: command 0
                  // The button messages of a version-4 icon act through NIN_SELECT and
                  // WM_CONTEXTMENU only; the others never act.
                  for (std::intptr_t m : {os::WM_MOUSEMOVE, os::WM_LBUTTONDOWN, os::WM_LBUTTONUP, os::WM_LBUTTONDBLCLK,
                                          os::WM_RBUTTONDOWN, os::WM_RBUTTONUP, os::WM_MBUTTONUP})
                      SendTray(m);
                  EXPECT_FALSE(fake::Window(core::State().mainWindow)->visible);
                  EXPECT_EQ(fake::MenuTracks().size(), 1u);
                  EXPECT_TRUE(fake::RegWrites().empty());
                  EXPECT_FALSE(fake::FileExists(apptest::kSettingsPath));
                  fake::FailCreatePopupMenu();
                  fake::RightClickTrayIcon();
                  EXPECT_EQ(fake::MenuTracks().size(), 1u);
              }),
              0);
    ExpectNothingLeaked();
}

}  // namespace
