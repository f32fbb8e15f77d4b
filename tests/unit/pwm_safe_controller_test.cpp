#include <gtest/gtest.h>

#include <algorithm>

#include "app/window_proc.h"
#include "app_test_support.h"
#include "brightness/pwm_safe_controller.h"
#include "brightness/snapshot_store.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "fake_os/fake_os.h"
#include "fake_os/fake_wmi.h"
#include "os/registry.h"
#include "os/win_constants.h"

namespace {

using apptest::kSettingsPath;
using apptest::Logged;
using brightness::LockStatusLabel;

const core::PwmSafeController& C() { return core::State().pwmSafe; }

std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam = 0) {
    return app::WindowProc(core::State().mainWindow, message, wParam, 0);
}

// The PWM-safe row's click, and the worker's device calls it asks for (which
// take no time on these devices).
void Toggle() {
    brightness::HandleUserToggle();
    fake::Advance(0);
}

int CountLogged(std::u16string_view message) {
    const auto messages = testsupport::LoggedMessages();
    return static_cast<int>(std::count(messages.begin(), messages.end(), message));
}

std::u16string Setting(std::u16string_view section, std::u16string_view key) {
    return os::GetPrivateProfileString(section, key, u"<none>", 1024, kSettingsPath);
}

class PwmSafeTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        fake::ClearMonitors();
    }
    void TearDown() override { ExpectNothingLeaked(); }

    // An external monitor over DDC/CI, 0..100, at `current`.
    static os::MonitorHandle AddMonitor(std::uint32_t current, std::u16string device = u"\\\\.\\DISPLAY2",
                                        bool ignoresSets = false) {
        fake::MonitorRecord r;
        r.monitor = {0, 0, 1920, 1080};
        r.work = r.monitor;
        r.primary = fake::Monitors().empty();
        r.deviceName = std::move(device);
        fake::PhysicalMonitorRecord p;
        p.current = current;
        p.ignoresSets = ignoresSets;
        r.physical.push_back(p);
        return fake::AddMonitor(r);
    }
    static fake::PhysicalMonitorRecord& Physical(os::MonitorHandle m) { return fake::FindMonitor(m)->physical[0]; }
    static std::size_t AddPanel(std::int64_t percent, std::u16string name = u"DISPLAY\\BOE0812\\1") {
        fake::WmiPanelRecord p;
        p.instanceName = {os::VT_BSTR, 0, std::move(name)};
        p.currentBrightness = {os::VT_UI1, percent, {}};
        return fake::AddWmiPanel(p);
    }
    static void StartWithModeOn() { fake::WriteFile(kSettingsPath, "[Settings]\r\nPWMSafeMode=1\r\n"); }
};

TEST_F(PwmSafeTest, LaptopPanelIsRecordedLockedVerifiedAndGivenBack) {
    const std::size_t panel = AddPanel(40);
    ASSERT_EQ(Run([&] {
                  EXPECT_EQ(LockStatusLabel(), u"LOCK BUILT-IN PANEL AT 100%");
                  Toggle();
                  EXPECT_TRUE(Logged(u"PWM-safe toggled ON by user"));
                  EXPECT_EQ(LockStatusLabel(), u"VERIFYING 100% LOCK");
                  EXPECT_EQ(C().snapshots.at(u"DISPLAY\\BOE0812\\1"), 40u);
                  EXPECT_EQ(fake::WmiPanels()[panel].brightnessSet, std::vector<std::int64_t>{100});
                  EXPECT_EQ(Setting(u"Settings", u"PWMSafeMode"), u"1");
                  EXPECT_EQ(fake::TimerPeriod(core::TIMER_PWM_VERIFY), 750u);
                  EXPECT_EQ(fake::TimerPeriod(core::TIMER_PWM_POLL), 2000u);
                  fake::Advance(749);
                  EXPECT_TRUE(C().verifyPending);
                  fake::Advance(1);
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_PWM_VERIFY));
                  EXPECT_EQ(LockStatusLabel(), u"BUILT-IN PANEL LOCKED AT 100%");
                  EXPECT_TRUE(Logged(u"PWM-safe: 1 display(s) confirmed locked at 100%"));
                  Toggle();
                  EXPECT_EQ(fake::WmiPanels()[panel].brightnessSet.back(), 40);
                  EXPECT_EQ(LockStatusLabel(), u"LOCK BUILT-IN PANEL AT 100%");
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_PWM_POLL));
                  EXPECT_EQ(Setting(u"Settings", u"PWMSafeMode"), u"0");
                  EXPECT_TRUE(C().snapshots.empty());
                  EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Count"), u"<none>");
              }),
              0);
}

TEST_F(PwmSafeTest, PanelAndMonitorHeldTogetherReadAsDisplayLockedAndADisplayAt99Counts) {
    AddPanel(60);
    const os::MonitorHandle m = AddMonitor(30, u"\\\\.\\DISPLAY2", true);
    ASSERT_EQ(Run([&] {
                  EXPECT_EQ(LockStatusLabel(), u"LOCK DISPLAY AT 100%");
                  Toggle();
                  Physical(m).current = 99;  // as close as this monitor gets
                  fake::Advance(750);
                  EXPECT_EQ(LockStatusLabel(), u"DISPLAY LOCKED AT 100%");
                  EXPECT_FALSE(C().builtInOnly);
                  EXPECT_TRUE(Logged(u"PWM-safe: 2 display(s) confirmed locked at 100%"));
                  EXPECT_TRUE(Logged(u"PWM-safe targets: 2 controllable (was 0)"));
              }),
              0);
    // Quit gives both back.
    EXPECT_EQ(fake::WmiPanels()[0].brightnessSet.back(), 60);
    EXPECT_EQ(Physical(m).levelsSet.back(), 30u);
}

TEST_F(PwmSafeTest, AUserSwitchOnThatDoesNotHoldIsRevertedAndSavedOff) {
    const os::MonitorHandle m = AddMonitor(40, u"\\\\.\\DISPLAY2", true);
    ASSERT_EQ(Run([&] {
                  Toggle();
                  fake::Advance(750);
                  EXPECT_TRUE(Logged(u"PWM-safe: 100% lock not confirmed (0 of 1) - reverting toggle"));
                  EXPECT_FALSE(C().modeOn);
                  EXPECT_FALSE(C().verifyPending);
                  EXPECT_EQ(Physical(m).levelsSet, (std::vector<std::uint32_t>{100, 40}));
                  EXPECT_EQ(Setting(u"Settings", u"PWMSafeMode"), u"0");
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_PWM_POLL));
                  EXPECT_EQ(LockStatusLabel(), u"LOCK DISPLAY AT 100%");
              }),
              0);
}

TEST_F(PwmSafeTest, ARestoredModeThatWillNotHoldSlowsAfterTenFailuresAndADisplayChangeResetsThePace) {
    StartWithModeOn();
    AddMonitor(40, u"\\\\.\\DISPLAY2", true);
    ASSERT_EQ(Run([&] {
                  EXPECT_TRUE(Logged(u"PWM-safe restored from settings: 1 target(s) visible at startup"));
                  fake::Advance(750);
                  EXPECT_TRUE(C().modeOn);
                  EXPECT_EQ(LockStatusLabel(), u"REASSERTING 100% LOCK");
                  // Each poll re-engages and each verification fails.
                  for (int i = 1; i < 9; ++i) fake::Advance(2000);
                  EXPECT_EQ(C().failedVerifies, 9);
                  EXPECT_FALSE(C().retrySlowed);
                  fake::Advance(2000);
                  EXPECT_EQ(C().failedVerifies, 10);
                  EXPECT_TRUE(C().retrySlowed);
                  EXPECT_EQ(fake::TimerPeriod(core::TIMER_PWM_POLL), 30000u);
                  EXPECT_EQ(LockStatusLabel(), u"DISPLAY WON'T HOLD 100%");
                  EXPECT_EQ(CountLogged(u"PWM-safe: lock pending (0 of 1 at 100%) - poll will re-assert"), 1);
                  EXPECT_EQ(CountLogged(u"PWM-safe: display will not hold 100% after 10 attempts - slowing retries to 30s"),
                            1);
                  Send(os::WM_DISPLAYCHANGE);
                  fake::Advance(300);
                  EXPECT_TRUE(Logged(u"PWM-safe: display change - retry pace reset"));
                  EXPECT_FALSE(C().retrySlowed);
                  EXPECT_EQ(C().failedVerifies, 0);
                  EXPECT_EQ(fake::TimerPeriod(core::TIMER_PWM_POLL), 2000u);
                  EXPECT_TRUE(C().verifyPending);
                  EXPECT_TRUE(C().modeOn);
              }),
              0);
}

TEST_F(PwmSafeTest, ASlowedLockThatHoldsAgainResumesNormalPolling) {
    StartWithModeOn();
    const os::MonitorHandle m = AddMonitor(40, u"\\\\.\\DISPLAY2", true);
    ASSERT_EQ(Run([&] {
                  fake::Advance(750 + 9 * 2000);
                  ASSERT_TRUE(C().retrySlowed);
                  Physical(m).ignoresSets = false;
                  fake::Advance(30000 + 750);
                  EXPECT_TRUE(Logged(u"PWM-safe: lock recovered - normal polling resumed"));
                  EXPECT_EQ(fake::TimerPeriod(core::TIMER_PWM_POLL), 2000u);
                  EXPECT_EQ(LockStatusLabel(), u"DISPLAY LOCKED AT 100%");
                  EXPECT_EQ(C().failedVerifies, 0);
                  EXPECT_FALSE(C().pendingLogged);
              }),
              0);
}

TEST_F(PwmSafeTest, APollThatFindsEveryDisplayAtFullLocksQuietlyWithoutResettingTheRetries) {
    StartWithModeOn();
    const os::MonitorHandle m = AddMonitor(40, u"\\\\.\\DISPLAY2", true);
    ASSERT_EQ(Run([&] {
                  fake::Advance(750 + 9 * 2000);  // the tenth failure: slowed
                  ASSERT_TRUE(C().retrySlowed);
                  ASSERT_EQ(C().failedVerifies, 10);
                  Physical(m).current = 100;  // the user's own buttons, say
                  const std::size_t sets = fake::DdcCallCount("SetMonitorBrightness");
                  fake::Advance(30000);
                  EXPECT_TRUE(C().locked);
                  EXPECT_EQ(fake::DdcCallCount("SetMonitorBrightness"), sets);
                  EXPECT_TRUE(C().retrySlowed);
                  EXPECT_EQ(C().failedVerifies, 10);
                  EXPECT_TRUE(C().pendingLogged);
                  EXPECT_EQ(LockStatusLabel(), u"DISPLAY LOCKED AT 100%");
                  EXPECT_FALSE(Logged(u"PWM-safe: 1 display(s) confirmed locked at 100%"));
              }),
              0);
}

TEST_F(PwmSafeTest, ADisplayChangeWithEveryDisplayGoneWaits) {
    StartWithModeOn();
    AddMonitor(40);
    ASSERT_EQ(Run([&] {
                  fake::Advance(750);
                  ASSERT_TRUE(C().locked);
                  fake::ClearMonitors();
                  Send(os::WM_DISPLAYCHANGE);
                  fake::Advance(300);
                  EXPECT_TRUE(C().modeOn);
                  EXPECT_FALSE(C().verifyPending);
                  EXPECT_EQ(LockStatusLabel(), u"WAITING FOR DISPLAY");
                  EXPECT_EQ(fake::TimerPeriod(core::TIMER_PWM_POLL), 2000u);
                  AddMonitor(100);
              }),
              0);
}

TEST_F(PwmSafeTest, DriftIsReassertedAtTheNextPollAndAPollWhileHeldSetsNothing) {
    StartWithModeOn();
    const os::MonitorHandle m = AddMonitor(40);
    ASSERT_EQ(Run([&] {
                  fake::Advance(750);
                  ASSERT_TRUE(C().locked);
                  const std::size_t sets = fake::DdcCallCount("SetMonitorBrightness");
                  fake::Advance(1250);  // the first poll
                  EXPECT_EQ(fake::DdcCallCount("SetMonitorBrightness"), sets);
                  EXPECT_TRUE(C().locked);
                  Physical(m).current = 30;
                  fake::Advance(2000);
                  EXPECT_EQ(Physical(m).levelsSet.back(), 100u);
                  EXPECT_EQ(LockStatusLabel(), u"VERIFYING 100% LOCK");
                  fake::Advance(750);
                  EXPECT_TRUE(C().locked);
                  // The drift did not replace what the user had.
                  EXPECT_EQ(C().snapshots.at(u"DXVA2:\\\\.\\DISPLAY2#0"), 40u);
              }),
              0);
    EXPECT_EQ(Physical(m).levelsSet.back(), 40u);
    EXPECT_EQ(Setting(u"Settings", u"PWMSafeMode"), u"1");  // the saved setting keeps the mode on
}

TEST_F(PwmSafeTest, StartWithoutDisplaysWaitsThenLocksWhatIsPluggedIn) {
    StartWithModeOn();
    os::MonitorHandle first;
    os::MonitorHandle second;
    ASSERT_EQ(Run([&] {
                  EXPECT_TRUE(Logged(u"PWM-safe restored from settings: 0 target(s) visible at startup (none yet - will "
                                     u"re-probe via poll)"));
                  EXPECT_EQ(LockStatusLabel(), u"WAITING FOR DISPLAY");
                  EXPECT_EQ(fake::TimerPeriod(core::TIMER_PWM_POLL), 2000u);
                  fake::Advance(2000);
                  EXPECT_EQ(LockStatusLabel(), u"WAITING FOR DISPLAY");
                  first = AddMonitor(40, u"\\\\.\\DISPLAY1");
                  fake::Advance(2000 + 750);
                  EXPECT_TRUE(Logged(u"PWM-safe targets: 1 controllable (was 0)"));
                  EXPECT_EQ(LockStatusLabel(), u"DISPLAY LOCKED AT 100%");
                  second = AddMonitor(55, u"\\\\.\\DISPLAY2");
                  fake::Advance(2000);
                  EXPECT_TRUE(Logged(u"PWM-safe targets: 2 controllable (was 1)"));
                  EXPECT_EQ(C().snapshots.at(u"DXVA2:\\\\.\\DISPLAY2#0"), 55u);
                  fake::Advance(750);
                  EXPECT_EQ(LockStatusLabel(), u"DISPLAY LOCKED AT 100%");
                  // Unplugged and back: its first recorded brightness stays.
                  fake::RemoveMonitor(second);
                  fake::Advance(2000);
                  EXPECT_TRUE(Logged(u"PWM-safe targets: 1 controllable (was 2)"));
                  second = AddMonitor(100, u"\\\\.\\DISPLAY2");
                  fake::Advance(2000 + 750);
                  EXPECT_EQ(C().snapshots.at(u"DXVA2:\\\\.\\DISPLAY2#0"), 55u);
                  // Every display gone: waiting again.
                  fake::ClearMonitors();
                  fake::Advance(2000);
                  EXPECT_EQ(LockStatusLabel(), u"WAITING FOR DISPLAY");
                  fake::Advance(750);
                  EXPECT_EQ(C().failedVerifies, 0);  // a verification without displays is no failed attempt
                  first = AddMonitor(100, u"\\\\.\\DISPLAY1");
                  second = AddMonitor(100, u"\\\\.\\DISPLAY2");
              }),
              0);
    EXPECT_EQ(Physical(first).levelsSet.back(), 40u);
    EXPECT_EQ(Physical(second).levelsSet.back(), 55u);
}

TEST_F(PwmSafeTest, AUserSwitchOnWithoutDisplaysLeavesTheModeOff) {
    ASSERT_EQ(Run([&] {
                  Toggle();
                  EXPECT_FALSE(C().modeOn);
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_PWM_POLL));
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_PWM_VERIFY));
                  EXPECT_EQ(Setting(u"Settings", u"PWMSafeMode"), u"0");
              }),
              0);
}

TEST_F(PwmSafeTest, DisplaysAlreadyAtFullAreRecordedAtFull) {
    const os::MonitorHandle m = AddMonitor(100);
    ASSERT_EQ(Run([&] {
                  EXPECT_EQ(LockStatusLabel(), u"DISPLAY ALREADY AT 100%");
                  Toggle();
                  EXPECT_EQ(C().snapshots.at(u"DXVA2:\\\\.\\DISPLAY2#0"), 100u);
                  fake::Advance(750);
                  Toggle();
              }),
              0);
    EXPECT_EQ(Physical(m).levelsSet, (std::vector<std::uint32_t>{100, 100}));
}

TEST_F(PwmSafeTest, TwoClicksWithinTheVerificationRestoreAndCancelIt) {
    const os::MonitorHandle m = AddMonitor(40);
    ASSERT_EQ(Run([&] {
                  Toggle();
                  fake::Advance(300);
                  Toggle();
                  EXPECT_FALSE(C().modeOn);
                  EXPECT_FALSE(C().verifyPending);
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_PWM_VERIFY));
                  EXPECT_EQ(Physical(m).levelsSet, (std::vector<std::uint32_t>{100, 40}));
                  fake::Advance(2000);
                  EXPECT_EQ(Physical(m).levelsSet.size(), 2u);
                  EXPECT_FALSE(Logged(u"PWM-safe: 1 display(s) confirmed locked at 100%"));
                  EXPECT_TRUE(Logged(u"PWM-safe toggled OFF by user"));
              }),
              0);
}

TEST_F(PwmSafeTest, ADisplayChangeDuringTheUsersVerificationKeepsItTheUsers) {
    const os::MonitorHandle m = AddMonitor(40, u"\\\\.\\DISPLAY2", true);
    ASSERT_EQ(Run([&] {
                  Toggle();
                  fake::Advance(100);
                  Send(os::WM_DISPLAYCHANGE);
                  fake::Advance(300);
                  EXPECT_TRUE(C().verifyByUser);
                  EXPECT_EQ(fake::TimerDue(core::TIMER_PWM_VERIFY), os::GetTickCount64() + 750);
                  fake::Advance(750);
                  EXPECT_TRUE(Logged(u"PWM-safe: 100% lock not confirmed (0 of 1) - reverting toggle"));
                  EXPECT_FALSE(C().modeOn);
              }),
              0);
    EXPECT_EQ(Physical(m).levelsSet.back(), 40u);
}

TEST_F(PwmSafeTest, EndOfSessionRestoresAndStopsTheLockTimers) {
    StartWithModeOn();
    const os::MonitorHandle m = AddMonitor(40);
    ASSERT_EQ(Run([&] {
                  fake::Advance(750);
                  ASSERT_TRUE(C().locked);
                  Send(os::WM_ENDSESSION, 0);  // the session goes on
                  EXPECT_EQ(Physical(m).levelsSet.back(), 100u);
                  Send(os::WM_ENDSESSION, 1);
                  EXPECT_EQ(Physical(m).levelsSet.back(), 40u);
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_PWM_POLL));
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_PWM_VERIFY));
                  fake::Advance(10000);
                  EXPECT_EQ(Physical(m).levelsSet.back(), 40u);
                  EXPECT_EQ(Setting(u"Settings", u"PWMSafeMode"), u"1");
                  EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Count"), u"<none>");
              }),
              0);
}

// A display change or a resume just before log-off leaves the settle timer pending; its
// re-assert must not drive the displays back to 100 % after the session end restored them.
TEST_F(PwmSafeTest, EndOfSessionAlsoStopsAPendingDisplaySettle) {
    StartWithModeOn();
    const os::MonitorHandle m = AddMonitor(40);
    ASSERT_EQ(Run([&] {
                  fake::Advance(750);
                  ASSERT_TRUE(C().locked);
                  Send(os::WM_DISPLAYCHANGE);
                  Send(os::WM_ENDSESSION, 1);
                  EXPECT_EQ(Physical(m).levelsSet.back(), 40u);
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_DISPLAY_SETTLE));
                  fake::Advance(10000);
                  EXPECT_EQ(Physical(m).levelsSet.back(), 40u);
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_PWM_POLL));
              }),
              0);
}

TEST_F(PwmSafeTest, TimersFourAndFiveEndInTheRepaintStep) {
    StartWithModeOn();
    AddMonitor(40);
    ASSERT_EQ(Run([&] {
                  int before = fake::Invalidations(core::State().mainWindow);
                  fake::Advance(750);
                  EXPECT_EQ(fake::Invalidations(core::State().mainWindow), before + 1);
                  before = fake::Invalidations(core::State().mainWindow);
                  fake::Advance(1250);
                  EXPECT_EQ(fake::Invalidations(core::State().mainWindow), before + 1);
              }),
              0);
}

TEST_F(PwmSafeTest, APanelWhoseReadFailsIsLockedButNeverRestoredToItsMinimum) {
    const std::size_t panel = AddPanel(40);
    fake::WmiPanels()[panel].readFails = true;
    ASSERT_EQ(Run([&] {
                  Toggle();
                  EXPECT_EQ(C().targetCount, 1u);
                  EXPECT_TRUE(C().snapshots.empty());
                  EXPECT_EQ(fake::WmiPanels()[panel].brightnessSet, std::vector<std::int64_t>{100});
                  fake::WmiPanels()[panel].readFails = false;
                  fake::Advance(750);
                  EXPECT_TRUE(C().locked);
              }),
              0);
    EXPECT_EQ(fake::WmiPanels()[panel].brightnessSet, std::vector<std::int64_t>{100});
}

TEST_F(PwmSafeTest, EveryLabelRow) {
    struct Row {
        bool modeOn, available, verifyPending, locked, retrySlowed, builtInOnly;
        std::uint32_t atFull, targets;
        const char16_t* label;
    };
    const Row rows[] = {
        {true, false, true, true, true, true, 0, 0, u"WAITING FOR DISPLAY"},
        {true, true, true, true, true, true, 1, 1, u"VERIFYING 100% LOCK"},
        {true, true, false, false, true, false, 0, 1, u"DISPLAY WON'T HOLD 100%"},
        {true, true, false, false, false, false, 0, 1, u"REASSERTING 100% LOCK"},
        {true, true, false, true, false, true, 1, 1, u"BUILT-IN PANEL LOCKED AT 100%"},
        {true, true, false, true, false, false, 1, 1, u"DISPLAY LOCKED AT 100%"},
        {false, true, false, false, false, true, 2, 2, u"DISPLAY ALREADY AT 100%"},
        {false, false, false, false, false, false, 0, 0, u"DISPLAY ALREADY AT 100%"},
        {false, true, false, false, false, true, 1, 2, u"LOCK BUILT-IN PANEL AT 100%"},
        {false, true, false, false, false, false, 0, 1, u"LOCK DISPLAY AT 100%"},
    };
    for (const Row& r : rows) {
        core::PwmSafeController& c = core::State().pwmSafe;
        c.modeOn = r.modeOn;
        c.available = r.available;
        c.verifyPending = r.verifyPending;
        c.locked = r.locked;
        c.retrySlowed = r.retrySlowed;
        c.builtInOnly = r.builtInOnly;
        c.atFullCount = r.atFull;
        c.targetCount = r.targets;
        EXPECT_EQ(LockStatusLabel(), r.label);
    }
}

// ---- The recorded brightness survives the program ----

TEST_F(PwmSafeTest, EachSnapshotIsWrittenWhenRecordedAndRemovedWhenRestored) {
    AddPanel(35, u"Panel");
    const os::MonitorHandle m = AddMonitor(40);
    ASSERT_EQ(Run([&] {
                  Toggle();
                  EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Count"), u"2");
                  EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Name0"), u"Panel");
                  EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Percent0"), u"35");
                  EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Name1"), u"DXVA2:\\\\.\\DISPLAY2#0");
                  EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Percent1"), u"40");
                  fake::Advance(750);
                  // A new display is appended; nothing written before is touched.
                  AddMonitor(20, u"\\\\.\\DISPLAY3");
                  fake::Advance(1250);
                  EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Count"), u"3");
                  EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Name2"), u"DXVA2:\\\\.\\DISPLAY3#0");
                  EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Percent1"), u"40");
              }),
              0);
    EXPECT_EQ(Physical(m).levelsSet.back(), 40u);
    EXPECT_EQ(fake::ReadFile(kSettingsPath).find("PWMSafeSnapshots"), std::string::npos);
}

TEST_F(PwmSafeTest, AProgramKilledWhileLockedGivesTheUsersBrightnessBackAtTheNextQuit) {
    // What a run killed while holding the monitor (recorded at 40) leaves behind.
    fake::WriteFile(kSettingsPath,
                    "[Settings]\r\nPWMSafeMode=1\r\n[PWMSafeSnapshots]\r\nPercent0=40\r\nName0=DXVA2:\\\\.\\DISPLAY2#0\r\n"
                    "Count=1\r\n");
    const os::MonitorHandle m = AddMonitor(100);
    ASSERT_EQ(Run([&] {
                  fake::Advance(750);
                  EXPECT_TRUE(C().locked);
                  EXPECT_EQ(C().snapshots.at(u"DXVA2:\\\\.\\DISPLAY2#0"), 40u);
              }),
              0);
    EXPECT_EQ(Physical(m).levelsSet.back(), 40u);
}

TEST_F(PwmSafeTest, LeftoverSnapshotsAreRestoredAtOnceWhenTheModeIsOff) {
    fake::WriteFile(kSettingsPath,
                    "[Settings]\r\nPWMSafeMode=0\r\n[PWMSafeSnapshots]\r\nPercent0=40\r\nName0=DXVA2:\\\\.\\DISPLAY2#0\r\n"
                    "Percent1=70\r\nName1=DXVA2:\\\\.\\GONE#0\r\nCount=2\r\n");
    const os::MonitorHandle m = AddMonitor(100);
    ASSERT_EQ(Run([&] {
                  EXPECT_EQ(Physical(m).levelsSet, std::vector<std::uint32_t>{40});
                  EXPECT_TRUE(C().snapshots.empty());
                  EXPECT_FALSE(C().modeOn);
                  EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Count"), u"<none>");
                  EXPECT_EQ(LockStatusLabel(), u"LOCK DISPLAY AT 100%");
              }),
              0);
}

TEST_F(PwmSafeTest, ADamagedSnapshotSectionKeepsOnlyWhatIsSafeToRestore) {
    struct Case {
        std::string section;
        std::map<std::u16string, std::uint32_t> kept;
    };
    const Case cases[] = {
        // A pair without its name, one without its percentage, garbage and a duplicate.
        {"Count=6\r\nPercent0=40\r\nName1=B\r\nPercent2=abc\r\nName2=C\r\nPercent3=-5\r\nName3=D\r\n"
         "Percent4=30\r\nName4=E\r\nPercent5=90\r\nName5=E\r\n",
         {{u"E", 30}}},
        // Names that differ only in case are two displays.
        {"Count=2\r\nPercent0=10\r\nName0=x\r\nPercent1=20\r\nName1=X\r\n", {{u"X", 20}, {u"x", 10}}},
        // A percentage above 100 is no lower than anything the user had.
        {"Count=1\r\nPercent0=250\r\nName0=A\r\n", {{u"A", 100}}},
        // A count far beyond any machine, and one that is no number.
        {"Count=4000000000\r\nPercent0=10\r\nName0=A\r\n", {{u"A", 10}}},
        {"Count=lots\r\nPercent0=10\r\nName0=A\r\n", {}},
        {"Percent0=10\r\nName0=A\r\n", {}},
        // Values longer than what is read of them are damage, not their first characters:
        // 31 zeros and 75 would read as 0 % and restore the display to its minimum.
        {"Count=3\r\nPercent0=000000000000000000000000000000075\r\nName0=A\r\n"
         "Percent1=0000000000000000000000000000000x\r\nName1=B\r\nPercent2=30\r\nName2=C\r\n",
         {{u"C", 30}}},
        {std::string("Count=2\r\nPercent0=10\r\nName0=") + std::string(1030, 'N') +
             "\r\nPercent1=20\r\nName1=D\r\n",
         {{u"D", 20}}},
    };
    for (const Case& c : cases) {
        core::ResetState();
        fake::WriteFile(kSettingsPath, std::string("[Settings]\r\nPWMSafeMode=1\r\n[PWMSafeSnapshots]\r\n") + c.section);
        core::State().settingsPath = kSettingsPath;
        brightness::LoadSnapshots();
        EXPECT_EQ(C().snapshots, c.kept) << c.section;
        // What is kept is what the file now says, so the next start agrees.
        core::State().pwmSafe.snapshots.clear();
        brightness::LoadSnapshots();
        EXPECT_EQ(C().snapshots, c.kept) << c.section;
    }
    core::ResetState();
}

}  // namespace
