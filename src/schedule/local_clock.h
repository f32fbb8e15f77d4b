#pragma once
// The local clock as the schedule reads it: its offset from UTC when it was
// read, and how the zone's daylight-saving rule moves that offset at other
// moments. Set times are wall-clock times, so a night that begins at 21:00
// begins when the clock shows 21:00 on that day, whatever the offset then.
#include <cstdint>

#include "os/sysinfo.h"

namespace schedule {

// Daylight saving as Windows describes a zone; `changes` false: the offset
// never moves (no daylight saving, the user switched it off, or a rule that
// does not make sense).
struct ZoneRule {
    bool changes = false;
    std::int32_t standardOffset = 0;  // minutes east of UTC
    std::int32_t daylightOffset = 0;
    os::SystemTime toDaylight;        // in standard time
    os::SystemTime toStandard;        // in daylight time
};
ZoneRule RuleOf(const os::DynamicTimeZoneInfo& zone);

struct ClockReading {
    std::int64_t utcMs = 0;          // milliseconds since 1970 UTC
    std::int32_t offsetMinutes = 0;  // the local clock minus UTC then, whole minutes
    ZoneRule zone;
};

// The clock's offset at a moment: the offset read, moved by the rule's changes
// between then and that moment. The clock read is the truth for its own time,
// even where it disagrees with the rule.
std::int32_t OffsetAt(const ClockReading& clock, double utcSeconds);
// The local calendar day (days since 1970-01-01) and the wall-clock minutes
// after its midnight, fractional, of a UTC moment.
std::int64_t LocalDay(const ClockReading& clock, double utcSeconds);
double WallMinuteOfDay(const ClockReading& clock, double utcSeconds);
// The moment the clock shows `minuteOfDay` on local day `localDay`. A time the
// spring change skips comes at the change itself (the clock passes it there); a
// time that the autumn change repeats comes once, the first time.
double UtcOfWallTime(const ClockReading& clock, std::int64_t localDay, double minuteOfDay);
struct WallMoment {
    double utcSeconds = 0.0;
    bool skipped = false;  // the clock never showed that time: it came at the change
};
WallMoment MomentOfWallTime(const ClockReading& clock, std::int64_t localDay, double minuteOfDay);

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t CivilDays(std::int64_t year, unsigned month, unsigned day);

}  // namespace schedule
