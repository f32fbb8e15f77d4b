#include "schedule/local_clock.h"

#include <cmath>
#include <optional>

namespace schedule {

namespace {

constexpr double kSecondsPerDay = 86400.0;
// No zone is further than this from UTC.
constexpr std::int32_t kLargestOffset = 24 * 60;

std::int64_t FloorDiv(double value, double unit) { return static_cast<std::int64_t>(std::floor(value / unit)); }

// The civil year of days since 1970-01-01.
std::int64_t CivilYear(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    return static_cast<std::int64_t>(yoe) + era * 400 + (mp >= 10 ? 1 : 0);
}

unsigned DaysInMonth(std::int64_t year, unsigned month) {
    return static_cast<unsigned>(CivilDays(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1) -
                                 CivilDays(year, month, 1));
}

bool ValidDate(const os::SystemTime& t) {
    if (t.month < 1 || t.month > 12 || t.hour > 23 || t.minute > 59 || t.second > 59 || t.milliseconds > 999)
        return false;
    return t.year == 0 ? t.dayOfWeek <= 6 && t.day >= 1 && t.day <= 5 : t.day >= 1 && t.day <= 31;
}

// The moment of a change in `year`, its date read on a clock `offsetBefore`
// minutes east of UTC; none when the date is for another year.
std::optional<double> ChangeInstant(const os::SystemTime& when, std::int64_t year, std::int32_t offsetBefore) {
    std::int64_t days = 0;
    if (when.year != 0) {
        if (when.year != year) return std::nullopt;
        days = CivilDays(year, when.month, when.day);
    } else {
        // The "day"-th given weekday of the month; 5 is the last, a fourth one if the month has no fifth.
        const std::int64_t first = CivilDays(year, when.month, 1);
        const auto firstWeekday = static_cast<unsigned>(((first + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
        unsigned day = 1 + (when.dayOfWeek + 7 - firstWeekday) % 7 + 7 * (when.day - 1u);
        while (day > DaysInMonth(year, when.month)) day -= 7;
        days = first + day - 1;
    }
    const double wall = static_cast<double>(days) * kSecondsPerDay + when.hour * 3600.0 + when.minute * 60.0 +
                        when.second + when.milliseconds / 1000.0;
    return wall - offsetBefore * 60.0;
}

struct YearChanges {
    std::optional<double> toDaylight;
    std::optional<double> toStandard;
};
YearChanges ChangesOf(const ZoneRule& rule, std::int64_t year) {
    return {ChangeInstant(rule.toDaylight, year, rule.standardOffset),
            ChangeInstant(rule.toStandard, year, rule.daylightOffset)};
}

std::int32_t RuleOffset(const ZoneRule& rule, double utcSeconds) {
    if (!rule.changes) return rule.standardOffset;
    const YearChanges c =
        ChangesOf(rule, CivilYear(FloorDiv(utcSeconds + rule.standardOffset * 60.0, kSecondsPerDay)));
    if (!c.toDaylight || !c.toStandard) return rule.standardOffset;
    // North of the equator daylight time lies inside the year, south of it across its end.
    const bool daylight = *c.toDaylight < *c.toStandard
                              ? utcSeconds >= *c.toDaylight && utcSeconds < *c.toStandard
                              : utcSeconds >= *c.toDaylight || utcSeconds < *c.toStandard;
    return daylight ? rule.daylightOffset : rule.standardOffset;
}

double ReadAt(const ClockReading& clock) { return static_cast<double>(clock.utcMs) / 1000.0; }

}  // namespace

std::int64_t CivilDays(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yoe = static_cast<unsigned>(year - era * 400);
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

ZoneRule RuleOf(const os::DynamicTimeZoneInfo& zone) {
    ZoneRule rule;
    const std::int64_t standard = -(static_cast<std::int64_t>(zone.bias) + zone.standardBias);
    const std::int64_t daylight = -(static_cast<std::int64_t>(zone.bias) + zone.daylightBias);
    if (standard < -kLargestOffset || standard > kLargestOffset) return rule;
    rule.standardOffset = static_cast<std::int32_t>(standard);
    if (zone.dynamicDaylightTimeDisabled || daylight == standard || daylight < -kLargestOffset ||
        daylight > kLargestOffset || !ValidDate(zone.daylightDate) || !ValidDate(zone.standardDate))
        return rule;
    rule.changes = true;
    rule.daylightOffset = static_cast<std::int32_t>(daylight);
    rule.toDaylight = zone.daylightDate;
    rule.toStandard = zone.standardDate;
    return rule;
}

std::int32_t OffsetAt(const ClockReading& clock, double utcSeconds) {
    if (!clock.zone.changes) return clock.offsetMinutes;
    return clock.offsetMinutes + RuleOffset(clock.zone, utcSeconds) - RuleOffset(clock.zone, ReadAt(clock));
}

std::int64_t LocalDay(const ClockReading& clock, double utcSeconds) {
    return FloorDiv(utcSeconds + OffsetAt(clock, utcSeconds) * 60.0, kSecondsPerDay);
}

double WallMinuteOfDay(const ClockReading& clock, double utcSeconds) {
    const double local = utcSeconds + OffsetAt(clock, utcSeconds) * 60.0;
    return (local - static_cast<double>(FloorDiv(local, kSecondsPerDay)) * kSecondsPerDay) / 60.0;
}

double UtcOfWallTime(const ClockReading& clock, std::int64_t localDay, double minuteOfDay) {
    return MomentOfWallTime(clock, localDay, minuteOfDay).utcSeconds;
}

WallMoment MomentOfWallTime(const ClockReading& clock, std::int64_t localDay, double minuteOfDay) {
    const double wall = static_cast<double>(localDay) * kSecondsPerDay + minuteOfDay * 60.0;
    if (!clock.zone.changes) return {wall - clock.offsetMinutes * 60.0, false};
    // The clock shows the wall time under one of its two offsets, both, or neither.
    const ZoneRule& rule = clock.zone;
    const std::int32_t correction = clock.offsetMinutes - RuleOffset(rule, ReadAt(clock));
    const double underStandard = wall - (rule.standardOffset + correction) * 60.0;
    const double underDaylight = wall - (rule.daylightOffset + correction) * 60.0;
    const bool standardHolds = RuleOffset(rule, underStandard) == rule.standardOffset;
    const bool daylightHolds = RuleOffset(rule, underDaylight) == rule.daylightOffset;
    if (standardHolds && daylightHolds) return {std::fmin(underStandard, underDaylight), false};
    if (standardHolds) return {underStandard, false};
    if (daylightHolds) return {underDaylight, false};
    // Skipped: the change lies between the two readings.
    const double from = std::fmin(underStandard, underDaylight);
    const double to = std::fmax(underStandard, underDaylight);
    const std::int64_t year = CivilYear(FloorDiv(wall, kSecondsPerDay));
    for (std::int64_t y = year - 1; y <= year + 1; ++y) {
        const YearChanges c = ChangesOf(rule, y);
        for (const std::optional<double>& at : {c.toDaylight, c.toStandard})
            if (at && *at >= from && *at <= to) return {*at, true};
    }
    return {wall - clock.offsetMinutes * 60.0, false};
}

}  // namespace schedule
