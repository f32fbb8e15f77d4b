// The pause's poll (TIMER_PAUSE_POLL) through the real window procedure on the
// simulated machine, with PAUSE FOR FULL SCREEN on and the filter on:
//   BM_PausePollNothingChanged  the same window in front at the same place, the
//                               veil paused (1) or not (0): two questions and
//                               nothing else; goal 5 us;
//   BM_PausePollThatPauses      the poll a second after a covering window came
//                               in front: the colour effect and the cursors go
//                               back to neutral, the log line, the repaint step
//                               and the tooltip; goal 50 us.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "app/startup.h"
#include "app/window_proc.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "fake_os/fake_foreground.h"
#include "fake_os/fake_os.h"
#include "os/system.h"
#include "os/win_constants.h"

namespace {

constexpr os::Rect kScreen{0, 0, 1920, 1080};

// Runs `body` while the program idles in its message loop with the filter on
// and full screen pausing, then quits.
template <class Body>
void WithWatchingProgram(Body body) {
    fake::Reset();
    core::ResetState();
    fake::MakeDirectory(u"C:\\Users\\tester\\AppData\\Roaming\\Duskveil2");
    fake::WriteFile(u"C:\\Users\\tester\\AppData\\Roaming\\Duskveil2\\settings.ini",
                    "[Filter]\r\nIntensity=800\r\nBrightness=600\r\n[Pause]\r\nFullScreen=1\r\n");
    bool ran = false;
    fake::SetIdleHook([&] {
        if (ran) return false;
        ran = true;
        const os::WindowHandle window = core::State().mainWindow;
        // VEIL, clicked: the filter and the cursor tint are on.
        app::WindowProc(window, os::WM_LBUTTONDOWN, 0, (500 << 16) | 160);
        app::WindowProc(window, os::WM_LBUTTONUP, 0, 0);
        body(window);
        os::DestroyWindow(window);
        return true;
    });
    app::RunDuskveil(fake::InstanceHandle(), u"");
}

void Poll(os::WindowHandle window) { app::WindowProc(window, os::WM_TIMER, core::TIMER_PAUSE_POLL, 0); }

// Lets `ms` pass on the clock without the timers: the benchmark sends the poll itself.
void Pass(std::uint64_t ms) { fake::SetTickCount(os::GetTickCount64() + ms); }

void BM_PausePollNothingChanged(benchmark::State& state) {
    WithWatchingProgram([&](os::WindowHandle window) {
        const bool paused = state.range(0) != 0;
        fake::BringToFront(paused ? fake::AddProgramWindow(u"UnityWndClass", 200, kScreen, os::WS_POPUP)
                                  : fake::AddProgramWindow(u"Notepad", 300, {200, 100, 1000, 700}, os::WS_CAPTION));
        Pass(1000);
        Poll(window);
        if (core::PauseActive(core::State().pause) != paused) state.SkipWithError("the scene did not settle");
        for (auto _ : state) Poll(window);
    });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PausePollNothingChanged)->ArgName("paused")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PausePollThatPauses(benchmark::State& state) {
    WithWatchingProgram([&](os::WindowHandle window) {
        const os::WindowHandle game = fake::AddProgramWindow(u"UnityWndClass", 200, kScreen, os::WS_POPUP);
        const os::WindowHandle desktop = fake::AddProgramWindow(u"Progman", 8, kScreen);
        for (auto _ : state) {
            state.PauseTiming();
            fake::BringToFront(game);
            Pass(1000);
            state.ResumeTiming();
            Poll(window);
            state.PauseTiming();
            if (!core::PauseActive(core::State().pause)) state.SkipWithError("the poll did not pause");
            // The end of the pause retints the cursors; it is not what is timed.
            fake::BringToFront(desktop);
            Pass(2000);
            Poll(window);
            state.ResumeTiming();
        }
    });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PausePollThatPauses)->Unit(benchmark::kMicrosecond);

}  // namespace
