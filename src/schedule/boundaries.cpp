#include "schedule/boundaries.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "persist/schedule_settings.h"
#include "schedule/solar_position.h"

namespace schedule {

namespace {

using Kind = AltitudeCrossing::Kind;

constexpr double kSecondsPerDay = 86400.0;
constexpr std::int32_t kLastMinuteOfDay = 1439;
// Polar night at the poles lasts about half a year; past this nothing comes.
constexpr std::int64_t kSearchDays = 550;
// Set times come every day; the day of a spring change may skip one night.
constexpr std::int64_t kTimesSearchDays = 4;

std::int64_t FloorDiv(double value, double unit) { return static_cast<std::int64_t>(std::floor(value / unit)); }

// The dawn before (or the dusk after) solar noon of `day`. Where the sun
// crosses neither +3 nor -6 degrees on the way, both ends would be the turns of
// solar noon and midnight: a boundary invented where the level only follows
// the sun, so there is none.
std::optional<Fade> SunFade(const ScheduleConfig& c, std::int64_t day, bool dusk) {
    const AltitudeCrossing dayEdge = CrossAltitude(day, c.latitude, c.longitude, kDayElevation, !dusk);
    const AltitudeCrossing nightEdge = CrossAltitude(day, c.latitude, c.longitude, kNightElevation, !dusk);
    if (dayEdge.kind != Kind::Crosses && nightEdge.kind != Kind::Crosses) return std::nullopt;
    if (dusk) return Fade{true, dayEdge.utcSeconds, nightEdge.utcSeconds};
    return Fade{false, nightEdge.utcSeconds, dayEdge.utcSeconds};
}

DayFades TimesFades(const ScheduleConfig& c, std::int64_t localDay, const ClockReading& clock) {
    DayFades fades;
    const TimesShape shape = ShapeOfTimes(c.nightStart, c.nightEnd, c.fadeMinutes);
    if (shape.nightMinutes == 0) return fades;
    const auto at = [&](std::int64_t day, std::int32_t minute) { return UtcOfWallTime(clock, day, minute); };
    const double length = shape.fadeLength * 60.0;
    const WallMoment dusk = MomentOfWallTime(clock, localDay, c.nightStart);
    const WallMoment dawn = MomentOfWallTime(clock, localDay, c.nightEnd);
    // A night, or a day, whose two ends the spring change puts at the same
    // moment never happens: neither of its ends is a boundary.
    const bool overnight = c.nightEnd < c.nightStart;
    const bool duskHappens = !dusk.skipped || (dusk.utcSeconds != at(overnight ? localDay : localDay - 1, c.nightEnd) &&
                                               dusk.utcSeconds != at(overnight ? localDay + 1 : localDay, c.nightEnd));
    const bool dawnHappens = !dawn.skipped || (dawn.utcSeconds != at(overnight ? localDay - 1 : localDay, c.nightStart) &&
                                               dawn.utcSeconds != at(overnight ? localDay : localDay + 1, c.nightStart));
    if (duskHappens) fades.dusk = Fade{true, dusk.utcSeconds, dusk.utcSeconds + length};
    if (dawnHappens) fades.dawn = Fade{false, dawn.utcSeconds, dawn.utcSeconds + length};
    return fades;
}

std::optional<Fade> FadeOfDay(const ScheduleConfig& c, std::int64_t day, const ClockReading& clock, bool dusk) {
    if (c.mode == core::ScheduleMode::Sun) return SunFade(c, day, dusk);
    const DayFades fades = TimesFades(c, day, clock);
    return dusk ? fades.dusk : fades.dawn;
}

// The day whose fades can be the first to begin after `t`.
std::int64_t FirstDayToSearch(const ScheduleConfig& c, double t, const ClockReading& clock) {
    if (c.mode == core::ScheduleMode::Sun) return FloorDiv(t + c.longitude * 240.0, kSecondsPerDay) - 1;
    return LocalDay(clock, t) - 1;
}

// The level `seconds` after a boundary that left it at `level`: towards the
// night's 1 after a dusk, the day's 0 after a dawn, one fade's worth a fade.
double Moved(double level, bool afterDusk, double seconds, std::int32_t fadeMinutes) {
    if (fadeMinutes <= 0) return afterDusk ? 1.0 : 0.0;
    const double step = seconds / (fadeMinutes * 60.0);
    return afterDusk ? std::min(1.0, level + step) : std::max(0.0, level - step);
}

}  // namespace

DayFades FadesOfDay(const ScheduleConfig& config, std::int64_t day, const ClockReading& clock) {
    switch (config.mode) {
        case core::ScheduleMode::Sun: return {SunFade(config, day, false), SunFade(config, day, true)};
        case core::ScheduleMode::Times: return TimesFades(config, day, clock);
        case core::ScheduleMode::Off: break;
    }
    return {};
}

std::optional<Fade> NextFade(const ScheduleConfig& config, double after, const ClockReading& clock, bool dusk) {
    if (config.mode == core::ScheduleMode::Off) return std::nullopt;
    const std::int64_t days = config.mode == core::ScheduleMode::Sun ? kSearchDays : kTimesSearchDays;
    const std::int64_t first = FirstDayToSearch(config, after, clock);
    for (std::int64_t day = first; day < first + days; ++day) {
        const std::optional<Fade> f = FadeOfDay(config, day, clock, dusk);
        if (f && f->start > after) return f;
    }
    return std::nullopt;
}

bool LastFadeWasDusk(const ScheduleConfig& config, double t, const ClockReading& clock) {
    switch (config.mode) {
        case core::ScheduleMode::Times: return TimesReadingAt(config, t, clock).night;
        case core::ScheduleMode::Off: return false;
        case core::ScheduleMode::Sun: break;
    }
    // From the day of the solar noon nearest to `t` back: within a day the dusk
    // begins after the dawn.
    const std::int64_t nearest = std::llround((t + config.longitude * 240.0) / kSecondsPerDay - 0.5);
    for (std::int64_t day = nearest; day > nearest - kSearchDays; --day) {
        if (const std::optional<Fade> dusk = SunFade(config, day, true); dusk && dusk->start <= t) return true;
        if (const std::optional<Fade> dawn = SunFade(config, day, false); dawn && dawn->start <= t) return false;
    }
    return false;
}

VeilReading TimesReadingAt(const ScheduleConfig& config, double t, const ClockReading& clock) {
    VeilReading r;
    const TimesShape shape = ShapeOfTimes(config.nightStart, config.nightEnd, config.fadeMinutes);
    if (shape.nightMinutes == 0) return r;
    // Two days back hold a whole night and a whole day, one of which always
    // reaches its full level (a fade lasts two hours at most), so the level
    // taken for the first boundary no longer matters by `t`.
    struct Boundary {
        double at;
        bool dusk;
    };
    std::array<Boundary, 6> boundaries{};
    std::size_t count = 0;
    const bool overnight = config.nightEnd < config.nightStart;
    const std::int64_t today = LocalDay(clock, t);
    for (std::int64_t day = today - 2; day <= today; ++day) {
        // In the order of the wall clock, which is the order in time.
        const DayFades f = TimesFades(config, day, clock);
        const std::optional<Fade>& first = overnight ? f.dawn : f.dusk;
        const std::optional<Fade>& second = overnight ? f.dusk : f.dawn;
        if (first) boundaries[count++] = {first->start, first->dusk};
        if (second) boundaries[count++] = {second->start, second->dusk};
    }
    bool any = false;
    double level = 0.0;
    for (std::size_t i = 0; i < count && boundaries[i].at <= t; ++i) {
        level = any ? Moved(level, r.night, boundaries[i].at - boundaries[i - 1].at, config.fadeMinutes)
                    : (boundaries[i].dusk ? shape.startLevel : shape.endLevel);
        any = true;
        r.night = boundaries[i].dusk;
        r.level = Moved(level, r.night, t - boundaries[i].at, config.fadeMinutes);
    }
    return r;
}

std::optional<double> OverrideHandover(const ScheduleConfig& config, double now, const ClockReading& clock,
                                       bool night, bool choiceOn) {
    const std::optional<Fade> next = NextFade(config, now, clock, !night);
    if (!next) return std::nullopt;
    // Dusk: "off" agrees before it, "on" after it. Dawn: the other way round.
    const bool atStart = next->dusk ? !choiceOn : choiceOn;
    return atStart ? next->start : next->end;
}

DayTimes TimesOfLocalDay(const ScheduleConfig& config, std::int64_t localDay, const ClockReading& clock) {
    DayTimes times;
    if (config.mode == core::ScheduleMode::Off) return times;
    const auto onThisDay = [&](const std::optional<Fade>& f) { return f && LocalDay(clock, f->start) == localDay; };
    const auto wallMinute = [&](double t) {
        return std::min(static_cast<std::int32_t>(std::lround(WallMinuteOfDay(clock, t))), kLastMinuteOfDay);
    };
    const std::int64_t first = FirstDayToSearch(config, UtcOfWallTime(clock, localDay, 0.0), clock);
    for (std::int64_t day = first; day <= first + 3; ++day) {
        const DayFades fades = FadesOfDay(config, day, clock);
        if (!times.on && onThisDay(fades.dusk)) times.on = wallMinute(fades.dusk->start);
        if (!times.off && onThisDay(fades.dawn)) times.off = wallMinute(fades.dawn->start);
    }
    if (!times.on && !times.off) {
        const bool full = ReadingAt(config, UtcOfWallTime(clock, localDay, 12 * 60.0), clock).level > 0.0;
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
