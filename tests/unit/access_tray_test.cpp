// The tray icon from the keyboard: the icon asks for the version-4 callback at
// every add; a click acts once although the shell sends the buttons and the
// selection; the keyboard's selection shows or hides the popup with the focus
// on VEIL, its menu key opens the menu at the icon; a shell that keeps the old
// callbacks still has the mouse.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/popup.h"
#include "app/window_proc.h"
#include "app_test_support.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "fake_os/fake_os.h"
#include "os/win_constants.h"
#include "ui/keyboard_focus.h"

namespace {

using apptest::AppTest;

os::WindowHandle Main() { return core::State().mainWindow; }
bool Visible() { return fake::Window(Main())->visible; }

// NIM_SETVERSION calls with version 4, each right after a successful add.
int VersionRequestsAfterAdds() {
    int n = 0;
    const auto& calls = fake::TrayCalls();
    for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
        if (calls[i].message != os::NIM_ADD || !calls[i].result) continue;
        EXPECT_EQ(calls[i + 1].message, os::NIM_SETVERSION) << "right after the add";
        EXPECT_EQ(calls[i + 1].data.version, os::NOTIFYICON_VERSION_4);
        n += calls[i + 1].message == os::NIM_SETVERSION ? 1 : 0;
    }
    return n;
}

class TrayKeyboardTest : public AppTest {
protected:
    void TearDown() override { ExpectNothingLeaked(); }
};

TEST_F(TrayKeyboardTest, EveryAddAsksForVersionFourAtStartUpAfterARetryAndAfterExplorerRestarts) {
    fake::RefuseTrayAdds(1);
    ASSERT_EQ(Run([] {
                  EXPECT_FALSE(core::State().trayVersion4);
                  fake::Advance(3000);
                  EXPECT_EQ(fake::TrayIcon()->version, os::NOTIFYICON_VERSION_4);
                  fake::RestartExplorer();
                  fake::PumpMessages();
                  EXPECT_EQ(fake::TrayIcon()->version, os::NOTIFYICON_VERSION_4) << "a new icon starts without it";
                  EXPECT_TRUE(core::State().trayVersion4);
              }),
              0);
    EXPECT_EQ(VersionRequestsAfterAdds(), 2);
}

TEST_F(TrayKeyboardTest, AClickActsOnceTheGuardHoldsAndTheMenuOpensOnceAtTheClick) {
    ASSERT_EQ(Run([] {
                  fake::ClickTrayIcon();  // down, up and NIN_SELECT
                  EXPECT_TRUE(Visible());
                  fake::Advance(400);
                  // The click that deactivated the popup hid it; its NIN_SELECT does not reopen it.
                  app::HidePopup(Main());
                  fake::ClickTrayIcon();
                  EXPECT_FALSE(Visible());
                  fake::Advance(300);
                  fake::ClickTrayIcon();
                  EXPECT_TRUE(Visible());

                  fake::SetCursorPos(1700, 1050);
                  fake::RightClickTrayIcon();  // down, up and WM_CONTEXTMENU
                  ASSERT_EQ(fake::MenuTracks().size(), 1u);
                  EXPECT_EQ(fake::MenuTracks()[0].x, 1700);
                  EXPECT_EQ(fake::MenuTracks()[0].y, 1050);
              }),
              0);
}

TEST_F(TrayKeyboardTest, TheKeyboardsSelectionShowsThePopupWithTheFocusOnVeilAndHidesIt) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  s.keyboardFocus = core::PanelElement::PresetNight;  // from an earlier showing
                  fake::SelectTrayIconByKeyboard();
                  ASSERT_TRUE(Visible());
                  EXPECT_EQ(ui::FocusedElement(), core::PanelElement::VeilButton);
                  EXPECT_TRUE(s.focusCuesShown) << "opened from the keyboard: the ring shows at once";
                  // The same key's selection again at once: the popup stays.
                  fake::Advance(50);
                  fake::SelectTrayIconByKeyboard();
                  EXPECT_TRUE(Visible());
                  app::WindowProc(Main(), os::WM_KEYDOWN, os::VK_SPACE, 1);
                  EXPECT_TRUE(s.filter.enabled) << "Space switches VEIL, where the focus is";
                  fake::Advance(300);
                  fake::SelectTrayIconByKeyboard();
                  EXPECT_FALSE(Visible());
              }),
              0);
}

TEST_F(TrayKeyboardTest, TheKeyboardOpensThePopupOnTheIconsMonitorAndTheMenuAtTheIcon) {
    fake::ClearMonitors();
    fake::MonitorRecord left;
    left.monitor = {-1920, 0, 0, 1080};
    left.work = {-1920, 0, 0, 1040};
    left.deviceName = u"\\\\.\\DISPLAY2";
    fake::AddMonitor(left);
    fake::MonitorRecord primary;
    primary.monitor = {0, 0, 1920, 1080};
    primary.work = {0, 0, 1920, 1040};
    primary.primary = true;
    primary.deviceName = fake::kDefaultDisplayName;
    fake::AddMonitor(primary);
    ASSERT_EQ(Run([] {
                  fake::SetCursorPos(-800, 500);  // the mouse rests on the other monitor
                  fake::SelectTrayIconByKeyboard();
                  ASSERT_TRUE(Visible());
                  const fake::WindowRecord* w = fake::Window(Main());
                  EXPECT_EQ(w->x, 1920 - 320 - 10) << "the taskbar's monitor, where the icon is";
                  EXPECT_EQ(w->y, 1040 - 540 - 10);

                  fake::OpenTrayMenuByKeyboard();
                  ASSERT_EQ(fake::MenuTracks().size(), 1u);
                  EXPECT_EQ(fake::MenuTracks()[0].x, fake::kTrayIconAnchor.x);
                  EXPECT_EQ(fake::MenuTracks()[0].y, fake::kTrayIconAnchor.y);
              }),
              0);
}

TEST_F(TrayKeyboardTest, AShellThatKeepsTheOldCallbacksStillHasTheMouse) {
    fake::RefuseTraySetVersion();
    ASSERT_EQ(Run([] {
                  EXPECT_FALSE(core::State().trayVersion4);
                  EXPECT_TRUE(apptest::Logged(u"Tray icon refused version 4 - it answers the mouse only"));
                  fake::ClickTrayIcon();  // down and up, as lParam
                  EXPECT_TRUE(Visible());
                  fake::RightClickTrayIcon();
                  EXPECT_EQ(fake::MenuTracks().size(), 1u);
              }),
              0);
}

}  // namespace
