// A screen reader's full walk of the popup's accessible tree, as the
// IAccessible adapter makes it: for the client area and each child, its name,
// value, role and state (one description each, as the adapter asks per
// property) and its location on the screen. And a repaint of the main page in
// which no label's text changed: the counter "textMeasuresPerPaint" is what it
// measured (nothing, once the labels are remembered).
#include <benchmark/benchmark.h>

#include "app/accessible_tree.h"
#include "app/popup.h"
#include "app/window_proc.h"
#include "core/app_state.h"
#include "fake_os/fake_draw.h"
#include "fake_os/fake_os.h"
#include "os/win_constants.h"
#include "os/window.h"
#include "running_program.h"

namespace {

// Runs `body` while the program idles in its message loop with its popup shown, then quits.
template <class Body>
void WithShownPopup(Body body) {
    benchsupport::WithRunningProgram([&](os::WindowHandle window) {
        app::ShowPopup();
        body(window);
    });
}

// Argument: the page, 0 main and 1 settings.
void BM_AccessibleTreeWalk(benchmark::State& state) {
    WithShownPopup([&](os::WindowHandle) {
        core::State().panelPage = state.range(0) == 0 ? core::PanelPage::MainPage : core::PanelPage::SettingsPage;
        for (auto _ : state) {
            const std::int32_t count = app::AccessibleChildCount();
            for (std::int32_t id = 0; id <= count; ++id) {
                app::AccessibleItem item;
                for (int property = 0; property < 4; ++property) benchmark::DoNotOptimize(app::DescribeAccessible(id, item));
                os::Rect at;
                benchmark::DoNotOptimize(app::LocateAccessible(id, at));
            }
        }
    });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AccessibleTreeWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RepaintUnchanged(benchmark::State& state) {
    WithShownPopup([&](os::WindowHandle window) {
        app::WindowProc(window, os::WM_PAINT, 0, 0);  // the labels measured once
        const std::size_t before = fake::TextMeasurements();
        std::int64_t n = 0;
        for (auto _ : state) {
            benchmark::DoNotOptimize(app::WindowProc(window, os::WM_PAINT, 0, 0));
            if (++n % 256 == 0) {
                state.PauseTiming();
                fake::ForgetDrawingHistory();
                state.ResumeTiming();
            }
        }
        state.counters["textMeasuresPerPaint"] =
            static_cast<double>(fake::TextMeasurements() - before) / static_cast<double>(state.iterations());
    });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RepaintUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace
