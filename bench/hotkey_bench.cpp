// A global hotkey's step through the real window procedure on the simulated
// machine, and the paint of the indicator that shows it.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "app/hotkeys.h"
#include "app/window_proc.h"
#include "core/app_state.h"
#include "core/hotkey_combination.h"
#include "fake_os/fake_draw.h"
#include "fake_os/fake_os.h"
#include "os/system.h"
#include "os/win_constants.h"
#include "running_program.h"

namespace {

using benchsupport::TimeSteps;
using benchsupport::WithRunningProgram;

constexpr std::uintptr_t kBrighterId = core::HotkeyIndex(core::HotkeyAction::Brighter) + 1;

// WM_HOTKEY of Brighter with the filter on: brightness, colour matrix, retint
// of the cursors, repaint step (invalidation and tray tooltip), the deferred
// save's timer, the indicator's timer and invalidation, and the WM_PAINT of the
// indicator that the invalidation asks for (the popup is hidden: nothing else
// is painted). The clock moves past the cap on held keys between steps, and the
// brightness starts from one of two values, so each step is a new brightness
// and a real retint.
void BM_HotkeyBrighterStep(benchmark::State& state) {
    WithRunningProgram([&](os::WindowHandle window) {
        core::AppState& s = core::State();
        s.filter.enabled = true;
        bool up = true;
        const auto step = [&] {
            s.filter.brightness = up ? 0.5 : 0.55;
            up = !up;
            fake::SetTickCount(os::GetTickCount64() + app::kStepIntervalMs);
            app::WindowProc(window, os::WM_HOTKEY, kBrighterId, 0);
            app::WindowProc(s.indicator.window, os::WM_PAINT, 0, 0);
        };
        step();
        fake::ForgetDrawingHistory();
        step();
        state.counters["drawCallsPerStep"] = static_cast<double>(fake::DrawCalls().size());
        TimeSteps(state, step);
    });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HotkeyBrighterStep)->Unit(benchmark::kMicrosecond);

// One WM_PAINT of the indicator: back buffer, canvas mapping, frame, the VEIL
// pill and the two readouts, the copy. Argument: the primary display's DPI.
void BM_IndicatorPaint(benchmark::State& state) {
    WithRunningProgram([&](os::WindowHandle window) {
        core::AppState& s = core::State();
        fake::FindMonitor(fake::Monitors().front().handle)->dpi = static_cast<std::uint32_t>(state.range(0));
        app::WindowProc(window, os::WM_HOTKEY, kBrighterId, 0);
        std::int64_t n = 0;
        const auto paint = [&] {
            s.filter.warmth = static_cast<double>(++n % 100) / 99.0;
            app::WindowProc(s.indicator.window, os::WM_PAINT, 0, 0);
        };
        TimeSteps(state, paint);
    });
}
BENCHMARK(BM_IndicatorPaint)->Arg(96)->Arg(144)->Unit(benchmark::kMicrosecond);

}  // namespace
