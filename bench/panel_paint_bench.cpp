// One WM_PAINT of the popup through the real window procedure on the simulated
// machine: back buffer, canvas mapping, the page, the copy. What it measures is
// the core's share of a repaint (the simulated GDI records every call, so the
// figure is an upper bound of the core's own cost).
#include <benchmark/benchmark.h>

#include "app/startup.h"
#include "app/window_proc.h"
#include "core/app_state.h"
#include "core/product.h"
#include "fake_os/fake_draw.h"
#include "fake_os/fake_os.h"
#include "os/draw.h"
#include "os/win_constants.h"
#include "os/window.h"
#include "ui/panel_paint.h"

namespace {

os::WindowHandle MakePopup(std::uint32_t dpi) {
    fake::Reset();
    core::ResetState();
    core::AppState& s = core::State();
    s.instance = fake::InstanceHandle();
    os::WindowClassSpec wc;
    wc.instance = s.instance;
    wc.className = core::kWindowClassName;
    os::RegisterClass(wc);
    os::WindowSpec ws;
    ws.className = core::kWindowClassName;
    ws.title = core::kProductName;
    ws.width = static_cast<std::int32_t>(320 * dpi / 96);
    ws.height = static_cast<std::int32_t>(540 * dpi / 96);
    ws.instance = s.instance;
    const os::WindowHandle window = os::CreateWindowEx(ws);
    s.dpi = dpi;
    for (os::FontHandle* slot : {&s.fontTitle, &s.fontSliderLabel, &s.fontSmall, &s.fontMono, &s.fontRow,
                                 &s.fontPreset, &s.fontVeil, &s.fontIcons}) {
        os::FontSpec spec;
        spec.height = 13;
        spec.face = u"Segoe UI";
        *slot = os::CreateFont(spec);
    }
    app::ReloadVeilIcon();
    return window;
}

// Runs `paint` once per iteration with the warmth moving as in a drag. The simulated machine's
// records are dropped now and then, outside the timing, so a long run does not grow them.
template <class F>
void PaintLoop(benchmark::State& state, core::PanelPage page, F paint) {
    const os::WindowHandle window = MakePopup(static_cast<std::uint32_t>(state.range(0)));
    core::State().panelPage = page;
    core::State().filter.enabled = true;
    const os::DcHandle dc = os::CreateCompatibleDC({});
    std::int64_t n = 0;
    for (auto _ : state) {
        core::State().filter.warmth = static_cast<double>(n % 100) / 99.0;
        paint(window, dc);
        if (++n % 256 == 0) {
            state.PauseTiming();
            fake::ForgetDrawingHistory();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    os::DeleteDC(dc);
    os::DestroyWindow(window);
}

void ThroughWmPaint(os::WindowHandle window, os::DcHandle) {
    benchmark::DoNotOptimize(app::WindowProc(window, os::WM_PAINT, 0, 0));
}

void BM_PaintMainPage(benchmark::State& state) { PaintLoop(state, core::PanelPage::MainPage, ThroughWmPaint); }
void BM_PaintSettingsPage(benchmark::State& state) {
    PaintLoop(state, core::PanelPage::SettingsPage, ThroughWmPaint);
}

// PaintPanel alone on a memory DC: the canvas mapping and the main page, without the paint
// session, back buffer and copy around it.
void BM_PaintPanelMain(benchmark::State& state) {
    PaintLoop(state, core::PanelPage::MainPage, [](os::WindowHandle, os::DcHandle dc) { ui::PaintPanel(dc); });
}

BENCHMARK(BM_PaintMainPage)->Arg(96)->Arg(144)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintPanelMain)->Arg(96)->Arg(144)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintSettingsPage)->Arg(96)->Unit(benchmark::kMicrosecond);

}  // namespace
