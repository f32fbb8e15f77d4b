#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>

#include "color/warmth_model.h"

namespace {

// A slider drag visits every region: the upper locus branch, the middle and
// lower y branches and the red blend below 2000 K.
constexpr std::size_t kSamples = 64;

constexpr std::array<double, kSamples> MakeWarmthSpread() {
    std::array<double, kSamples> spread{};
    for (std::size_t i = 0; i < kSamples; ++i) spread[i] = static_cast<double>(i) / (kSamples - 1);
    return spread;
}

void BM_WarmthToGains(benchmark::State& state) {
    static constexpr std::array<double, kSamples> kWarmths = MakeWarmthSpread();
    std::size_t i = 0;
    for (auto _ : state) {
        double w = kWarmths[i];
        benchmark::DoNotOptimize(w);
        color::Rgb3 gains = color::WarmthToGains(w);
        benchmark::DoNotOptimize(gains);
        i = (i + 1) % kSamples;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WarmthToGains);

}  // namespace
