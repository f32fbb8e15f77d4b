#pragma once
// The veil level, 0 (day) to 1 (night), at a moment, and whether the last
// boundary passed was a dusk ("night") or a dawn ("day"). Pure functions of the
// schedule and the time: the tests feed times instead of waiting for them.
#include <cstdint>

#include "core/app_state.h"
#include "schedule/local_clock.h"
#include "schedule/solar_position.h"

namespace schedule {

// The schedule with its place resolved (set in settings.ini or estimated).
struct ScheduleConfig {
    core::ScheduleMode mode = core::ScheduleMode::Off;
    double latitude = 0.0;
    double longitude = 0.0;
    std::int32_t nightStart = 21 * 60;
    std::int32_t nightEnd = 7 * 60;
    std::int32_t fadeMinutes = 30;
};

// Sun mode: day at and above +3 degrees, night at and below -6, linear between.
inline constexpr double kDayElevation = 3.0;
inline constexpr double kNightElevation = -6.0;
double LevelFromElevation(double elevation);

// Set times: the night runs from nightStart to nightEnd (local minutes after
// midnight); the level rises over fadeMinutes from nightStart and falls over
// fadeMinutes from nightEnd. A night or a day shorter than the fade turns back
// where its fade had got to, so the level never jumps. nightStart equal to
// nightEnd is no night at all.
struct TimesShape {
    std::int32_t nightMinutes = 0;  // length of the night span
    double startLevel = 0.0;        // level when the night span begins
    double endLevel = 1.0;          // level when it ends
    double fadeLength = 0.0;        // minutes each fade lasts: (endLevel - startLevel) x fade
};
TimesShape ShapeOfTimes(std::int32_t nightStart, std::int32_t nightEnd, std::int32_t fadeMinutes);

struct VeilReading {
    double level = 0.0;
    bool night = false;  // the last boundary passed was a dusk
};
VeilReading ReadingAt(const ScheduleConfig& config, double utcSeconds, const ClockReading& clock);
// The level alone, which in sun mode needs no boundary.
double LevelAt(const ScheduleConfig& config, double utcSeconds, const ClockReading& clock, const SunGeometry& geometry);
// The same with the sun's slow part worked out already (sun mode; ignored otherwise).
VeilReading ReadingAt(const ScheduleConfig& config, double utcSeconds, const ClockReading& clock,
                      const SunGeometry& geometry);

}  // namespace schedule
