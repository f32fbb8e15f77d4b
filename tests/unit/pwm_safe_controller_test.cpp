#include <gtest/gtest.h>

#include <algorithm>

#include "app/window_proc.h"
#include "app_test_support.h"
#include "display_test_support.h"
#include "brightness/pwm_safe_controller.h"
#include "brightness/snapshot_store.h"
#include "core/app_state.h"
#include "core/format.h"
#include "core/messages.h"
#include "core/requests.h"
#include "fake_os/fake_diagnostics.h"
#include "fake_os/fake_os.h"
#include "fake_os/fake_wmi.h"
#include "os/registry.h"
#include "os/win_constants.h"

namespace {

using apptest::kSettingsPath;
using apptest::Logged;
using brightness::LockStatusLabel;

using namespace displaytest;

// The PWM-safe row's click, and the worker's device calls it asks for (which
// take no time on these devices).
void Toggle() {
    brightness::HandleUserToggle();
    fake::Advance(0);
}

class PwmSafeTest : public DisplayTest {};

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

// Driven to 100 % without a record, the display would lose the user's value:
// switching off would restore nothing, and a later read would record our own 100.
TEST_F(PwmSafeTest, ADisplayWhoseReadFailsAtSwitchOnIsNotDrivenUntilItsBrightnessIsRecorded) {
    const std::size_t panel = AddPanel(40);
    const os::MonitorHandle m = AddMonitor(55);
    fake::WmiPanels()[panel].readFails = true;
    Physical(m).readFails = true;
    ASSERT_EQ(Run([&] {
                  Toggle();
                  EXPECT_EQ(C().targetCount, 2u);
                  EXPECT_EQ(C().atFullCount, 0u);
                  EXPECT_TRUE(C().snapshots.empty());
                  EXPECT_TRUE(fake::WmiPanels()[panel].brightnessSet.empty());
                  EXPECT_TRUE(Physical(m).levelsSet.empty());
                  // Readable by the verification: recorded, driven, verified again.
                  fake::WmiPanels()[panel].readFails = false;
                  Physical(m).readFails = false;
                  fake::Advance(750);
                  EXPECT_TRUE(C().modeOn) << "not reverted: the displays had not been driven yet";
                  EXPECT_EQ(C().snapshots, (std::map<std::u16string, std::uint32_t>{{u"DISPLAY\\BOE0812\\1", 40},
                                                                                    {u"DXVA2:\\\\.\\DISPLAY2#0", 55}}));
                  EXPECT_EQ(fake::WmiPanels()[panel].brightnessSet, std::vector<std::int64_t>{100});
                  EXPECT_EQ(Physical(m).levelsSet, std::vector<std::uint32_t>{100});
                  fake::Advance(750);
                  EXPECT_TRUE(C().locked);
                  EXPECT_TRUE(Logged(u"PWM-safe: 2 display(s) confirmed locked at 100%"));
                  // A poll that cannot read the monitor leaves it as it is, and keeps its record.
                  Physical(m).readFails = true;
                  fake::Advance(1250);
                  EXPECT_FALSE(C().locked);
                  EXPECT_EQ(Physical(m).levelsSet.size(), 1u);
                  EXPECT_EQ(C().snapshots.count(u"DXVA2:\\\\.\\DISPLAY2#0"), 1u);
                  Physical(m).readFails = false;
              }),
              0);
    EXPECT_EQ(fake::WmiPanels()[panel].brightnessSet.back(), 40);
    EXPECT_EQ(Physical(m).levelsSet.back(), 55u);
}

// A user's switch-on whose displays still cannot be read when it is verified
// cannot be confirmed: it reverts, with nothing driven and nothing lost.
TEST_F(PwmSafeTest, ASwitchOnWhoseDisplayCannotBeReadAtAllIsRevertedWithNothingWritten) {
    const os::MonitorHandle m = AddMonitor(55);
    Physical(m).readFails = true;
    ASSERT_EQ(Run([&] {
                  Toggle();
                  fake::Advance(750);
                  EXPECT_TRUE(Logged(u"PWM-safe: 100% lock not confirmed (0 of 1) - reverting toggle"));
                  EXPECT_FALSE(C().modeOn);
              }),
              0);
    EXPECT_TRUE(Physical(m).levelsSet.empty());
    EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Count"), u"<none>");
}

// ---- The displays answer on the display-I/O worker ----

// Every dispatch of the window procedure timed on the simulated clock, on
// which the devices' latencies pass: a device call on the window's thread
// would show as a dispatch that took time.
class HeldWindow {
public:
    HeldWindow() {
        fake::RouteMessagesTo([this](os::WindowHandle w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
            const std::uint64_t before = os::GetTickCount64();
            const std::intptr_t result = app::WindowProc(w, m, wp, lp);
            if (measuring) longest = std::max(longest, os::GetTickCount64() - before);
            return result;
        });
    }
    bool measuring = true;
    std::uint64_t longest = 0;
};

TEST_F(PwmSafeTest, APollThatComesWhileItsJobRunsIsSkippedAndTheWindowIsNeverHeld) {
    StartWithModeOn();
    const os::MonitorHandle m = AddMonitor(40);
    HeldWindow held;
    ASSERT_EQ(Run([&] {
                  fake::Advance(750);
                  ASSERT_TRUE(C().locked);
                  Physical(m).getLatencyMs = 2500;  // every read now takes longer than a poll period
                  const std::size_t walks = fake::DdcCallCount("GetPhysicalMonitorsFromHMONITOR");
                  fake::Advance(1250);  // the poll: its read is out until 2.5 s from now
                  EXPECT_EQ(fake::DdcCallCount("GetPhysicalMonitorsFromHMONITOR"), walks + 1);
                  fake::Advance(2000);  // the next poll came while it was out: skipped, not queued
                  EXPECT_EQ(fake::DdcCallCount("GetPhysicalMonitorsFromHMONITOR"), walks + 1);
                  EXPECT_TRUE(C().locked);
                  fake::Advance(500);  // the read answers
                  EXPECT_TRUE(C().locked);
                  EXPECT_EQ(LockStatusLabel(), u"DISPLAY LOCKED AT 100%");
                  fake::Advance(1500);  // the poll after that runs again
                  EXPECT_EQ(fake::DdcCallCount("GetPhysicalMonitorsFromHMONITOR"), walks + 2);
                  Physical(m).getLatencyMs = 0;
                  fake::Advance(2500);
                  held.measuring = false;
              }),
              0);
    EXPECT_EQ(held.longest, 0u) << "a device call was made on the window's thread";
}

TEST_F(PwmSafeTest, AToggleWhileAJobRunsWaitsForItAndRunsOnce) {
    const os::MonitorHandle m = AddMonitor(40);
    ASSERT_EQ(Run([&] {
                  Physical(m).getLatencyMs = 500;
                  Send(core::WM_APP_SHOW_POPUP);  // the popup's refresh: a read out for 500 ms
                  brightness::HandleUserToggle();
                  EXPECT_FALSE(Logged(u"PWM-safe toggled ON by user")) << "the click waits for the listing";
                  EXPECT_FALSE(C().modeOn);
                  // Two more clicks before it ran: the second takes the first back, the third stands.
                  brightness::HandleUserToggle();
                  brightness::HandleUserToggle();
                  fake::Advance(500);
                  EXPECT_EQ(CountLogged(u"PWM-safe toggled ON by user"), 1);
                  EXPECT_TRUE(C().modeOn);
                  EXPECT_EQ(LockStatusLabel(), u"VERIFYING 100% LOCK");
                  // Its listing, the set's fresh read, then 750 ms, then the verification's read.
                  fake::Advance(500 + 500 + 750 + 500);
                  EXPECT_TRUE(C().locked);
                  EXPECT_EQ(Physical(m).levelsSet, std::vector<std::uint32_t>{100});
                  EXPECT_EQ(C().snapshots.at(u"DXVA2:\\\\.\\DISPLAY2#0"), 40u);
                  // A click and its taking back while the poll's read is out: nothing at all.
                  fake::Advance(2000 - 750 - 500);
                  brightness::HandleUserToggle();
                  brightness::HandleUserToggle();
                  fake::Advance(500);
                  EXPECT_TRUE(C().modeOn);
                  EXPECT_FALSE(Logged(u"PWM-safe toggled OFF by user"));
                  Physical(m).getLatencyMs = 0;
              }),
              0);
    EXPECT_EQ(Physical(m).levelsSet.back(), 40u);
}

TEST_F(PwmSafeTest, ADisplayChangeWhileAJobRunsWaitsForItAndRunsOnce) {
    StartWithModeOn();
    const os::MonitorHandle m = AddMonitor(40);
    ASSERT_EQ(Run([&] {
                  fake::Advance(750);
                  ASSERT_TRUE(C().locked);
                  Physical(m).getLatencyMs = 1000;
                  fake::Advance(1250);  // the poll's read is out for 1 s
                  const std::size_t capabilities = fake::DdcCallCount("GetMonitorCapabilities");
                  const std::size_t sets = Physical(m).levelsSet.size();
                  Send(os::WM_DISPLAYCHANGE);
                  fake::Advance(100);
                  Send(os::WM_DISPLAYCHANGE);
                  fake::Advance(300);  // settled while the read is out: it waits
                  EXPECT_EQ(fake::DdcCallCount("GetMonitorCapabilities"), capabilities);
                  fake::Advance(600);  // the poll's read answers; the display change runs now
                  EXPECT_EQ(fake::DdcCallCount("GetMonitorCapabilities"), capabilities + 1)
                      << "asked again after the display change, once";
                  fake::Advance(1000 + 1000);  // its listing, then the re-engagement's set
                  EXPECT_EQ(Physical(m).levelsSet.size(), sets + 1);
                  EXPECT_TRUE(C().verifyPending);
                  fake::Advance(750 + 1000);
                  EXPECT_TRUE(C().locked);
                  EXPECT_EQ(fake::DdcCallCount("GetMonitorCapabilities"), capabilities + 1);
                  Physical(m).getLatencyMs = 0;
              }),
              0);
}

TEST_F(PwmSafeTest, AMonitorThatStopsAnsweringStallsOnlyTheWorkerAndTheRowSaysTheLockIsPending) {
    StartWithModeOn();
    const os::MonitorHandle m = AddMonitor(40);
    HeldWindow held;
    std::uint64_t quitAt = 0;
    ASSERT_EQ(Run([&] {
                  fake::Advance(750);
                  ASSERT_TRUE(C().locked);
                  Physical(m).getLatencyMs = 3'600'000;
                  fake::Advance(1250 + 2000);  // the poll's read is out; the next poll skipped
                  EXPECT_EQ(LockStatusLabel(), u"DISPLAY LOCKED AT 100%");
                  const int before = fake::Invalidations(core::State().mainWindow);
                  fake::Advance(2000);  // out for two poll periods: a device that does not answer
                  EXPECT_EQ(LockStatusLabel(), u"REASSERTING 100% LOCK");
                  EXPECT_FALSE(C().locked);
                  EXPECT_GT(fake::Invalidations(core::State().mainWindow), before);
                  fake::Advance(60000);
                  EXPECT_EQ(CountLogged(u"PWM-safe: lock pending (1 of 1 at 100%) - poll will re-assert"), 1);
                  // The support copy does not wait for it: the report goes without the DDC/CI facts.
                  core::RequestSupportCopy();
                  const std::u16string report = fake::ClipboardText().value_or(u"");
                  EXPECT_NE(report.find(u"    DDC/CI bright: not supported\r\n"), std::u16string::npos);
                  EXPECT_EQ(report.find(u"HW brightness:"), std::u16string::npos);
                  EXPECT_EQ(held.longest, 0u);
                  held.measuring = false;
                  quitAt = os::GetTickCount64();
              }),
              0);
    // The restore at Quit waits behind the hung read, as long as the bound allows and no longer.
    EXPECT_EQ(os::GetTickCount64() - quitAt, 5000u);
    EXPECT_TRUE(Logged(u"PWM-safe: restore not finished within 5000 ms - kept for the next start: "
                       u"DXVA2:\\\\.\\DISPLAY2#0"));
    EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Percent0"), u"40");
    // The thread left behind ends when the device answers at last, giving back what it held.
    EXPECT_EQ(fake::LiveThreads(), 1u);
    fake::Advance(3'600'000);
    EXPECT_EQ(fake::LiveThreads(), 0u);
}

int CountCopies() {
    const auto messages = testsupport::LoggedMessages();
    return static_cast<int>(std::count_if(messages.begin(), messages.end(), [](const std::u16string& m) {
        return m.starts_with(u"Support bundle copied to clipboard");
    }));
}

TEST_F(PwmSafeTest, ACopyWhoseMonitorStopsAnsweringDuringTheReadGoesWithoutTheDdcFactsOnceAndNeverLate) {
    const os::MonitorHandle m = AddMonitor(40);
    ASSERT_EQ(Run([&] {
                  // The mode is off: no job of the controller's is out to tell of the hang.
                  Physical(m).getLatencyMs = 3'600'000;
                  const std::size_t reads = fake::DdcCallCount("GetMonitorBrightness");
                  core::RequestSupportCopy();
                  core::RequestSupportCopy();  // clicked again while the first waits
                  fake::Advance(brightness::kStalledJobMs - 1);
                  EXPECT_FALSE(fake::ClipboardText().has_value());
                  fake::Advance(1);
                  const std::u16string report = fake::ClipboardText().value_or(u"");
                  EXPECT_NE(report.find(u"    DDC/CI bright: not supported\r\n"), std::u16string::npos);
                  EXPECT_EQ(report.find(u"HW brightness:"), std::u16string::npos);
                  EXPECT_EQ(CountCopies(), 1);
                  EXPECT_EQ(fake::DdcCallCount("GetMonitorBrightness"), reads + 1) << "one read for both clicks";
                  // When the monitor answers at last, what the user copied since stays.
                  fake::PutClipboardText(u"copied by the user");
                  fake::Advance(3'600'000);
                  EXPECT_EQ(fake::ClipboardText(), u"copied by the user");
                  EXPECT_EQ(CountCopies(), 1);
                  // The next click reads the facts again and waits for them.
                  Physical(m).getLatencyMs = 0;
                  core::RequestSupportCopy();
                  fake::Advance(0);
                  EXPECT_NE(fake::ClipboardText().value_or(u"").find(u"HW brightness:"), std::u16string::npos);
                  EXPECT_EQ(CountCopies(), 2);
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_SUPPORT_COPY));
              }),
              0);
}

TEST_F(PwmSafeTest, ARestoreThatADisplayRefusesKeepsItsRecordForTheNextStart) {
    StartWithModeOn();
    const std::size_t panel = AddPanel(40, u"Panel");
    ASSERT_EQ(Run([&] {
                  fake::Advance(750);
                  ASSERT_TRUE(C().locked);
                  fake::WmiFailure().execMethod = true;
                  Toggle();
                  EXPECT_FALSE(C().modeOn);
                  EXPECT_TRUE(Logged(u"PWM-safe: 1 display(s) refused their brightness - kept for the next start: Panel"));
                  EXPECT_EQ(C().snapshots.at(u"Panel"), 40u);
                  EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Name0"), u"Panel");
                  EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Percent0"), u"40");
              }),
              0);
    // Quit tried again and was refused again; the record stays.
    EXPECT_EQ(CountLogged(u"PWM-safe: 1 display(s) refused their brightness - kept for the next start: Panel"), 2);
    EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Percent0"), u"40");
    EXPECT_EQ(Setting(u"Settings", u"PWMSafeMode"), u"0");
    // The next start, with the mode off, gives the panel its brightness back at once.
    fake::WmiFailure().execMethod = false;
    core::ResetState();
    fake::StartNewProcess();
    ASSERT_EQ(Run([&] {
                  EXPECT_TRUE(Logged(u"PWM-safe: restoring 1 display(s) held by an earlier run"));
                  EXPECT_EQ(fake::WmiPanels()[panel].brightnessSet.back(), 40);
                  EXPECT_TRUE(C().snapshots.empty());
                  EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Count"), u"<none>");
              }),
              0);
}

TEST_F(PwmSafeTest, APollAsksEachMonitorOnlyForItsBrightness) {
    StartWithModeOn();
    const os::MonitorHandle m = AddMonitor(40);
    ASSERT_EQ(Run([&] {
                  fake::Advance(750);
                  ASSERT_TRUE(C().locked);
                  EXPECT_EQ(fake::DdcCallCount("GetMonitorCapabilities"), 1u) << "asked once, when first seen";
                  const std::size_t calls = fake::DdcCallCount();
                  fake::Advance(3 * 2000 - 750);
                  // Count, list, brightness, destroy: the capability string is not read again.
                  EXPECT_EQ(fake::DdcCallCount() - calls, 3u * 4);
                  EXPECT_EQ(fake::DdcCallCount("GetMonitorCapabilities"), 1u);
                  // A failed read forgets what the monitor can do; the next poll asks again.
                  Physical(m).readFails = true;
                  fake::Advance(2000);
                  Physical(m).readFails = false;
                  fake::Advance(2000);
                  EXPECT_EQ(fake::DdcCallCount("GetMonitorCapabilities"), 2u);
                  // So does a display change.
                  Send(os::WM_DISPLAYCHANGE);
                  fake::Advance(300);
                  EXPECT_EQ(fake::DdcCallCount("GetMonitorCapabilities"), 3u);
              }),
              0);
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

// The display that is gone keeps its entry until it is seen again.
TEST_F(PwmSafeTest, LeftoverSnapshotsAreRestoredAtOnceWhenTheModeIsOff) {
    fake::WriteFile(kSettingsPath,
                    "[Settings]\r\nPWMSafeMode=0\r\n[PWMSafeSnapshots]\r\nPercent0=40\r\nName0=DXVA2:\\\\.\\DISPLAY2#0\r\n"
                    "Percent1=70\r\nName1=DXVA2:\\\\.\\GONE#0\r\nCount=2\r\n");
    const os::MonitorHandle m = AddMonitor(100);
    ASSERT_EQ(Run([&] {
                  EXPECT_EQ(Physical(m).levelsSet, std::vector<std::uint32_t>{40});
                  EXPECT_TRUE(Logged(u"PWM-safe: restoring 1 display(s) held by an earlier run"));
                  EXPECT_EQ(C().snapshots, (std::map<std::u16string, std::uint32_t>{{u"DXVA2:\\\\.\\GONE#0", 70}}));
                  EXPECT_FALSE(C().modeOn);
                  EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Count"), u"1");
                  EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Name0"), u"DXVA2:\\\\.\\GONE#0");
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
