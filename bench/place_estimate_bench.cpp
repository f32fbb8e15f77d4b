#include <benchmark/benchmark.h>

#include "core/app_state.h"
#include "fake_os/fake_diagnostics.h"
#include "fake_os/fake_os.h"
#include "os/win_constants.h"
#include "schedule/current_place.h"
#include "schedule/place_estimate.h"

namespace {

// Where the sun is computed when settings.ini names no place: once per start
// and per change of the time or the zone. The goal is 50 us. Case 0: a country
// with a row of its own (China's one clock); 1: a zone whose own place lies
// in the user's country (Russia's Yekaterinburg); 2: neither zone nor
// country known, which scans every table to the end.
void BM_PlaceEstimate(benchmark::State& state) {
    const schedule::PlaceClues clues[] = {
        {u"China Standard Time", 480, u"CN", {}},
        {u"Ekaterinburg Standard Time", 300, u"RU", {}},
        {u"Some Future Standard Time", 330, u"XX", {}},
    };
    const schedule::PlaceClues& c = clues[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(schedule::EstimatePlace(c));
}
BENCHMARK(BM_PlaceEstimate)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kNanosecond);

// The whole refresh as the program runs it, port calls on the simulated
// machine included: the zone, the country's code, and for a country the
// tables lack Windows' reference point (Antarctica, the longest path).
void BM_RefreshPlace(benchmark::State& state) {
    fake::Reset();
    core::ResetState();
    if (state.range(0) != 0) {
        fake::SetDynamicTimeZone(os::TIME_ZONE_ID_STANDARD, u"New Zealand Standard Time", -720);
        fake::SetUserGeoId(301);
        fake::SetGeoInfo(301, os::GEO_ISO2, u"AQ");
        fake::SetGeoInfo(301, os::GEO_LATITUDE, u"-77.85");
        fake::SetGeoInfo(301, os::GEO_LONGITUDE, u"166.67");
    }
    for (auto _ : state) {
        schedule::ClockReading clock;
        schedule::RefreshPlace(clock);
        benchmark::DoNotOptimize(core::State().scheduleState.latitude);
    }
    core::ResetState();
    fake::Reset();
}
BENCHMARK(BM_RefreshPlace)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

}  // namespace
