#include <benchmark/benchmark.h>

#include <cstdint>

#include "schedule/boundaries.h"
#include "schedule/schedule.h"

namespace {

schedule::StepInput BerlinAtDusk() {
    schedule::StepInput in;
    in.config.mode = core::ScheduleMode::Sun;
    in.config.latitude = 52.52;
    in.config.longitude = 13.40;
    in.now.utcMs = 1'741'625'000'000;  // 2025-03-10 16:43 UTC, inside the evening fade
    in.now.offsetMinutes = 60;
    in.phaseKnown = true;
    in.night = true;
    in.enabled = true;
    in.level = 0.5;
    return in;
}

// What TIMER_SCHEDULE's step decides: in sun mode (mode 1) the sun's position
// now and a second ahead (for the pace of the fade), the phase, the override
// and the delay to the next step; set times (mode 2) for comparison. The goal
// for sun mode is 2 us.
void BM_ScheduleEvaluation(benchmark::State& state) {
    schedule::StepInput in = BerlinAtDusk();
    in.config.mode = static_cast<core::ScheduleMode>(state.range(0));
    for (auto _ : state) {
        in.now.utcMs += 1000;
        benchmark::DoNotOptimize(schedule::EvaluateStep(in));
    }
}
BENCHMARK(BM_ScheduleEvaluation)->ArgName("mode")->Arg(1)->Arg(2)->Unit(benchmark::kNanosecond);

// Set times on a clock with daylight saving (Central Europe's), where each
// boundary is a wall-clock time found through the zone's rule.
void BM_ScheduleEvaluationWithDaylightSaving(benchmark::State& state) {
    schedule::StepInput in = BerlinAtDusk();
    in.config.mode = core::ScheduleMode::Times;
    os::DynamicTimeZoneInfo zone;
    zone.bias = -60;
    zone.daylightBias = -60;
    zone.daylightDate = {0, 3, 0, 5, 2, 0, 0, 0};
    zone.standardDate = {0, 10, 0, 5, 3, 0, 0, 0};
    in.now.zone = schedule::RuleOf(zone);
    for (auto _ : state) {
        in.now.utcMs += 1000;
        benchmark::DoNotOptimize(schedule::EvaluateStep(in));
    }
}
BENCHMARK(BM_ScheduleEvaluationWithDaylightSaving)->Unit(benchmark::kNanosecond);

// A click on VEIL with the schedule on: the search for the boundary it lasts
// until. Berlin's next dawn is hours away; Svalbard's in December, weeks.
void BM_OverrideHandover(benchmark::State& state) {
    schedule::StepInput in = BerlinAtDusk();
    if (state.range(0) != 0) in.config.latitude = 78.22;
    const double now = 1'766'311'200.0;  // 2025-12-21 10:00 UTC
    for (auto _ : state)
        benchmark::DoNotOptimize(schedule::OverrideHandover(in.config, now, in.now, true, false));
}
BENCHMARK(BM_OverrideHandover)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The settings row's second line, worked out on every paint of the page.
void BM_TodaysTimesSun(benchmark::State& state) {
    const schedule::StepInput in = BerlinAtDusk();
    for (auto _ : state)
        benchmark::DoNotOptimize(schedule::DayTimesText(schedule::TimesOfLocalDay(in.config, 20157, in.now)));
}
BENCHMARK(BM_TodaysTimesSun)->Unit(benchmark::kMicrosecond);

}  // namespace
