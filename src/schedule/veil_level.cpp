#include "schedule/veil_level.h"

#include <algorithm>
#include <cmath>

namespace schedule {

namespace {

constexpr std::int32_t kMinutesPerDay = 1440;

// From the start of the night to its end, 0..1439: a start equal to the end is no night.
std::int32_t NightMinutes(std::int32_t nightStart, std::int32_t nightEnd) {
    return ((nightEnd - nightStart) % kMinutesPerDay + kMinutesPerDay) % kMinutesPerDay;
}

double MinutesAfter(double minuteOfDay, std::int32_t mark) {
    double d = minuteOfDay - static_cast<double>(mark);
    if (d < 0.0) d += kMinutesPerDay;
    return d;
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

double TimesLevel(double minuteOfDay, std::int32_t nightStart, std::int32_t nightEnd, std::int32_t fadeMinutes) {
    const TimesShape shape = ShapeOfTimes(nightStart, nightEnd, fadeMinutes);
    if (shape.nightMinutes == 0) return 0.0;
    const double fade = static_cast<double>(std::max(fadeMinutes, 0));
    const double sinceStart = MinutesAfter(minuteOfDay, nightStart);
    if (sinceStart < shape.nightMinutes) {
        if (fade <= 0.0) return 1.0;
        return std::min(shape.endLevel, shape.startLevel + sinceStart / fade);
    }
    const double sinceEnd = sinceStart - shape.nightMinutes;
    if (fade <= 0.0) return 0.0;
    return std::max(shape.startLevel, shape.endLevel - sinceEnd / fade);
}

bool TimesNight(double minuteOfDay, std::int32_t nightStart, std::int32_t nightEnd) {
    return MinutesAfter(minuteOfDay, nightStart) < NightMinutes(nightStart, nightEnd);
}

double LocalMinuteOfDay(double utcSeconds, std::int32_t offsetMinutes) {
    const double minutes = utcSeconds / 60.0 + offsetMinutes;
    return minutes - std::floor(minutes / kMinutesPerDay) * kMinutesPerDay;
}

VeilReading ReadingAt(const ScheduleConfig& config, double utcSeconds, std::int32_t offsetMinutes) {
    return ReadingAt(config, utcSeconds, offsetMinutes,
                     config.mode == core::ScheduleMode::Sun ? SunGeometryAt(utcSeconds) : SunGeometry{});
}

VeilReading ReadingAt(const ScheduleConfig& config, double utcSeconds, std::int32_t offsetMinutes,
                      const SunGeometry& geometry) {
    VeilReading r;
    switch (config.mode) {
        case core::ScheduleMode::Off:
            break;
        case core::ScheduleMode::Sun: {
            const SunPosition sun = SunPositionAt(utcSeconds, config.latitude, config.longitude, geometry);
            r.level = LevelFromElevation(sun.elevation);
            // The sun going down with the veil on its way up, or a full night.
            r.night = r.level >= 1.0 || (r.level > 0.0 && sun.hourAngle > 0.0);
            break;
        }
        case core::ScheduleMode::Times: {
            const double minute = LocalMinuteOfDay(utcSeconds, offsetMinutes);
            r.level = TimesLevel(minute, config.nightStart, config.nightEnd, config.fadeMinutes);
            r.night = TimesNight(minute, config.nightStart, config.nightEnd);
            break;
        }
    }
    return r;
}

}  // namespace schedule
