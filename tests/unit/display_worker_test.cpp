// The display-I/O worker as the running program has it: started with the
// window, the only thread that loads dxva2.dll and calls WMI, waited for at
// exit no longer than the bound, and left behind when a device hangs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "brightness/pwm_safe_controller.h"
#include "brightness/snapshot_store.h"
#include "core/app_state.h"
#include "core/requests.h"
#include "display_test_support.h"
#include "fake_os/fake_diagnostics.h"
#include "fake_os/fake_os.h"
#include "fake_os/fake_wmi.h"
#include "os/win_constants.h"

namespace {

using apptest::Logged;
using namespace displaytest;

class DisplayWorkerTest : public DisplayTest {};

constexpr char16_t kMonitor2[] = u"DXVA2:\\\\.\\DISPLAY2#0";
constexpr char16_t kMonitor3[] = u"DXVA2:\\\\.\\DISPLAY3#0";

TEST_F(DisplayWorkerTest, TheWorkerLoadsDxva2FromTheSystemFolderInAnApartmentOfItsOwnAndEndsWithTheWindow) {
    AddMonitor(40);
    ASSERT_EQ(Run([&] {
                  EXPECT_EQ(fake::ThreadStarts(), 1);
                  EXPECT_EQ(fake::LiveThreads(), 1u);
                  ASSERT_EQ(fake::ThreadLibraryLoadExCalls().size(), 1u);
                  EXPECT_EQ(fake::ThreadLibraryLoadExCalls()[0].name, u"dxva2.dll");
                  EXPECT_EQ(fake::ThreadLibraryLoadExCalls()[0].flags, os::LOAD_LIBRARY_SEARCH_SYSTEM32);
                  EXPECT_EQ(fake::ThreadCoInitializeCalls(), std::vector<std::uint32_t>{os::COINIT_MULTITHREADED});
                  EXPECT_TRUE(fake::IsLibraryLoaded(u"dxva2.dll"));
                  for (const auto& load : fake::LibraryLoadExCalls())
                      EXPECT_NE(load.name, u"dxva2.dll") << "the window's thread never loads it";
                  EXPECT_TRUE(C().available);
              }),
              0);
    EXPECT_EQ(fake::LiveThreads(), 0u);
    EXPECT_FALSE(fake::IsLibraryLoaded(u"dxva2.dll"));
    EXPECT_EQ(fake::ThreadCoUninitializeCount(), 1);
}

TEST_F(DisplayWorkerTest, WithoutTheMonitorConfigurationApiThereAreNoMonitorsAndTheLogSaysSoOnce) {
    struct Case {
        const char* name;
        void (*fault)();
        const char16_t* line;
    };
    const Case cases[] = {
        {"no library", [] { fake::RemoveLibrary(u"dxva2.dll"); },
         u"DDC/CI unavailable: dxva2.dll could not be loaded (error 126) - external monitors not controllable"},
        {"not a library", [] { fake::SetLibraryLoadError(u"dxva2.dll", os::ERROR_BAD_EXE_FORMAT); },
         u"DDC/CI unavailable: dxva2.dll could not be loaded (error 193) - external monitors not controllable"},
        {"an entry point missing", [] { fake::RemoveExport(u"dxva2.dll", "GetMonitorBrightness"); },
         u"DDC/CI unavailable: dxva2.dll has no GetMonitorBrightness - external monitors not controllable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::ResetState();
        fake::Reset();
        fake::ClearMonitors();
        StartWithModeOn();
        AddMonitor(40);
        const std::size_t panel = AddPanel(30);
        c.fault();
        ASSERT_EQ(Run([&] {
                      fake::Advance(750);
                      // The panel is locked all the same.
                      EXPECT_TRUE(C().locked);
                      EXPECT_EQ(C().targetCount, 1u);
                      EXPECT_TRUE(C().builtInOnly);
                      fake::Advance(10000);
                      core::RequestSupportCopy();
                      fake::Advance(0);
                      const std::u16string report = fake::ClipboardText().value_or(u"");
                      EXPECT_NE(report.find(u"    Device:        \\\\.\\DISPLAY2\r\n    Mode:          1920x1080 @ 60Hz, "
                                            u"32-bit\r\n    DDC/CI bright: not supported\r\n"),
                                std::u16string::npos);
                  }),
                  0);
        EXPECT_EQ(CountLogged(c.line), 1);
        EXPECT_EQ(fake::DdcCallCount(), 0u);
        EXPECT_EQ(fake::WmiPanels()[panel].brightnessSet.back(), 30);
        EXPECT_FALSE(fake::IsLibraryLoaded(u"dxva2.dll"));
        ExpectNothingLeaked();
    }
}

TEST_F(DisplayWorkerTest, WithoutAThreadTheDisplayCallsRunOnTheWindowsThread) {
    fake::FailCreateThread();
    const os::MonitorHandle m = AddMonitor(40);
    ASSERT_EQ(Run([&] {
                  EXPECT_TRUE(Logged(u"Display I/O thread could not start (error 8) - display calls run on the "
                                     u"window's thread"));
                  brightness::HandleUserToggle();
                  EXPECT_EQ(Physical(m).levelsSet, std::vector<std::uint32_t>{100}) << "done within the click";
                  fake::Advance(750);
                  EXPECT_TRUE(C().locked);
              }),
              0);
    EXPECT_EQ(Physical(m).levelsSet.back(), 40u);
    EXPECT_EQ(fake::LiveThreads(), 0u);
}

// At Quit the window's thread waits for the restore, at most five seconds; what
// was written back by then is forgotten, the rest stays recorded for the next start.
TEST_F(DisplayWorkerTest, TheRestoreAtQuitEndsAfterFiveSecondsAndTheNextStartGivesBackTheRest) {
    StartWithModeOn();
    const os::MonitorHandle quick = AddMonitor(40, u"\\\\.\\DISPLAY2");
    const os::MonitorHandle hung = AddMonitor(60, u"\\\\.\\DISPLAY3");
    std::uint64_t quitAt = 0;
    ASSERT_EQ(Run([&] {
                  fake::Advance(750);
                  ASSERT_TRUE(C().locked);
                  Physical(hung).setLatencyMs = 60000;
                  quitAt = os::GetTickCount64();
              }),
              0);
    EXPECT_EQ(os::GetTickCount64() - quitAt, 5000u);
    EXPECT_EQ(Physical(quick).levelsSet.back(), 40u);
    EXPECT_TRUE(Logged(u"PWM-safe: restore not finished within 5000 ms - kept for the next start: " +
                       std::u16string(kMonitor3)));
    EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Count"), u"1");
    EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Name0"), kMonitor3);
    EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Percent0"), u"60");
    EXPECT_EQ(Setting(u"Settings", u"PWMSafeMode"), u"1");

    // The process ends before the monitor answers; the next one keeps the recorded 60
    // while the display is held, and gives it back at its Quit.
    core::ResetState();
    fake::StartNewProcess();
    Physical(hung).setLatencyMs = 0;
    ASSERT_EQ(Run([&] {
                  fake::Advance(750);
                  EXPECT_TRUE(C().locked);
                  EXPECT_EQ(C().snapshots.at(kMonitor3), 60u);
                  EXPECT_EQ(C().snapshots.at(kMonitor2), 40u);
              }),
              0);
    EXPECT_EQ(Physical(hung).levelsSet.back(), 60u);
    EXPECT_EQ(Physical(quick).levelsSet.back(), 40u);
    EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Count"), u"<none>");
}

// Log-off: Windows sends WM_ENDSESSION from another process; the WMI restore runs
// in the worker's own apartment, which COM lets call out, and within three seconds.
TEST_F(DisplayWorkerTest, AtLogOffAPanelAndAMonitorGoBackWithinThreeSeconds) {
    StartWithModeOn();
    const std::size_t panel = AddPanel(30);
    const os::MonitorHandle monitor = AddMonitor(40);
    ASSERT_EQ(Run([&] {
                  fake::Advance(750);
                  ASSERT_TRUE(C().locked);
                  Physical(monitor).setLatencyMs = 100;
                  const std::uint64_t start = os::GetTickCount64();
                  EXPECT_EQ(fake::SendFromAnotherProcess(core::State().mainWindow, os::WM_ENDSESSION, 1), 0);
                  EXPECT_EQ(os::GetTickCount64() - start, 100u) << "waited for the restore, no longer";
                  EXPECT_EQ(fake::WmiPanels()[panel].brightnessSet.back(), 30);
                  EXPECT_EQ(Physical(monitor).levelsSet.back(), 40u);
                  EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Count"), u"<none>");
                  for (const fake::WmiCall& call : fake::WmiCalls())
                      EXPECT_EQ(call.text.find(u"refused"), std::u16string::npos) << call.operation;

                  // A second log-off, with a monitor that now takes ten seconds: three, and on.
                  brightness::RecordSnapshot(kMonitor2, 40, [](std::u16string_view) { return true; });
                  Physical(monitor).setLatencyMs = 10000;
                  const std::uint64_t second = os::GetTickCount64();
                  fake::SendFromAnotherProcess(core::State().mainWindow, os::WM_ENDSESSION, 1);
                  EXPECT_EQ(os::GetTickCount64() - second, 3000u);
                  EXPECT_TRUE(Logged(u"PWM-safe: restore not finished within 3000 ms - kept for the next start: " +
                                     std::u16string(kMonitor2)));
                  EXPECT_EQ(Setting(brightness::kSnapshotSection, u"Percent0"), u"40");
                  // The session went on after all: the write lands when the device answers.
                  fake::Advance(7000);
                  EXPECT_EQ(Physical(monitor).levelsSet.back(), 40u);
                  Physical(monitor).setLatencyMs = 0;
              }),
              0);
}

}  // namespace
