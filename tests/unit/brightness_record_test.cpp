// The brightness each display had before the lock is never lost: a display
// that cannot be read or written keeps its record, one that is away keeps it
// until it is seen again, each display is written back by itself, and a record
// counts only for a display still at 100 %.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "brightness/display_worker.h"
#include "brightness/pwm_safe_controller.h"
#include "brightness/snapshot_keeping.h"
#include "brightness/snapshot_store.h"
#include "core/app_state.h"
#include "core/format.h"
#include "core/messages.h"
#include "core/requests.h"
#include "display_test_support.h"
#include "fake_os/fake_os.h"
#include "fake_os/fake_wmi.h"

namespace {

using apptest::kSettingsPath;
using apptest::Logged;
using namespace displaytest;

constexpr char16_t kPanel[] = u"DISPLAY\\BOE0812\\1";
constexpr char16_t kMonitor2[] = u"DXVA2:\\\\.\\DISPLAY2#0";
constexpr char16_t kMonitor3[] = u"DXVA2:\\\\.\\DISPLAY3#0";
constexpr std::uint64_t kDay = 24 * 60 * 60;

using Records = std::map<std::u16string, std::uint32_t>;

std::u16string RefusedLine(std::u16string_view names, int count = 1) {
    return core::Format(u"PWM-safe: %d display(s) refused their brightness - kept for the next start: %s", count,
                        names);
}

// When each change reached the displays, in ms after `start`.
std::vector<std::pair<std::string, std::uint64_t>> WritesSince(std::size_t mark, std::uint64_t start) {
    std::vector<std::pair<std::string, std::uint64_t>> writes;
    const auto& journal = fake::ScreenJournal();
    for (std::size_t i = mark; i < journal.size(); ++i) writes.emplace_back(journal[i].what, journal[i].tick - start);
    return writes;
}

std::uint64_t WrittenAt(const std::vector<std::pair<std::string, std::uint64_t>>& writes, const std::string& what) {
    for (const auto& [w, at] : writes)
        if (w == what) return at;
    ADD_FAILURE() << what << " never reached the display";
    return ~std::uint64_t{0};
}

void WriteSettings(bool modeOn, const std::string& snapshots = {}) {
    fake::WriteFile(kSettingsPath, std::string("[Settings]\r\nPWMSafeMode=") + (modeOn ? "1" : "0") + "\r\n" +
                                       (snapshots.empty() ? "" : "[PWMSafeSnapshots]\r\n" + snapshots));
}

void NextRun() {
    core::ResetState();
    fake::StartNewProcess();
}

class BrightnessRecordTest : public DisplayTest {};

// A display is gone only when it is missing from a walk that met every display
// of its kind. Each of these failures used to erase the record, silently.
TEST_F(BrightnessRecordTest, ADisplayThatCannotBeReadOrWrittenKeepsItsRecordAndIsNamed) {
    struct Case {
        const char* what;
        void (*fault)(os::MonitorHandle monitor);
        bool atSwitchOff;
        const char16_t* kept;
    };
    const Case cases[] = {
        {"the WMI queries fail",
         [](os::MonitorHandle) { fake::WmiFailure().brightnessQuery = fake::WmiFailure().methodsQuery = true; }, false,
         kPanel},
        {"the WMI connect fails", [](os::MonitorHandle) { fake::WmiFailure().connect = true; }, false, kPanel},
        {"a WMI fetch times out", [](os::MonitorHandle) { fake::WmiFailure().fetchTimesOutAfter = 0; }, false, kPanel},
        {"a DDC/CI read fails", [](os::MonitorHandle m) { Physical(m).readFails = true; }, false, kMonitor2},
        {"a DDC/CI read fails at a switch-off", [](os::MonitorHandle m) { Physical(m).readFails = true; }, true,
         kMonitor2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshMachine();
        StartWithModeOn();
        const std::size_t panel = AddPanel(30);
        const os::MonitorHandle monitor = AddMonitor(40);
        ASSERT_EQ(Run([&] {
                      fake::Advance(750);
                      ASSERT_TRUE(C().locked);
                      c.fault(monitor);
                      if (c.atSwitchOff) {
                          brightness::HandleUserToggle();
                          fake::Advance(0);
                          EXPECT_FALSE(C().modeOn);
                          EXPECT_EQ(C().snapshots, (Records{{c.kept, 40}}));
                          EXPECT_TRUE(Logged(RefusedLine(c.kept)));
                      }
                  }),
                  0);
        const bool keptPanel = c.kept == std::u16string_view(kPanel);
        EXPECT_EQ(C().snapshots, (Records{{c.kept, keptPanel ? 30u : 40u}}));
        EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Count"), u"1");
        EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Name0"), c.kept);
        EXPECT_TRUE(Logged(RefusedLine(c.kept)));
        // The other display went back.
        if (keptPanel) {
            EXPECT_EQ(Physical(monitor).levelsSet.back(), 40u);
        } else {
            EXPECT_EQ(fake::WmiPanels()[panel].brightnessSet.back(), 30);
        }
        ExpectNothingLeaked();
    }
}

// The monitor listed first stops answering writes; the panel and the other
// monitor are written all the same, at once, and only the hung one is kept.
TEST_F(BrightnessRecordTest, AMonitorThatHangsHoldsBackOnlyItselfAtQuitAndAtLogOff) {
    for (const bool logOff : {false, true}) {
        SCOPED_TRACE(logOff ? "log-off" : "Quit");
        FreshMachine();
        StartWithModeOn();
        const std::size_t panel = AddPanel(30);
        const os::MonitorHandle hung = AddMonitor(40, u"\\\\.\\DISPLAY2");
        const os::MonitorHandle second = AddMonitor(60, u"\\\\.\\DISPLAY3");
        for (const os::MonitorHandle m : {hung, second}) Physical(m).getLatencyMs = Physical(m).setLatencyMs = 50;
        const std::uint32_t bound = logOff ? 3000 : 5000;
        std::size_t mark = 0;
        std::uint64_t start = 0;
        ASSERT_EQ(Run([&] {
                      fake::Advance(5000);
                      ASSERT_TRUE(C().locked);
                      Physical(hung).setLatencyMs = 3'600'000;
                      mark = fake::ScreenJournal().size();
                      start = os::GetTickCount64();
                      if (!logOff) return;
                      fake::SendFromAnotherProcess(core::State().mainWindow, os::WM_ENDSESSION, 1);
                      EXPECT_EQ(os::GetTickCount64() - start, bound);
                      EXPECT_EQ(C().snapshots, (Records{{kMonitor2, 40}}));
                      // The session went on after all; the monitor answers an hour later.
                      fake::Advance(3'600'000);
                      EXPECT_EQ(Physical(hung).levelsSet.back(), 40u);
                      Physical(hung).setLatencyMs = 0;
                  }),
                  0);
        if (!logOff) {
            EXPECT_EQ(os::GetTickCount64() - start, bound);
        }
        const auto writes = WritesSince(mark, start);
        EXPECT_EQ(WrittenAt(writes, "WmiSetBrightness 30"), 0u);
        // Its own read of the range, then its write.
        EXPECT_EQ(WrittenAt(writes, "SetMonitorBrightness 60"), 100u);
        EXPECT_TRUE(Logged(core::Format(u"PWM-safe: restore not finished within %u ms - kept for the next start: %s",
                                        bound, kMonitor2)));
        EXPECT_EQ(fake::WmiPanels()[panel].brightnessSet.back(), 30);
        EXPECT_EQ(Physical(second).levelsSet.back(), 60u);
        if (!logOff) {
            EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Count"), u"1");
            EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Name0"), kMonitor2);
            // The thread left in the hung write ends when the device answers, releasing what it held.
            EXPECT_EQ(fake::LiveThreads(), 1u);
            fake::Advance(3'600'000);
        }
        EXPECT_EQ(fake::LiveThreads(), 0u);
        ExpectNothingLeaked();
    }
}

// At exit a job waiting behind the one running is moot: the restore runs next.
TEST_F(BrightnessRecordTest, AJobQueuedBehindTheRunningOneIsDroppedAtQuit) {
    StartWithModeOn();
    const os::MonitorHandle m = AddMonitor(40);
    std::size_t walks = 0;
    std::uint64_t quitAt = 0;
    ASSERT_EQ(Run([&] {
                  fake::Advance(750);
                  ASSERT_TRUE(C().locked);
                  Physical(m).getLatencyMs = 1000;
                  core::RequestSupportCopy();  // its read of the monitor: out for a second
                  fake::Advance(100);
                  brightness::RefreshLockStatus(true);  // a poll, queued behind it
                  walks = fake::DdcCallCount("GetPhysicalMonitorsFromHMONITOR");
                  quitAt = os::GetTickCount64();
              }),
              0);
    // The support copy's read ends 900 ms after Quit; then the restore's read and write.
    EXPECT_EQ(fake::ScreenJournal().back().what, "SetMonitorBrightness 40");
    EXPECT_EQ(fake::ScreenJournal().back().tick - quitAt, 1900u);
    EXPECT_EQ(fake::DdcCallCount("GetPhysicalMonitorsFromHMONITOR"), walks + 1) << "the poll never ran";
    EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Count"), u"<none>");
}

// A display that takes the write and keeps another value did not take it: at
// a switch-off (one display after another on the worker) and at Quit (each
// monitor on a thread of its own).
TEST_F(BrightnessRecordTest, ADisplayThatReadsBackAnotherValueKeepsItsRecord) {
    StartWithModeOn();
    const std::size_t panel = AddPanel(30);
    const os::MonitorHandle m = AddMonitor(40);
    const std::u16string both = RefusedLine(std::u16string(kPanel) + u", " + kMonitor2, 2);
    ASSERT_EQ(Run([&] {
                  fake::Advance(750);
                  ASSERT_TRUE(C().locked);
                  Physical(m).ignoresSets = true;
                  fake::WmiPanels()[panel].ignoresSets = true;
                  brightness::HandleUserToggle();  // off
                  fake::Advance(0);
                  EXPECT_EQ(CountLogged(both), 1);
                  EXPECT_EQ(C().snapshots, (Records{{kPanel, 30}, {kMonitor2, 40}}));
                  EXPECT_EQ(Physical(m).levelsSet.back(), 40u) << "written, and still at 100";
              }),
              0);
    EXPECT_EQ(CountLogged(both), 2);
    EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Count"), u"2");
}

// The bound leaves no time to read the monitor back: the write stands.
TEST_F(BrightnessRecordTest, AtQuitAWriteWhoseReadBackTheBoundCutsOffCountsAsWritten) {
    StartWithModeOn();
    const os::MonitorHandle m = AddMonitor(40);
    std::uint64_t quitAt = 0;
    ASSERT_EQ(Run([&] {
                  fake::Advance(750);
                  ASSERT_TRUE(C().locked);
                  Physical(m).ignoresSets = true;  // a read-back would disagree
                  Physical(m).getLatencyMs = 200;
                  Physical(m).setLatencyMs = 4750;  // read, write: 4950 ms; the read-back would end at 5150
                  quitAt = os::GetTickCount64();
              }),
              0);
    EXPECT_EQ(os::GetTickCount64() - quitAt, 5000u);
    EXPECT_FALSE(Logged(RefusedLine(kMonitor2)));
    EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Count"), u"<none>");
    fake::Advance(200);
}

// What an earlier run recorded counts only while the display still reads 100 %:
// at any other value the user (or another program) has set it since.
TEST_F(BrightnessRecordTest, ARecordOfAnEarlierRunCountsOnlyForADisplayStillAt100) {
    struct Case {
        bool modeOn;
        std::uint32_t current;
        Records recordWhileRunning;
        std::vector<std::uint32_t> written;  // by the end of the run, Quit included
        const char16_t* line;
    };
    const Case cases[] = {
        {true, 100, {{kMonitor2, 40}}, {100, 40}, nullptr},
        {true, 70, {{kMonitor2, 70}}, {100, 70},
         u"PWM-safe: DXVA2:\\\\.\\DISPLAY2#0 was set to 70% while not held - recorded that in place of 40%"},
        {false, 100, {}, {40}, u"PWM-safe: restoring 1 display(s) held by an earlier run"},
        {false, 70, {}, {},
         u"PWM-safe: DXVA2:\\\\.\\DISPLAY2#0 was set to 70% while not held - its recorded 40% is dropped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("mode ") + (c.modeOn ? "on" : "off") + ", display at " + std::to_string(c.current));
        FreshMachine();
        WriteSettings(c.modeOn, "Percent0=40\r\nRecorded0=1699990000\r\nName0=DXVA2:\\\\.\\DISPLAY2#0\r\nCount=1\r\n");
        const os::MonitorHandle m = AddMonitor(c.current);
        ASSERT_EQ(Run([&] {
                      fake::Advance(750);
                      EXPECT_EQ(C().snapshots, c.recordWhileRunning) << c.modeOn << " " << c.current;
                      if (c.modeOn) {
                          EXPECT_TRUE(C().locked);
                      }
                      EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Percent0"),
                                c.modeOn ? core::Format(u"%u", c.recordWhileRunning.begin()->second) : u"<none>");
                  }),
                  0);
        EXPECT_EQ(Physical(m).levelsSet, c.written) << c.modeOn << " " << c.current;
        if (c.line) {
            EXPECT_EQ(CountLogged(c.line), 1);
        }
        EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Count"), u"<none>");
        ExpectNothingLeaked();
    }
}

// The display is unplugged while held, the user switches the mode off, then
// quits: its record stays, silently, until the display is seen again.
TEST_F(BrightnessRecordTest, ADisplayAwayAtQuitIsRestoredOnItsReturnAt100AndDroppedAtAnotherValue) {
    for (const std::uint32_t back : {100u, 70u}) {
        SCOPED_TRACE(back);
        FreshMachine();
        StartWithModeOn();
        AddMonitor(55, u"\\\\.\\DISPLAY1");
        os::MonitorHandle m = AddMonitor(40);
        ASSERT_EQ(Run([&] {
                      fake::Advance(750);
                      ASSERT_TRUE(C().locked);
                      fake::RemoveMonitor(m);
                      brightness::HandleUserToggle();
                      fake::Advance(0);
                      EXPECT_EQ(C().snapshots, (Records{{kMonitor2, 40}}));
                  }),
                  0);
        EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Name0"), kMonitor2);
        EXPECT_FALSE(Logged(RefusedLine(kMonitor2))) << "a display away refuses nothing";
        // A start while it is still away: nothing said of it, nothing written.
        NextRun();
        ASSERT_EQ(Run(), 0);
        for (const std::u16string& line : testsupport::LoggedMessages())
            EXPECT_EQ(line.find(kMonitor2), std::u16string::npos) << std::string(line.begin(), line.end());
        EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Name0"), kMonitor2);
        // Back, at the lock's 100 % or at a value someone set since.
        NextRun();
        m = AddMonitor(back);
        ASSERT_EQ(Run([&] {
                      EXPECT_TRUE(C().snapshots.empty());
                      EXPECT_EQ(Physical(m).levelsSet,
                                back == 100 ? std::vector<std::uint32_t>{40} : std::vector<std::uint32_t>{});
                  }),
                  0);
        EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Count"), u"<none>");
        ExpectNothingLeaked();
    }
}

// While the program runs with the mode off, a display found back at 100 % is
// given its brightness at once.
TEST_F(BrightnessRecordTest, ADisplayBackDuringTheRunWithTheModeOffIsRestoredThen) {
    WriteSettings(false, "Percent0=40\r\nRecorded0=1699990000\r\nName0=DXVA2:\\\\.\\DISPLAY2#0\r\nCount=1\r\n");
    AddMonitor(55, u"\\\\.\\DISPLAY1");
    ASSERT_EQ(Run([&] {
                  EXPECT_EQ(C().snapshots.size(), 1u);
                  const os::MonitorHandle m = AddMonitor(100);
                  Send(os::WM_DISPLAYCHANGE);
                  fake::Advance(300);
                  EXPECT_EQ(Physical(m).levelsSet, std::vector<std::uint32_t>{40});
                  EXPECT_TRUE(Logged(u"PWM-safe: DXVA2:\\\\.\\DISPLAY2#0 is back - restoring its recorded 40%"));
                  EXPECT_TRUE(C().snapshots.empty());
              }),
              0);
}

// A record of a display away is kept 30 days from when it was made; an older
// file's entry, without that day, counts as made at its first load.
TEST_F(BrightnessRecordTest, ARecordOfADisplayAwayIsDroppedThirtyDaysAfterItWasMade) {
    const std::uint64_t now = 1'700'000'000;
    const std::string section = "Percent0=40\r\nRecorded0=" + std::to_string(now - 30 * kDay - 1) +
                                "\r\nName0=DXVA2:OLD#0\r\nPercent1=50\r\nRecorded1=" + std::to_string(now - 29 * kDay) +
                                "\r\nName1=DXVA2:RECENT#0\r\nPercent2=60\r\nName2=DXVA2:UNDATED#0\r\nCount=3\r\n";
    WriteSettings(false, section);
    fake::SetUtcSeconds(now);
    AddMonitor(55, u"\\\\.\\DISPLAY1");
    ASSERT_EQ(Run([&] {
                  EXPECT_EQ(C().snapshots, (Records{{u"DXVA2:RECENT#0", 50}, {u"DXVA2:UNDATED#0", 60}}));
                  EXPECT_EQ(CountLogged(u"PWM-safe: DXVA2:OLD#0 not seen for 30 days - its recorded 40% is dropped"), 1);
                  // The undated entry got its day, written; the dropped one is gone from the file.
                  EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Name1"), u"DXVA2:UNDATED#0");
                  EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Recorded1"), core::Format(u"%llu", now));
                  // One more day: the recent one goes, the undated one (made today) stays.
                  fake::SetUtcSeconds(now + kDay + 1);
                  Send(os::WM_DISPLAYCHANGE);
                  fake::Advance(300);
                  EXPECT_EQ(C().snapshots, (Records{{u"DXVA2:UNDATED#0", 60}}));
                  EXPECT_TRUE(Logged(u"PWM-safe: DXVA2:RECENT#0 not seen for 30 days - its recorded 50% is dropped"));
              }),
              0);
}

// The section holds 64 entries; a 65th display takes the place of the oldest
// entry of a display that is not there.
TEST_F(BrightnessRecordTest, ASixtyFifthDisplayReplacesTheOldestRecordOfADisplayAway) {
    fake::WriteFile(kSettingsPath, "[Settings]\r\nPWMSafeMode=1\r\n");
    core::State().settingsPath = kSettingsPath;
    const auto everyOneHere = [](std::u16string_view) { return true; };
    for (std::uint32_t i = 0; i < brightness::kMostSnapshots; ++i) {
        fake::SetUtcSeconds(1'700'000'000 + i);
        ASSERT_TRUE(brightness::RecordSnapshot(core::Format(u"D%02u", i), i, everyOneHere));
    }
    ASSERT_EQ(Setting(brightness::kSnapshotSection, u"Count"), u"64");
    EXPECT_FALSE(brightness::RecordSnapshot(u"NEW", 77, everyOneHere)) << "every display there: no room";
    // D05 and D09 are away; D05 is the older.
    EXPECT_TRUE(brightness::RecordSnapshot(
        u"NEW", 77, [](std::u16string_view name) { return name != u"D05" && name != u"D09"; }));
    EXPECT_TRUE(Logged(u"PWM-safe: D05 not present - its recorded 5% is dropped to make room"));
    EXPECT_EQ(C().snapshots.size(), 64u);
    EXPECT_EQ(C().snapshots.count(u"D05"), 0u);
    const Records kept = C().snapshots;
    core::ResetState();
    core::State().settingsPath = kSettingsPath;
    brightness::LoadSnapshots();
    EXPECT_EQ(C().snapshots, kept);
    core::ResetState();
}

// Log-off without the display-I/O thread: WM_ENDSESSION comes from another
// process, and COM would refuse the window's apartment every WMI call.
TEST_F(BrightnessRecordTest, WithoutAWorkerLogOffMakesNoComCallAndKeepsTheRecords) {
    fake::FailCreateThread();
    StartWithModeOn();
    const std::size_t panel = AddPanel(30);
    const os::MonitorHandle m = AddMonitor(40);
    ASSERT_EQ(Run([&] {
                  fake::Advance(750);
                  ASSERT_TRUE(C().locked);
                  const std::size_t calls = fake::WmiCallCount();
                  const std::size_t ddc = fake::DdcCallCount();
                  fake::SendFromAnotherProcess(core::State().mainWindow, os::WM_ENDSESSION, 1);
                  EXPECT_EQ(fake::WmiCallCount(), calls);
                  EXPECT_EQ(fake::DdcCallCount(), ddc);
                  EXPECT_TRUE(Logged(u"PWM-safe: no display I/O thread at log-off - kept for the next start: " +
                                     std::u16string(kPanel) + u", " + kMonitor2));
                  EXPECT_EQ(C().snapshots, (Records{{kPanel, 30}, {kMonitor2, 40}}));
                  EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Count"), u"2");
              }),
              0);
    // Quit is the window's own call: there the displays go back.
    EXPECT_EQ(fake::WmiPanels()[panel].brightnessSet.back(), 30);
    EXPECT_EQ(Physical(m).levelsSet.back(), 40u);
}

// Nothing to give back: a listing in flight (the popup's refresh of a monitor
// that hangs) is waited for no longer than an idle worker.
TEST_F(BrightnessRecordTest, QuitWithNothingRecordedWaitsNoLongerThanTheIdleBound) {
    const os::MonitorHandle m = AddMonitor(40);
    std::uint64_t quitAt = 0;
    ASSERT_EQ(Run([&] {
                  Physical(m).getLatencyMs = 3'600'000;
                  Send(core::WM_APP_SHOW_POPUP);
                  fake::Advance(10);
                  quitAt = os::GetTickCount64();
              }),
              0);
    EXPECT_EQ(os::GetTickCount64() - quitAt, brightness::kIdleStopWaitMs);
    fake::Advance(3'600'000);
    EXPECT_EQ(fake::LiveThreads(), 0u);
}

// The restore ends exactly at the bound: it finished, and what it found is taken.
TEST_F(BrightnessRecordTest, ARestoreThatEndsAtTheBoundIsTakenAsFinished) {
    StartWithModeOn();
    AddPanel(30, u"P1");
    AddPanel(35, u"P2");
    ASSERT_EQ(Run([&] {
                  fake::Advance(750);
                  ASSERT_TRUE(C().locked);
                  // Each panel's write walk times out after 1.5 s: 3 s for the two.
                  fake::WmiFailure().fetchTimesOutAfter = 0;
                  const std::uint64_t start = os::GetTickCount64();
                  fake::SendFromAnotherProcess(core::State().mainWindow, os::WM_ENDSESSION, 1);
                  EXPECT_EQ(os::GetTickCount64() - start, 3000u);
                  EXPECT_TRUE(Logged(RefusedLine(u"P1, P2", 2)));
                  EXPECT_FALSE(Logged(u"PWM-safe: restore not finished within 3000 ms - kept for the next start: P1, P2"));
                  fake::WmiFailure().fetchTimesOutAfter.reset();
              }),
              0);
}

}  // namespace
