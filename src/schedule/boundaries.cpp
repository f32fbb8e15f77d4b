#include "schedule/boundaries.h"

#include <cmath>

#include "persist/schedule_settings.h"
#include "schedule/solar_position.h"

namespace schedule {

namespace {

using Kind = AltitudeCrossing::Kind;

constexpr double kSecondsPerDay = 86400.0;
// Polar night at the poles lasts about half a year; past this nothing comes.
constexpr std::int64_t kSearchDays = 550;

std::int64_t FloorDiv(double value, double unit) { return static_cast<std::int64_t>(std::floor(value / unit)); }

DayFades SunFades(const ScheduleConfig& c, std::int64_t day) {
    DayFades fades;
    const AltitudeCrossing dayEndsRising = CrossAltitude(day, c.latitude, c.longitude, kDayElevation, true);
    const AltitudeCrossing nightEndsRising = CrossAltitude(day, c.latitude, c.longitude, kNightElevation, true);
    const AltitudeCrossing dayEndsSetting = CrossAltitude(day, c.latitude, c.longitude, kDayElevation, false);
    const AltitudeCrossing nightEndsSetting = CrossAltitude(day, c.latitude, c.longitude, kNightElevation, false);
    // A sun above +3 degrees all day, or below -6 all day, moves the level not at all.
    if (nightEndsRising.kind != Kind::AlwaysBelow && dayEndsRising.kind != Kind::AlwaysAbove)
        fades.dawn = Fade{false, nightEndsRising.utcSeconds, dayEndsRising.utcSeconds};
    if (dayEndsSetting.kind != Kind::AlwaysAbove && nightEndsSetting.kind != Kind::AlwaysBelow)
        fades.dusk = Fade{true, dayEndsSetting.utcSeconds, nightEndsSetting.utcSeconds};
    return fades;
}

DayFades TimesFades(const ScheduleConfig& c, std::int64_t localDay, std::int32_t offsetMinutes) {
    DayFades fades;
    const TimesShape shape = ShapeOfTimes(c.nightStart, c.nightEnd, c.fadeMinutes);
    if (shape.nightMinutes == 0) return fades;
    const auto at = [&](std::int32_t minute) {
        return (static_cast<double>(localDay) * 1440.0 + minute - offsetMinutes) * 60.0;
    };
    const double length = shape.fadeLength * 60.0;
    fades.dusk = Fade{true, at(c.nightStart), at(c.nightStart) + length};
    fades.dawn = Fade{false, at(c.nightEnd), at(c.nightEnd) + length};
    return fades;
}

// The day whose fades can be the first to begin after `t`.
std::int64_t FirstDayToSearch(const ScheduleConfig& c, double t, std::int32_t offsetMinutes) {
    if (c.mode == core::ScheduleMode::Sun) return FloorDiv(t + c.longitude * 240.0, kSecondsPerDay) - 1;
    return LocalDay(t, offsetMinutes) - 1;
}

}  // namespace

std::int64_t LocalDay(double utcSeconds, std::int32_t offsetMinutes) {
    return FloorDiv(utcSeconds + offsetMinutes * 60.0, kSecondsPerDay);
}

DayFades FadesOfDay(const ScheduleConfig& config, std::int64_t day, std::int32_t offsetMinutes) {
    switch (config.mode) {
        case core::ScheduleMode::Sun: return SunFades(config, day);
        case core::ScheduleMode::Times: return TimesFades(config, day, offsetMinutes);
        case core::ScheduleMode::Off: break;
    }
    return {};
}

std::optional<Fade> NextFade(const ScheduleConfig& config, double after, std::int32_t offsetMinutes, bool dusk) {
    if (config.mode == core::ScheduleMode::Off) return std::nullopt;
    // Set times repeat every day: if three days hold none, none comes.
    const std::int64_t days = config.mode == core::ScheduleMode::Sun ? kSearchDays : 3;
    const std::int64_t first = FirstDayToSearch(config, after, offsetMinutes);
    for (std::int64_t day = first; day < first + days; ++day) {
        const DayFades fades = FadesOfDay(config, day, offsetMinutes);
        const std::optional<Fade>& f = dusk ? fades.dusk : fades.dawn;
        if (f && f->start > after) return f;
    }
    return std::nullopt;
}

std::optional<double> OverrideHandover(const ScheduleConfig& config, double now, std::int32_t offsetMinutes,
                                       bool night, bool choiceOn) {
    const std::optional<Fade> next = NextFade(config, now, offsetMinutes, !night);
    if (!next) return std::nullopt;
    // Dusk: "off" agrees before it, "on" after it. Dawn: the other way round.
    const bool atStart = next->dusk ? !choiceOn : choiceOn;
    return atStart ? next->start : next->end;
}

DayTimes TimesOfLocalDay(const ScheduleConfig& config, std::int64_t localDay, std::int32_t offsetMinutes) {
    DayTimes times;
    if (config.mode == core::ScheduleMode::Off) return times;
    const double dayStart = (static_cast<double>(localDay) * kSecondsPerDay) - offsetMinutes * 60.0;
    const double dayEnd = dayStart + kSecondsPerDay;
    const auto localMinute = [&](double t) {
        return static_cast<std::int32_t>(std::lround((t - dayStart) / 60.0)) % 1440;
    };
    const std::int64_t first = FirstDayToSearch(config, dayStart, offsetMinutes);
    for (std::int64_t day = first; day <= first + 3; ++day) {
        const DayFades fades = FadesOfDay(config, day, offsetMinutes);
        if (!times.on && fades.dusk && fades.dusk->start >= dayStart && fades.dusk->start < dayEnd)
            times.on = localMinute(fades.dusk->start);
        if (!times.off && fades.dawn && fades.dawn->start >= dayStart && fades.dawn->start < dayEnd)
            times.off = localMinute(fades.dawn->start);
    }
    if (!times.on && !times.off) {
        const double noon = dayStart + kSecondsPerDay / 2.0;
        const bool full = ReadingAt(config, noon, offsetMinutes).level > 0.0;
        times.nightAllDay = full;
        times.dayAllDay = !full;
    }
    return times;
}

std::u16string DayTimesText(const DayTimes& times) {
    if (times.nightAllDay) return u"ON ALL DAY";
    if (times.dayAllDay) return u"OFF ALL DAY";
    const auto text = [](const std::optional<std::int32_t>& minute) {
        return minute ? persist::ClockText(*minute) : std::u16string(u"--:--");
    };
    return u"ON " + text(times.on) + u" \u00B7 OFF " + text(times.off);
}

}  // namespace schedule
