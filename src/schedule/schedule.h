#pragma once
// Night by itself: the evaluation TIMER_SCHEDULE runs, and what starts, moves
// and overrides it. While the mode is Off none of this acts and FilterState's
// level stays 1, so the filter is exactly what the user set.
//   RunScheduleStep      the window's creation (a start at night begins warm),
//                        the timer, and after a resume or a display settle;
//   HandleTimeChange     WM_TIMECHANGE: the clock or the time zone moved;
//   NoteManualChoice     a click on VEIL or a preset: the user's choice holds
//                        until the next dusk or dawn;
//   CycleScheduleMode    the AUTO AT NIGHT row: OFF -> SUNSET -> TIMES -> OFF.
#include <cstdint>
#include <string>

#include "core/app_state.h"
#include "schedule/local_clock.h"
#include "schedule/veil_level.h"

namespace schedule {

// The clock as the schedule reads it, with the zone's rule as last read.
ClockReading ReadClock();

// One evaluation, without side effects: what the timer's step decides.
struct StepInput {
    ScheduleConfig config;
    ClockReading now;
    bool phaseKnown = false;            // `night` holds the phase of the last step
    bool night = false;
    bool overrideActive = false;
    std::int64_t overrideEndsAtMs = 0;
    bool enabled = false;               // FilterState as it is
    double level = 1.0;
};
struct StepOutcome {
    double level = 1.0;                 // FilterState as it shall be
    bool enabled = false;
    bool changed = false;               // the screen shows something else
    bool night = false;
    bool nightBegins = false;           // a dusk passed since the last step
    bool dayBegins = false;             // a dawn passed
    bool overrideEnds = false;
    std::uint32_t nextStepMs = 60000;
};
StepOutcome EvaluateStep(const StepInput& input);

// While a fade runs, the next step comes when the level has moved by about
// this much (but after 1 s at the soonest and on the next minute at the latest).
inline constexpr double kFadeStepLevel = 0.01;
inline constexpr std::uint32_t kShortestStepMs = 1000;

// The schedule and its place as the evaluations use them.
ScheduleConfig CurrentConfig();

// True when the step put FilterState on the screen (switched or moved the level).
bool RunScheduleStep();
void HandleTimeChange();
void NoteManualChoice();
void CycleScheduleMode();

// What the support report says of the schedule while it is on.
struct ScheduleSummary {
    std::u16string place;      // "52.5200, 13.4050 from the time zone (W. Europe Standard Time)"
    std::u16string today;      // as TodayTimesText
    double level = 0.0;        // the schedule's level now, override or not
    std::u16string override_;  // "none", or "VEIL OFF until dawn, hands over at 07:42"
};
ScheduleSummary SummarizeSchedule();

// "OFF", "SUNSET", "TIMES": the row's value.
std::u16string ModeLabel(core::ScheduleMode mode);
// Today's ON and OFF times for the row and the report ("ON 16:48 · OFF 08:12").
std::u16string TodayTimesText();

}  // namespace schedule
