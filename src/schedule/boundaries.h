#pragma once
// Dusk and dawn as moments: when each fade begins and ends, which one comes
// next, when a manual override hands back to the schedule, and today's times
// for the settings row and the support report.
#include <cstdint>
#include <optional>
#include <string>

#include "schedule/local_clock.h"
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
// Sun mode: the dawn before and the dusk after solar noon of UTC day `day`. A
// fade needs the sun to cross +3 or -6 degrees on its way: one that stays above
// +3 all day, below -6, or in between (near the poles, weeks at a time) has
// none, and the level just follows the sun. Set times: the fades that begin on
// local day `day`; a night (or a day) that the spring change of the clock
// skips has neither end.
DayFades FadesOfDay(const ScheduleConfig& config, std::int64_t day, const ClockReading& clock);

// The first dusk (or dawn) that begins after `after`; none within a year and a
// half, as at a pole in the wrong season, is none.
std::optional<Fade> NextFade(const ScheduleConfig& config, double after, const ClockReading& clock, bool dusk);

// The last fade that began at or before `t` was a dusk: the phase, which only
// a real boundary turns. False when none began within a year and a half.
bool LastFadeWasDusk(const ScheduleConfig& config, double t, const ClockReading& clock);

// Set times: the level and the phase at `t`, followed in real time from the
// boundaries before it. Each fade runs its minutes from where the last one
// left the level, so a change of the clock's offset neither hurries a fade nor
// runs it twice.
VeilReading TimesReadingAt(const ScheduleConfig& config, double t, const ClockReading& clock);

// A click at `now` holds the user's choice (VEIL on, or off) until the next
// boundary: the next dusk when the last one passed was a dawn, else the next
// dawn. It hands back at the moment in that fade where the schedule reaches
// the same state, so nothing jumps: an "on" at the night's full level (the end
// of a dusk, the start of a dawn), an "off" at the day's (the start of a dusk,
// the end of a dawn). None: no such boundary ahead.
std::optional<double> OverrideHandover(const ScheduleConfig& config, double now, const ClockReading& clock,
                                       bool night, bool choiceOn);

// The ON (dusk begins) and OFF (dawn begins) times that fall on a local day,
// as wall-clock minutes after midnight (rounded, and 23:59 for the day's last
// half minute rather than the 00:00 that reads as its start).
struct DayTimes {
    std::optional<std::int32_t> on;
    std::optional<std::int32_t> off;
    bool nightAllDay = false;  // no fade that day and the veil full
    bool dayAllDay = false;    // no fade that day and the veil off
};
DayTimes TimesOfLocalDay(const ScheduleConfig& config, std::int64_t localDay, const ClockReading& clock);
// "ON 16:48 · OFF 08:12", "ON ALL DAY", "OFF ALL DAY"; a missing time is "--:--".
std::u16string DayTimesText(const DayTimes& times);

}  // namespace schedule
