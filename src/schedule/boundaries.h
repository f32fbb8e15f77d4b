#pragma once
// Dusk and dawn as moments: when each fade begins and ends, which one comes
// next, when a manual override hands back to the schedule, and today's times
// for the settings row and the support report.
#include <cstdint>
#include <optional>
#include <string>

#include "schedule/veil_level.h"

namespace schedule {

// A fade in UTC seconds. Dusk: the level leaves 0 at `start` (the row's ON
// time) and reaches its night value at `end`. Dawn: it leaves the night value
// at `start` (OFF) and is back at 0 at `end`. With fade 0, start == end.
struct Fade {
    bool dusk = false;
    double start = 0.0;
    double end = 0.0;
};

struct DayFades {
    std::optional<Fade> dawn;
    std::optional<Fade> dusk;
};
// Sun mode: the dawn before and the dusk after solar noon of UTC day `day`; a
// sun that never leaves day (or night) has neither. Set times: the fades that
// begin on local day `day`.
DayFades FadesOfDay(const ScheduleConfig& config, std::int64_t day, std::int32_t offsetMinutes);

// The first dusk (or dawn) that begins after `after`; none within a year and a
// half, as at a pole in the wrong season, is none.
std::optional<Fade> NextFade(const ScheduleConfig& config, double after, std::int32_t offsetMinutes, bool dusk);

// A click at `now` holds the user's choice (VEIL on, or off) until the next
// boundary: the next dusk when the last one passed was a dawn, else the next
// dawn. It hands back at the moment in that fade where the schedule reaches
// the same state, so nothing jumps: an "on" at the night's full level (the end
// of a dusk, the start of a dawn), an "off" at the day's (the start of a dusk,
// the end of a dawn). None: no such boundary ahead.
std::optional<double> OverrideHandover(const ScheduleConfig& config, double now, std::int32_t offsetMinutes,
                                       bool night, bool choiceOn);

// The ON (dusk begins) and OFF (dawn begins) times that fall on a local day,
// as local minutes after midnight.
struct DayTimes {
    std::optional<std::int32_t> on;
    std::optional<std::int32_t> off;
    bool nightAllDay = false;  // no fade that day and the veil full
    bool dayAllDay = false;    // no fade that day and the veil off
};
DayTimes TimesOfLocalDay(const ScheduleConfig& config, std::int64_t localDay, std::int32_t offsetMinutes);
// "ON 16:48 · OFF 08:12", "ON ALL DAY", "OFF ALL DAY"; a missing time is "--:--".
std::u16string DayTimesText(const DayTimes& times);

// The local day (days since 1970-01-01 of the local calendar) of a UTC moment.
std::int64_t LocalDay(double utcSeconds, std::int32_t offsetMinutes);

}  // namespace schedule
