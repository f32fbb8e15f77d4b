#pragma once
// The program running on the simulated machine for a benchmark: real start-up,
// the body while the message loop idles, then Quit; and a timing loop that
// keeps the machine's records from growing over a long run.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "app/startup.h"
#include "core/app_state.h"
#include "fake_os/fake_draw.h"
#include "fake_os/fake_os.h"
#include "os/window.h"

namespace benchsupport {

// Runs `body` while the program idles in its message loop, then quits.
template <class Body>
void WithRunningProgram(Body body) {
    fake::Reset();
    core::ResetState();
    bool ran = false;
    fake::SetIdleHook([&] {
        if (ran) return false;
        ran = true;
        body(core::State().mainWindow);
        os::DestroyWindow(core::State().mainWindow);
        return true;
    });
    app::RunDuskveil(fake::InstanceHandle(), u"");
}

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

}  // namespace benchsupport
