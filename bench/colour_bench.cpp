#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "color/cursor_tint.h"
#include "color/legacy_ramp.h"
#include "color/magnification_backend.h"
#include "color/warmth_model.h"
#include "core/app_state.h"
#include "fake_os/fake_colour.h"
#include "fake_os/fake_diagnostics.h"
#include "fake_os/fake_os.h"
#include "os/win_constants.h"

namespace {

// The pixel pass of one retint, its table included: 16 cursors of `size` x
// `size`, as a drag moves warmth.
void BM_TintPixels16Cursors(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    const std::size_t pixels = size * size;
    std::vector<std::vector<std::uint8_t>> sources(16), targets(16);
    for (std::size_t c = 0; c < 16; ++c) {
        sources[c].resize(pixels * 4);
        targets[c].resize(pixels * 4);
        for (std::size_t i = 0; i < sources[c].size(); ++i) sources[c][i] = static_cast<std::uint8_t>(i * 7 + c);
    }
    double warmth = 0.3;
    for (auto _ : state) {
        warmth = warmth > 0.99 ? 0.3 : warmth + 0.005;
        const color::Rgb3 g = color::WarmthToGains(warmth);
        const color::TintTable table = color::MakeTintTable({g.r * 0.8, g.g * 0.8, g.b * 0.8});
        for (std::size_t c = 0; c < 16; ++c) color::TintPixels(sources[c].data(), targets[c].data(), pixels, table);
        benchmark::DoNotOptimize(targets.back().data());
    }
    state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_TintPixels16Cursors)->Arg(32)->Arg(256)->Unit(benchmark::kMicrosecond);

// One pointer move of a drag on the simulated machine: the matrix and a retint
// of the 16 cursors. The simulated GDI copies every bitmap, so this is an upper
// bound of the program's own work.
void BM_ApplyFilterWithRetint(benchmark::State& state) {
    fake::Reset();
    core::ResetState();
    color::InitMagnification();
    core::AppState& s = core::State();
    s.filter = {true, 0.3, 0.8};
    color::ApplyFilter();  // the capture
    for (auto _ : state) {
        s.filter.warmth = s.filter.warmth > 0.99 ? 0.3 : s.filter.warmth + 0.005;
        color::ApplyFilter();
        // The simulated system keeps every installed cursor; forget them as Windows would.
        state.PauseTiming();
        color::RestoreCursors();
        state.ResumeTiming();
    }
    color::ReleaseCursorTint();
    color::ShutdownMagnification();
}
BENCHMARK(BM_ApplyFilterWithRetint)->Unit(benchmark::kMicrosecond);

// Legacy mode's own arithmetic: build the ramp and compare its read-back.
void BM_GammaRampBuildAndCompare(benchmark::State& state) {
    double warmth = 0.3;
    for (auto _ : state) {
        warmth = warmth > 0.99 ? 0.3 : warmth + 0.005;
        const color::Rgb3 g = color::WarmthToGains(warmth);
        const os::GammaRamp ramp = color::BuildGammaRamp({g.r * 0.7, g.g * 0.7, g.b * 0.7});
        benchmark::DoNotOptimize(ramp.data());
        bool same = color::RampReadBackMatches(ramp, ramp);
        benchmark::DoNotOptimize(same);
    }
}
BENCHMARK(BM_GammaRampBuildAndCompare)->Unit(benchmark::kMicrosecond);

// One legacy-mode application on the simulated machine with 1 or 4 attached
// displays, listed at the first: each display's own DC, set, read-back and compare.
// Warmth alternates by 0.001, under the retint threshold, so the cursors stay
// and the figure is the ramps' alone.
void BM_LegacyRampPerDisplay(benchmark::State& state) {
    fake::Reset();
    core::ResetState();
    std::vector<os::DisplayDevice> devices;
    for (int i = 0; i < state.range(0); ++i) {
        std::uint32_t flags = os::DISPLAY_DEVICE_ATTACHED_TO_DESKTOP;
        if (i == 0) flags |= os::DISPLAY_DEVICE_PRIMARY_DEVICE;
        devices.push_back({u"\\\\.\\DISPLAY" + std::u16string(1, static_cast<char16_t>(u'1' + i)), u"Adapter", flags});
    }
    fake::SetDisplayDevices(devices);
    core::AppState& s = core::State();
    s.useLegacyGamma = true;
    s.filter = {true, 0.5, 0.8};
    color::ApplyLegacyRamp();  // the cursors' capture and first tint
    std::int64_t n = 0;
    for (auto _ : state) {
        s.filter.warmth = (n & 1) != 0 ? 0.5 : 0.501;
        color::ApplyLegacyRamp();
        if (++n % 1024 == 0) {
            state.PauseTiming();
            fake::ForgetGammaRampSets();
            state.ResumeTiming();
        }
    }
    state.counters["displays"] = static_cast<double>(state.range(0));
    color::ReleaseCursorTint();
    color::RestoreIdentityRamp();
}
BENCHMARK(BM_LegacyRampPerDisplay)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
