// The popup as a flyout: placement, DPI, the foreground, and the rules that hide it,
// all through the real window procedure on the simulated machine.
#include <gtest/gtest.h>

#include <optional>

#include "app/popup.h"
#include "app/window_proc.h"
#include "app_test_support.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "fake_os/fake_os.h"
#include "fake_os/fake_popup.h"
#include "os/win_constants.h"
#include "os/window_placement.h"

namespace {

using apptest::AppTest;

os::WindowHandle Main() { return core::State().mainWindow; }

std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) {
    return app::WindowProc(Main(), message, wParam, lParam);
}

void TrayClick() { fake::ClickTrayIcon(); }

os::Rect WindowRect() {
    const fake::WindowRecord* w = fake::Window(Main());
    return {w->x, w->y, w->x + w->width, w->y + w->height};
}

void ExpectRect(const os::Rect& r, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    EXPECT_EQ(r.left, x);
    EXPECT_EQ(r.top, y);
    EXPECT_EQ(r.right - r.left, width);
    EXPECT_EQ(r.bottom - r.top, height);
}

bool Visible() { return fake::Window(Main())->visible; }

// SetWindowPos calls that changed the size.
int Resizes() {
    int n = 0;
    for (const auto& c : fake::SetWindowPosCalls()) n += (c.flags & os::SWP_NOSIZE) == 0 ? 1 : 0;
    return n;
}

class PopupTest : public AppTest {};

struct PlacementCase {
    const char* name;
    os::Rect monitor;
    os::Rect work;
    std::uint32_t dpi;
    os::Point cursor;
    os::Rect expected;  // x, y, width, height in pixels
};

// The primary monitor stays as Reset() leaves it (1920 x 1040 work area, 96 dpi);
// each case adds a monitor and puts the cursor on it, or changes the primary.
TEST_F(PopupTest, OpensAtTheBottomRightOfTheWorkAreaUnderTheCursor) {
    const PlacementCase cases[] = {
        {"primary at 96 dpi", {}, {}, 96, {640, 360}, {1590, 490, 320, 540}},
        {"second monitor, tray elsewhere", {1920, 0, 3840, 1080}, {1920, 0, 3840, 1040}, 96, {2500, 10},
         {3510, 490, 320, 540}},
        {"monitor at negative coordinates", {-1920, -200, 0, 880}, {-1920, -200, 0, 840}, 96, {-500, 100},
         {-330, 290, 320, 540}},
        {"taskbar at the left", {1920, 0, 3840, 1080}, {1980, 0, 3840, 1080}, 96, {3000, 500}, {3510, 530, 320, 540}},
        {"taskbar at the top", {1920, 0, 3840, 1080}, {1920, 40, 3840, 1080}, 96, {3000, 500}, {3510, 530, 320, 540}},
        {"lower than the popup: top one margin below the top", {1920, 0, 3840, 500}, {1920, 0, 3840, 500}, 96,
         {3000, 100}, {3510, 10, 320, 540}},
        {"narrower than the popup: left one margin in", {1920, 0, 2200, 1080}, {1920, 0, 2200, 1080}, 96,
         {2000, 100}, {1930, 530, 320, 540}},
        {"second monitor at 144 dpi", {1920, 0, 3840, 1080}, {1920, 0, 3840, 1040}, 144, {2500, 500},
         {3345, 215, 480, 810}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        core::ResetState();
        if (c.monitor.right != c.monitor.left) {
            fake::MonitorRecord second;
            second.monitor = c.monitor;
            second.work = c.work;
            second.dpi = c.dpi;
            second.deviceName = u"\\\\.\\DISPLAY2";
            fake::AddMonitor(second);
        }
        fake::SetCursorPos(c.cursor.x, c.cursor.y);
        ASSERT_EQ(Run([&] {
                      TrayClick();
                      ExpectRect(WindowRect(), c.expected.left, c.expected.top, c.expected.right, c.expected.bottom);
                      EXPECT_TRUE(Visible());
                      EXPECT_TRUE(fake::IsTopmost(Main()));
                      EXPECT_EQ(core::State().dpi, c.dpi);
                  }),
                  0);
        ExpectNothingLeaked();
    }
}

TEST_F(PopupTest, At144DpiASizedWindowOpens480By810At1425And215) {
    fake::SetWindowDpi(144);
    fake::FindMonitor(fake::Monitors()[0].handle)->dpi = 144;
    ASSERT_EQ(Run([] {
                  // Start-up created it 320 x 540 and sized it for 144 dpi before it was ever shown.
                  EXPECT_EQ(fake::CreateWindowCalls().front().width, 320);
                  EXPECT_FALSE(Visible());
                  ExpectRect(WindowRect(), 0, 0, 480, 810);
                  const int resizes = Resizes();
                  TrayClick();
                  ExpectRect(WindowRect(), 1425, 215, 480, 810);
                  EXPECT_EQ(Resizes(), resizes) << "the size agreed with the DPI: no resize on opening";
                  EXPECT_EQ(fake::TimerPeriod(core::TIMER_FOCUS_WATCH), 150u);
                  EXPECT_TRUE(core::State().popupShown);
                  EXPECT_TRUE(core::State().popupHadFocus);
                  EXPECT_EQ(fake::Foreground(), Main());
              }),
              0);
}

// Scaling changed while the popup was hidden and no WM_DPICHANGED came: opening it
// resizes before placing, so the panel is neither clipped nor clicked off by 1.5.
TEST_F(PopupTest, OpeningAWindowOfTheWrongSizeForItsDpiResizesItFirst) {
    ASSERT_EQ(Run([] {
                  ExpectRect(WindowRect(), 0, 0, 320, 540);
                  fake::FindMonitor(fake::Monitors()[0].handle)->dpi = 144;
                  TrayClick();
                  EXPECT_EQ(core::State().dpi, 144u);
                  ExpectRect(WindowRect(), 1425, 215, 480, 810);
                  EXPECT_EQ(fake::IconLoads().back().cx, 33) << "the VEIL icon follows the DPI";
              }),
              0);
}

TEST_F(PopupTest, UnreadableMonitorOrNoneFallsBackToThePrimaryWorkArea) {
    fake::MonitorRecord second;
    second.monitor = {1920, 0, 3840, 1080};
    second.work = {1920, 0, 3840, 1040};
    second.infoFails = true;
    fake::AddMonitor(second);
    fake::SetCursorPos(2500, 500);
    ASSERT_EQ(Run([] {
                  TrayClick();
                  ExpectRect(WindowRect(), 1590, 490, 320, 540);
                  Send(os::WM_CLOSE);
                  fake::Advance(300);
                  fake::FailGetCursorPos();
                  TrayClick();
                  ExpectRect(WindowRect(), 1590, 490, 320, 540);
                  // Neither a monitor nor the system's work area: still on screen, one margin in.
                  Send(os::WM_CLOSE);
                  fake::Advance(300);
                  fake::FailWorkAreaQuery();
                  TrayClick();
                  ExpectRect(WindowRect(), 10, 10, 320, 540);
              }),
              0);
    ExpectNothingLeaked();
}

struct DpiSourceCase {
    const char* name;
    std::uint32_t monitorDpi;
    std::uint32_t windowDpi;
    bool shcore;
    bool exported;
    std::int32_t hresult;
    std::uint32_t expected;
};

TEST_F(PopupTest, DpiComesFromTheMonitorElseTheWindowElse96AndShcoreIsAlwaysFreed) {
    const DpiSourceCase cases[] = {
        {"monitor answers", 120, 96, true, true, 0, 120},
        {"monitor answers 0", 0, 144, true, true, 0, 144},
        {"monitor call fails", 120, 144, true, true, os::E_FAIL, 144},
        {"no Shcore", 120, 144, false, true, 0, 144},
        {"no GetDpiForMonitor", 120, 144, true, false, 0, 144},
        {"window says 0 too", 0, 0, true, true, 0, 96},
    };
    for (const DpiSourceCase& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        core::ResetState();
        ASSERT_EQ(Run([&] {
                      fake::FindMonitor(fake::Monitors()[0].handle)->dpi = c.monitorDpi;
                      fake::SetWindowDpi(Main(), c.windowDpi);
                      if (!c.shcore) fake::RemoveLibrary(u"Shcore.dll");
                      if (!c.exported) fake::RemoveExport(u"Shcore.dll", "GetDpiForMonitor");
                      if (c.hresult != 0) fake::SetDpiForMonitorResult(c.hresult);
                      TrayClick();
                      EXPECT_EQ(core::State().dpi, c.expected);
                      EXPECT_EQ(fake::LibraryLoadCount(u"Shcore.dll"), 0);
                      const std::int32_t w = c.expected * 320 / 96;
                      EXPECT_EQ(WindowRect().right - WindowRect().left, w);
                  }),
                  0);
        ExpectNothingLeaked();
    }
}

TEST_F(PopupTest, WithoutAMonitorTheDpiIsTheWindowsOr96ForNoWindow) {
    ASSERT_EQ(Run([] {
                  fake::SetWindowDpi(Main(), 120);
                  app::UpdateDpiForMonitor(Main(), {});
                  EXPECT_EQ(core::State().dpi, 120u);
                  app::UpdateDpiForMonitor({}, {});
                  EXPECT_EQ(core::State().dpi, 96u);
                  EXPECT_EQ(fake::GetDpiForMonitorCalls(), 0);
                  // Nothing to size.
                  const std::size_t calls = fake::SetWindowPosCalls().size();
                  app::ApplyPopupSize({}, os::Point{5, 5});
                  EXPECT_EQ(fake::SetWindowPosCalls().size(), calls);
              }),
              0);
}

struct DpiMessageCase {
    const char* name;
    std::uintptr_t wParam;
    bool withRect;
    std::uint32_t dpi;
    os::Rect expected;
};

TEST_F(PopupTest, DpiChangeResizesAtTheSuggestedCornerOrInPlaceWithoutARectangle) {
    const DpiMessageCase cases[] = {
        {"suggested rectangle", (144u << 16) | 144u, true, 144, {100, 200, 480, 810}},
        {"both words 0", 0, true, 96, {100, 200, 320, 540}},
        {"only the low word", 120u, true, 120, {100, 200, 400, 675}},
        {"null lParam keeps the corner", (144u << 16) | 144u, false, 144, {1590, 490, 480, 810}},
    };
    for (const DpiMessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        core::ResetState();
        ASSERT_EQ(Run([&] {
                      TrayClick();
                      // The suggested size is the system's guess and is not used.
                      os::Rect suggested{100, 200, 100 + 999, 200 + 999};
                      EXPECT_EQ(Send(os::WM_DPICHANGED, c.wParam,
                                     c.withRect ? reinterpret_cast<std::intptr_t>(&suggested) : 0),
                                0);
                      EXPECT_EQ(core::State().dpi, c.dpi);
                      ExpectRect(WindowRect(), c.expected.left, c.expected.top, c.expected.right,
                                 c.expected.bottom);
                      const auto& last = fake::SetWindowPosCalls().back();
                      EXPECT_EQ(last.flags & (os::SWP_NOZORDER | os::SWP_NOACTIVATE),
                                os::SWP_NOZORDER | os::SWP_NOACTIVATE);
                  }),
                  0);
    }
}

// ---- taking the foreground ----

TEST_F(PopupTest, ForegroundGrantedAtOnceTouchesNoSystemSetting) {
    ASSERT_EQ(Run([] {
                  fake::SetForeground(fake::AddForeignWindow(u"Notepad", u"notes", 77));
                  TrayClick();
                  EXPECT_EQ(fake::Foreground(), Main());
                  EXPECT_TRUE(fake::AttachCalls().empty());
                  EXPECT_TRUE(fake::ForegroundLockTimeoutSets().empty());
              }),
              0);
}

TEST_F(PopupTest, RefusedForegroundIsTakenByBorrowingTheForegroundThreadsInput) {
    ASSERT_EQ(Run([] {
                  const os::WindowHandle other = fake::AddForeignWindow(u"Notepad", u"notes", 77);
                  fake::SetWindowThread(other, 555);
                  fake::SetForeground(other);
                  fake::SetForegroundPolicy(fake::ForegroundPolicy::RefuseUnlessAttached);
                  TrayClick();
                  EXPECT_EQ(fake::Foreground(), Main());
                  EXPECT_TRUE(core::State().popupHadFocus);
                  ASSERT_EQ(fake::AttachCalls().size(), 2u);
                  EXPECT_EQ(fake::AttachCalls()[0].attachThread, 555u);
                  EXPECT_EQ(fake::AttachCalls()[0].toThread, fake::kOurThreadId);
                  EXPECT_TRUE(fake::AttachCalls()[0].attach);
                  EXPECT_FALSE(fake::AttachCalls()[1].attach);
                  EXPECT_EQ(fake::AttachedPairs(), 0u);
                  // Lifted for the attempt, then put back.
                  EXPECT_EQ(fake::ForegroundLockTimeoutSets(), (std::vector<std::uint32_t>{0, 200000}));
                  EXPECT_EQ(fake::ForegroundLockTimeout(), 200000u);
                  EXPECT_EQ(fake::AllowForegroundRequests().back(), os::ASFW_ANY);
              }),
              0);
}

TEST_F(PopupTest, AHungForegroundProgramIsNotAttachedAndThePopupStaysWithoutTheForeground) {
    ASSERT_EQ(Run([] {
                  const os::WindowHandle hung = fake::AddForeignWindow(u"Busy", u"busy", 77);
                  fake::SetForeground(hung);
                  fake::SetHung(hung);
                  fake::SetForegroundPolicy(fake::ForegroundPolicy::RefuseUnlessAttached);
                  TrayClick();
                  EXPECT_TRUE(fake::AttachCalls().empty());
                  EXPECT_EQ(fake::Foreground(), hung);
                  EXPECT_TRUE(Visible());
                  EXPECT_TRUE(fake::IsTopmost(Main()));
                  EXPECT_FALSE(core::State().popupHadFocus);
                  EXPECT_EQ(fake::ForegroundLockTimeout(), 200000u);
              }),
              0);
}

TEST_F(PopupTest, OnlyASuccessfulAttachIsUndoneAndOurOwnThreadIsNeverAttached) {
    ASSERT_EQ(Run([] {
                  fake::SetForegroundPolicy(fake::ForegroundPolicy::RefuseAlways);
                  const os::WindowHandle other = fake::AddForeignWindow(u"A", u"a", 77);
                  fake::SetForeground(other);
                  fake::FailAttachThreadInput();
                  TrayClick();
                  ASSERT_EQ(fake::AttachCalls().size(), 1u) << "a failed attach is not detached";
                  EXPECT_TRUE(fake::AttachCalls()[0].attach);
                  Send(os::WM_CLOSE);
                  fake::Advance(300);
                  // A window of our own thread in front: no attachment to ourselves.
                  fake::SetForeground(fake::AddOwnThreadWindow({}));
                  TrayClick();
                  EXPECT_EQ(fake::AttachCalls().size(), 1u);
                  EXPECT_EQ(fake::ForegroundLockTimeout(), 200000u);
              }),
              0);
}

// The lock time-out is machine-wide: changed only when it could be read, so it can be put back.
TEST_F(PopupTest, AnUnreadableLockTimeOutIsNeverChanged) {
    ASSERT_EQ(Run([] {
                  fake::SetForeground(fake::AddForeignWindow(u"Notepad", u"notes", 77));
                  fake::SetForegroundPolicy(fake::ForegroundPolicy::RefuseAlways);
                  fake::FailForegroundLockTimeoutRead();
                  TrayClick();
                  EXPECT_TRUE(fake::ForegroundLockTimeoutSets().empty());
                  EXPECT_EQ(fake::AttachCalls().size(), 2u) << "the other steps are still tried";
              }),
              0);
}

TEST_F(PopupTest, APopupThatNeverHadTheForegroundStaysOpenUntilItHasHadIt) {
    ASSERT_EQ(Run([] {
                  const os::WindowHandle a = fake::AddForeignWindow(u"A", u"a", 77);
                  const os::WindowHandle b = fake::AddForeignWindow(u"B", u"b", 78);
                  fake::SetForeground(a);
                  fake::SetForegroundPolicy(fake::ForegroundPolicy::RefuseAlways);
                  TrayClick();
                  ASSERT_FALSE(core::State().popupHadFocus);
                  // The user switches between other programs: no deactivation reaches us.
                  fake::SetForeground(b);
                  fake::Advance(450);
                  fake::SetForeground(a);
                  fake::Advance(450);
                  EXPECT_TRUE(Visible());
                  // A click on it counts as having had it; the next switch away hides it.
                  EXPECT_EQ(Send(os::WM_MOUSEACTIVATE), os::MA_ACTIVATE);
                  fake::Advance(150);
                  EXPECT_FALSE(Visible());
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_FOCUS_WATCH));
              }),
              0);
}

TEST_F(PopupTest, FocusWatchSeesOwnWindowsInFrontAndHidesForAnotherProgram) {
    ASSERT_EQ(Run([] {
                  const os::WindowHandle other = fake::AddForeignWindow(u"A", u"a", 77);
                  fake::SetForeground(other);
                  fake::SetForegroundPolicy(fake::ForegroundPolicy::RefuseAlways);
                  TrayClick();
                  ASSERT_FALSE(core::State().popupHadFocus);
                  // A message box of ours (owned by the popup) in front counts as the popup's.
                  fake::SetForeground(fake::AddOwnThreadWindow(Main()));
                  fake::Advance(150);
                  EXPECT_TRUE(core::State().popupHadFocus);
                  EXPECT_TRUE(Visible());
                  // No foreground at all: nothing.
                  fake::SetForeground({});
                  fake::Advance(150);
                  EXPECT_TRUE(Visible());
                  // The tray menu is open: nothing.
                  core::State().menuTracking = true;
                  fake::SetForeground(other);
                  fake::Advance(300);
                  EXPECT_TRUE(Visible());
                  core::State().menuTracking = false;
                  fake::Advance(150);
                  EXPECT_FALSE(Visible());
              }),
              0);
}

TEST_F(PopupTest, FocusWatchStopsWhenThePopupWasHiddenBehindItsBack) {
    ASSERT_EQ(Run([] {
                  TrayClick();
                  os::ShowWindow(Main(), os::SW_HIDE);
                  fake::Advance(150);
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_FOCUS_WATCH));
                  EXPECT_FALSE(core::State().popupShown);
                  EXPECT_FALSE(core::State().popupHadFocus);
              }),
              0);
}

// ---- the deactivation rule ----

struct DeactivationCase {
    const char* name;
    enum Other { Foreign, Owned, OwnThread, None, ForeignNullLParam } other;
    bool menuTracking;
    bool hides;
};

TEST_F(PopupTest, DeactivationHidesOnlyForAnotherProgram) {
    const DeactivationCase cases[] = {
        {"another program", DeactivationCase::Foreign, false, true},
        {"another program, null lParam (Wine)", DeactivationCase::ForeignNullLParam, false, true},
        {"nothing in front", DeactivationCase::None, false, true},
        {"our own message box", DeactivationCase::Owned, false, false},
        {"a window of our thread", DeactivationCase::OwnThread, false, false},
        {"another program while the tray menu is open", DeactivationCase::Foreign, true, false},
    };
    for (const DeactivationCase& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        core::ResetState();
        ASSERT_EQ(Run([&] {
                      TrayClick();
                      ASSERT_EQ(fake::Foreground(), Main());
                      core::State().menuTracking = c.menuTracking;
                      fake::Advance(40);
                      switch (c.other) {
                          case DeactivationCase::Foreign:
                              fake::ActivateWindow(fake::AddForeignWindow(u"A", u"a", 77));
                              break;
                          case DeactivationCase::ForeignNullLParam:
                              fake::ActivateWindow(fake::AddForeignWindow(u"A", u"a", 77), true);
                              break;
                          case DeactivationCase::None:
                              fake::SetForeground({});
                              Send(os::WM_ACTIVATE, os::WA_INACTIVE, 0);
                              break;
                          case DeactivationCase::Owned: {
                              const os::WindowHandle box = fake::AddForeignWindow(u"#32770", u"Duskveil", 77);
                              fake::SetWindowOwner(box, Main());
                              fake::ActivateWindow(box);
                              break;
                          }
                          case DeactivationCase::OwnThread:
                              fake::ActivateWindow(fake::AddOwnThreadWindow({}));
                              break;
                      }
                      EXPECT_EQ(!Visible(), c.hides);
                      EXPECT_EQ(!core::State().popupShown, c.hides);
                      EXPECT_EQ(fake::IsTimerSet(core::TIMER_FOCUS_WATCH), !c.hides);
                      if (c.hides) {
                          EXPECT_EQ(core::State().lastHideTick, fake::kDefaultTick + 40);
                      }
                  }),
                  0);
    }
}

TEST_F(PopupTest, ActivationAndOtherActivateWordsHideNothing) {
    ASSERT_EQ(Run([] {
                  TrayClick();
                  const os::WindowHandle other = fake::AddForeignWindow(u"A", u"a", 77);
                  Send(os::WM_ACTIVATE, os::WA_ACTIVE, static_cast<std::intptr_t>(other.value));
                  // Minimised flag in the high word, still an activation.
                  Send(os::WM_ACTIVATE, (1u << 16) | 2u, static_cast<std::intptr_t>(other.value));
                  EXPECT_TRUE(Visible());
              }),
              0);
}

// ---- the tray click and the other ways in and out ----

TEST_F(PopupTest, TrayClickThatDeactivatedThePopupDoesNotReopenItWithin250ms) {
    ASSERT_EQ(Run([] {
                  TrayClick();
                  ASSERT_TRUE(Visible());
                  // The click on the icon first takes the foreground away from the popup.
                  fake::ActivateWindow(fake::AddForeignWindow(u"Shell_TrayWnd", u"", 77));
                  ASSERT_FALSE(Visible());
                  fake::Advance(249);
                  TrayClick();
                  EXPECT_FALSE(Visible()) << "the button-up of the same click";
                  fake::Advance(1);
                  TrayClick();
                  EXPECT_TRUE(Visible());
                  // A click while it is open hides it.
                  TrayClick();
                  EXPECT_FALSE(Visible());
                  EXPECT_EQ(fake::ShowWindowCalls().back().command, os::SW_HIDE);
              }),
              0);
}

TEST_F(PopupTest, CloseHidesAndTheProgramRunsOn) {
    ASSERT_EQ(Run([] {
                  TrayClick();
                  EXPECT_EQ(Send(os::WM_CLOSE), 0);
                  EXPECT_FALSE(Visible());
                  EXPECT_FALSE(core::State().popupShown);
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_FOCUS_WATCH));
                  EXPECT_NE(fake::Window(Main()), nullptr);
                  EXPECT_FALSE(fake::QuitPosted());
                  // The page is not reset by hiding.
                  core::State().panelPage = core::PanelPage::SettingsPage;
                  fake::Advance(300);
                  TrayClick();
                  EXPECT_EQ(core::State().panelPage, core::PanelPage::SettingsPage);
              }),
              0);
}

TEST_F(PopupTest, SecondLaunchBringsAnOpenPopupBackToItsCornerUnderTheCursor) {
    fake::MonitorRecord second;
    second.monitor = {1920, 0, 3840, 1080};
    second.work = {1920, 0, 3840, 1040};
    fake::AddMonitor(second);
    ASSERT_EQ(Run([] {
                  TrayClick();
                  os::SetWindowPos(Main(), {}, 5, 5, 0, 0, os::SWP_NOSIZE | os::SWP_NOZORDER);
                  fake::SetForeground(fake::AddForeignWindow(u"A", u"a", 77));
                  const int invalidations = fake::Invalidations(Main());
                  fake::SetCursorPos(3000, 300);
                  EXPECT_EQ(Send(core::WM_APP_SHOW_POPUP), 0);
                  ExpectRect(WindowRect(), 3510, 490, 320, 540);
                  EXPECT_EQ(fake::Foreground(), Main());
                  EXPECT_GT(fake::Invalidations(Main()), invalidations);
              }),
              0);
}

}  // namespace
