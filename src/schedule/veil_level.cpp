#include "schedule/veil_level.h"

#include <algorithm>

#include "schedule/boundaries.h"

namespace schedule {

namespace {

constexpr std::int32_t kMinutesPerDay = 1440;

// From the start of the night to its end, 0..1439: a start equal to the end is no night.
std::int32_t NightMinutes(std::int32_t nightStart, std::int32_t nightEnd) {
    return ((nightEnd - nightStart) % kMinutesPerDay + kMinutesPerDay) % kMinutesPerDay;
}

}  // namespace

double LevelFromElevation(double elevation) {
    if (elevation >= kDayElevation) return 0.0;
    if (elevation <= kNightElevation) return 1.0;
    return (kDayElevation - elevation) / (kDayElevation - kNightElevation);
}

TimesShape ShapeOfTimes(std::int32_t nightStart, std::int32_t nightEnd, std::int32_t fadeMinutes) {
    TimesShape shape;
    shape.nightMinutes = NightMinutes(nightStart, nightEnd);
    if (shape.nightMinutes == 0) {
        shape.endLevel = 0.0;
        return shape;
    }
    const double fade = static_cast<double>(std::max(fadeMinutes, 0));
    const double night = shape.nightMinutes;
    const double day = kMinutesPerDay - night;
    if (fade <= 0.0) {
        shape.startLevel = 0.0;
        shape.endLevel = 1.0;
    } else if (night < fade) {
        // The day is at least 1440 - 120 minutes long, so it always reaches 0.
        shape.startLevel = 0.0;
        shape.endLevel = night / fade;
    } else {
        shape.endLevel = 1.0;
        shape.startLevel = day < fade ? 1.0 - day / fade : 0.0;
    }
    shape.fadeLength = (shape.endLevel - shape.startLevel) * fade;
    return shape;
}

VeilReading ReadingAt(const ScheduleConfig& config, double utcSeconds, const ClockReading& clock) {
    return ReadingAt(config, utcSeconds, clock,
                     config.mode == core::ScheduleMode::Sun ? SunGeometryAt(utcSeconds) : SunGeometry{});
}

VeilReading ReadingAt(const ScheduleConfig& config, double utcSeconds, const ClockReading& clock,
                      const SunGeometry& geometry) {
    VeilReading r;
    switch (config.mode) {
        case core::ScheduleMode::Off:
            break;
        case core::ScheduleMode::Sun:
            r.level = LevelAt(config, utcSeconds, clock, geometry);
            // Only between +3 and -6 degrees does the phase need the boundaries.
            r.night = r.level >= 1.0 || (r.level > 0.0 && LastFadeWasDusk(config, utcSeconds, clock));
            break;
        case core::ScheduleMode::Times:
            r = TimesReadingAt(config, utcSeconds, clock);
            break;
    }
    return r;
}

double LevelAt(const ScheduleConfig& config, double utcSeconds, const ClockReading& clock, const SunGeometry& geometry) {
    switch (config.mode) {
        case core::ScheduleMode::Sun:
            return LevelFromElevation(SunPositionAt(utcSeconds, config.latitude, config.longitude, geometry).elevation);
        case core::ScheduleMode::Times: return TimesReadingAt(config, utcSeconds, clock).level;
        case core::ScheduleMode::Off: break;
    }
    return 0.0;
}

}  // namespace schedule
