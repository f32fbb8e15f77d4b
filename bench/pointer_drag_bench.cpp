// One step of a warmth drag through the real window procedure on the simulated
// machine: WM_MOUSEMOVE -> warmth -> ApplyFilter (colour matrix and cursor tint)
// -> repaint step (invalidation and tray tooltip) -> the WM_PAINT the
// invalidation asks for, sent as the message loop would, which paints the main
// page into the back buffer and copies it to the window. The counter
// "drawCallsPerStep" shows the paint is really in the step.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "app/startup.h"
#include "app/window_proc.h"
#include "core/app_state.h"
#include "fake_os/fake_draw.h"
#include "fake_os/fake_os.h"
#include "os/win_constants.h"
#include "os/window_placement.h"
#include "running_program.h"

namespace {

std::intptr_t Pointer(std::int32_t x, std::int32_t y) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                      static_cast<std::uint32_t>(x & 0xFFFF));
}

using benchsupport::WithRunningProgram;

// Times `step` over the benchmark's iterations. The simulated machine's records
// are dropped now and then, outside the timing, so a long run measures the step
// and not a growing record.
template <class Step>
void TimeSteps(benchmark::State& state, const Step& step) {
    std::int64_t n = 0;
    for (auto _ : state) {
        step();
        if (++n % 256 == 0) {
            state.PauseTiming();
            fake::ForgetDrawingHistory();
            state.ResumeTiming();
        }
    }
}

// Argument 1: the filter is on (matrix and cursor retint each step); 0: off (identity, no tint).
void BM_WarmthDragStep(benchmark::State& state) {
    WithRunningProgram([&](os::WindowHandle window) {
        core::State().filter.enabled = state.range(0) != 0;
        app::WindowProc(window, os::WM_LBUTTONDOWN, 0, Pointer(80, 250));
        // Up and down over most of the track, so each step is a new warmth and a real retint.
        std::int32_t y = 250;
        std::int32_t dy = -1;
        const auto step = [&] {
            y += dy;
            if (y <= 60 || y >= 250) dy = -dy;
            app::WindowProc(window, os::WM_MOUSEMOVE, 0, Pointer(80, y));
            app::WindowProc(window, os::WM_PAINT, 0, 0);
        };
        fake::ForgetDrawingHistory();
        step();
        state.counters["drawCallsPerStep"] = static_cast<double>(fake::DrawCalls().size());
        TimeSteps(state, step);
        app::WindowProc(window, os::WM_LBUTTONUP, 0, Pointer(80, y));
    });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WarmthDragStep)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// One wheel notch over the warmth slider through the real window procedure, with
// the filter on: the same step as a drag's (warmth, colour matrix, retint of the
// cursors, repaint step and the WM_PAINT it asks for), plus the deferred save's
// timer restart. Notches alternate up and down, each a retint.
void BM_WheelStep(benchmark::State& state) {
    WithRunningProgram([&](os::WindowHandle window) {
        core::State().filter.enabled = true;
        os::Rect corner;
        os::GetWindowRect(window, corner);
        const std::intptr_t at = Pointer(corner.left + 80, corner.top + 200);
        std::int32_t notch = 120;
        const auto step = [&] {
            notch = -notch;
            app::WindowProc(window, os::WM_MOUSEWHEEL, static_cast<std::uintptr_t>(Pointer(0, notch)), at);
            app::WindowProc(window, os::WM_PAINT, 0, 0);
        };
        TimeSteps(state, step);
    });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WheelStep)->Unit(benchmark::kMicrosecond);

}  // namespace
