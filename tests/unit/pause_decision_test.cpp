// Whether what is in front pauses the veil: every kind of window the foreground
// can hold, read from the simulated machine and decided, and the hysteresis
// that keeps Alt+Tab from flickering the screen.
#include "pause/pause_decision.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fake_os/fake_foreground.h"
#include "fake_os/fake_os.h"
#include "machine_test.h"
#include "os/win_constants.h"
#include "os/window_placement.h"
#include "pause/foreground_facts.h"

namespace {

using core::PauseCause;
using core::PauseReason;

constexpr os::Rect kScreen{0, 0, 1920, 1080};
constexpr std::uint32_t kCaptioned = os::WS_CAPTION;
constexpr std::uint32_t kBorderless = os::WS_POPUP;
constexpr std::uint32_t kPlayer = 200, kNotepad = 300, kFrameHost = 400, kStoreApp = 401;

PauseCause FullScreen() { return {PauseReason::FullScreen, {}}; }
PauseCause Program(std::u16string entry) { return {PauseReason::Program, std::move(entry)}; }

class PauseDecisionTest : public testsupport::MachineTest {
protected:
    static PauseCause DecideFor(os::WindowHandle window, const core::PauseSettings& settings) {
        os::Rect rect;
        const bool known = window && os::GetWindowRect(window, rect);
        return pausing::DecidePause(pausing::ReadForegroundFacts(window, known, rect, settings), settings);
    }
};

TEST_F(PauseDecisionTest, WhatIsInFrontDecides) {
    const core::PauseSettings fullScreenOn{true, {}, false};
    const core::PauseSettings notepadListed{false, {u"NOTEPAD.EXE"}, false};
    const core::PauseSettings both{true, {u"Netflix.exe", u"notepad.exe"}, false};
    const struct {
        const char* what;
        std::function<os::WindowHandle()> scene;  // the window in front
        core::PauseSettings settings;
        PauseCause expected;
    } cases[] = {
        {"nothing in front", [] { return os::WindowHandle{}; }, both, {}},
        {"the desktop window", [] { return fake::AddProgramWindow(u"#32769", 8, kScreen); }, fullScreenOn, {}},
        {"the desktop's icons (Progman)", [] { return fake::AddProgramWindow(u"Progman", 8, kScreen); }, fullScreenOn,
         {}},
        {"the desktop behind a slide show (WorkerW)", [] { return fake::AddProgramWindow(u"WorkerW", 8, kScreen); },
         fullScreenOn, {}},
        {"the taskbar", [] { return fake::AddProgramWindow(u"Shell_TrayWnd", 8, {0, 1040, 1920, 1080}); },
         fullScreenOn, {}},
        {"a window of Duskveil's own covering the screen",
         [] { return fake::AddProgramWindow(u"Duskveil2Class", fake::kOurProcessId, kScreen); }, fullScreenOn, {}},
        {"a maximised window with a title bar",
         [] { return fake::AddProgramWindow(u"Chrome_WidgetWin_1", kPlayer, {-8, -8, 1928, 1088}, kCaptioned); },
         fullScreenOn, {}},
        {"a borderless window covering the monitor",
         [] { return fake::AddProgramWindow(u"Chrome_WidgetWin_1", kPlayer, kScreen, kBorderless); }, fullScreenOn,
         FullScreen()},
        {"a borderless window larger than the monitor",
         [] { return fake::AddProgramWindow(u"UnityWndClass", kPlayer, {-1, -1, 1921, 1081}, kBorderless); },
         fullScreenOn, FullScreen()},
        {"a borderless window of the work area's size",
         [] { return fake::AddProgramWindow(u"UnityWndClass", kPlayer, {0, 0, 1920, 1040}, kBorderless); },
         fullScreenOn, {}},
        {"a borderless window covering the second monitor",
         [] {
             fake::MonitorRecord second;
             second.monitor = second.work = {1920, 0, 4480, 1440};
             second.deviceName = u"\\\\.\\DISPLAY2";
             fake::AddMonitor(second);
             return fake::AddProgramWindow(u"UnityWndClass", kPlayer, {1920, 0, 4480, 1440}, kBorderless);
         },
         fullScreenOn, FullScreen()},
        {"a covering window that is cloaked",
         [] {
             const os::WindowHandle w = fake::AddProgramWindow(u"UnityWndClass", kPlayer, kScreen, kBorderless);
             fake::SetCloaked(w);
             return w;
         },
         fullScreenOn, {}},
        {"a covering window that is not visible",
         [] {
             const os::WindowHandle w = fake::AddProgramWindow(u"UnityWndClass", kPlayer, kScreen, kBorderless);
             fake::SetWindowShown(w, false);
             return w;
         },
         fullScreenOn, {}},
        {"a covering window with full screen off",
         [] { return fake::AddProgramWindow(u"UnityWndClass", kPlayer, kScreen, kBorderless); }, notepadListed, {}},
        {"a Direct3D full-screen program behind a small window",
         [] {
             fake::SetUserNotificationState(os::S_OK, os::QUNS_RUNNING_D3D_FULL_SCREEN);
             return fake::AddProgramWindow(u"D3DWnd", kPlayer, {0, 0, 800, 600}, kBorderless);
         },
         fullScreenOn, FullScreen()},
        {"presentation mode",
         [] {
             fake::SetUserNotificationState(os::S_OK, os::QUNS_PRESENTATION_MODE);
             return fake::AddProgramWindow(u"screenClass", kPlayer, {0, 0, 800, 600}, kBorderless);
         },
         fullScreenOn, FullScreen()},
        {"a refused notification state",
         [] {
             fake::SetUserNotificationState(os::E_FAIL, os::QUNS_RUNNING_D3D_FULL_SCREEN);
             return fake::AddProgramWindow(u"D3DWnd", kPlayer, {0, 0, 800, 600}, kBorderless);
         },
         fullScreenOn, {}},
        {"a listed program, with its title bar",
         [] {
             fake::AddProcess(kNotepad, u"C:\\Windows\\System32\\notepad.exe");
             return fake::AddProgramWindow(u"Notepad", kNotepad, {100, 100, 900, 700}, kCaptioned);
         },
         notepadListed, Program(u"NOTEPAD.EXE")},
        {"a program listed with a path, compared by its file name",
         [] {
             fake::AddProcess(kNotepad, u"C:\\Windows\\System32\\notepad.exe");
             return fake::AddProgramWindow(u"Notepad", kNotepad, {100, 100, 900, 700}, kCaptioned);
         },
         {false, {u"D:\\Tools\\Notepad.exe"}, false}, Program(u"D:\\Tools\\Notepad.exe")},
        {"a program that is not listed",
         [] {
             fake::AddProcess(kNotepad, u"C:\\Windows\\System32\\notepad.exe");
             return fake::AddProgramWindow(u"Notepad", kNotepad, {100, 100, 900, 700}, kCaptioned);
         },
         {true, {u"notepad2.exe"}, false}, {}},
        {"a listed program that also covers the monitor",
         [] {
             fake::AddProcess(kNotepad, u"C:\\Windows\\notepad.exe");
             return fake::AddProgramWindow(u"Notepad", kNotepad, kScreen, kBorderless);
         },
         both, Program(u"notepad.exe")},
        {"a Store app's frame with its core window",
         [] {
             fake::AddProcess(kFrameHost, u"C:\\Windows\\System32\\ApplicationFrameHost.exe");
             fake::AddProcess(kStoreApp, u"C:\\Program Files\\WindowsApps\\Netflix_6.98\\netflix.exe");
             const os::WindowHandle frame =
                 fake::AddProgramWindow(u"ApplicationFrameWindow", kFrameHost, {0, 0, 1200, 800}, kCaptioned);
             fake::SetParentWindow(fake::AddProgramWindow(u"Windows.UI.Core.CoreWindow", kStoreApp, {0, 32, 1200, 800}),
                                   frame);
             return frame;
         },
         both, Program(u"Netflix.exe")},
        {"a Store app's frame without its core window",
         [] {
             fake::AddProcess(kFrameHost, u"C:\\Windows\\System32\\ApplicationFrameHost.exe");
             return fake::AddProgramWindow(u"ApplicationFrameWindow", kFrameHost, {0, 0, 1200, 800}, kCaptioned);
         },
         {false, {u"ApplicationFrameHost.exe"}, false}, {}},
        {"a listed program that cannot be opened",
         [] {
             fake::AddProcess(kNotepad, u"C:\\Windows\\notepad.exe");
             fake::RefuseOpenProcess(kNotepad, os::ERROR_ACCESS_DENIED);
             return fake::AddProgramWindow(u"Notepad", kNotepad, {100, 100, 900, 700}, kCaptioned);
         },
         notepadListed, {}},
        {"a listed program whose image name cannot be read",
         [] {
             fake::AddProcess(kNotepad, u"C:\\Windows\\notepad.exe");
             fake::FailImageName(kNotepad, 31);
             return fake::AddProgramWindow(u"Notepad", kNotepad, {100, 100, 900, 700}, kCaptioned);
         },
         notepadListed, {}},
        {"a window whose process is gone",
         [] { return fake::AddProgramWindow(u"Notepad", 999, {100, 100, 900, 700}, kCaptioned); }, notepadListed, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake::Reset();
        const os::WindowHandle window = c.scene();
        const PauseCause cause = DecideFor(window, c.settings);
        EXPECT_EQ(cause.reason, c.expected.reason);
        EXPECT_EQ(cause.program, c.expected.program);
        ExpectNothingLeaked();
    }
}

// A window that can never pause is not asked about its program, its monitor or DWM.
TEST_F(PauseDecisionTest, AWindowThatCannotPauseCostsNoMoreQuestions) {
    const core::PauseSettings both{true, {u"explorer.exe"}, false};
    for (const char16_t* shell : {u"#32769", u"Progman", u"Shell_TrayWnd"}) {
        fake::ForgetForegroundCalls();
        DecideFor(fake::AddProgramWindow(shell, 8, kScreen), both);
        EXPECT_EQ(fake::ForegroundCalls("OpenProcess"), 0u);
        EXPECT_EQ(fake::ForegroundCalls("MonitorFromWindow"), 0u);
        EXPECT_EQ(fake::ForegroundCalls("DwmGetWindowAttribute"), 0u);
    }
}

TEST(PauseHysteresisTest, ACausePausesAfterOneSecondAndIsGoneAfterTwo) {
    const PauseCause none;
    const PauseCause full = FullScreen();
    const PauseCause notepad = Program(u"notepad.exe");
    const struct {
        const char* what;
        PauseCause current, seen;
        std::uint64_t heldMs;
        PauseCause expected;
    } cases[] = {
        {"full screen for 999 ms", none, full, 999, none},
        {"full screen for 1 s", none, full, 1000, full},
        {"gone for 1999 ms", full, none, 1999, full},
        {"gone for 2 s", full, none, 2000, none},
        {"another program for 999 ms", full, notepad, 999, full},
        {"another program for 1 s", full, notepad, 1000, notepad},
        {"the same cause, just seen again", full, full, 0, full},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pausing::SettledPause(c.current, c.seen, 50'000, 50'000 + c.heldMs), c.expected);
    }
}

}  // namespace
