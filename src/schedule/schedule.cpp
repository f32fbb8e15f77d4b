#include "schedule/schedule.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "color/magnification_backend.h"
#include "core/event_log.h"
#include "core/format.h"
#include "core/messages.h"
#include "core/requests.h"
#include "os/system.h"
#include "os/window.h"
#include "persist/schedule_settings.h"
#include "schedule/boundaries.h"
#include "schedule/current_place.h"

namespace schedule {

namespace {

constexpr std::int64_t kMsPerMinute = 60'000;
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

double Seconds(std::int64_t ms) { return static_cast<double>(ms) / 1000.0; }

std::uint32_t MsToNextMinute(std::int64_t utcMs) {
    const std::int64_t into = ((utcMs % kMsPerMinute) + kMsPerMinute) % kMsPerMinute;
    return static_cast<std::uint32_t>(kMsPerMinute - into);
}

std::uint32_t FadeStepMs(const ScheduleConfig& config, const ClockReading& now, double level,
                         const SunGeometry& geometry) {
    const std::uint32_t toMinute = MsToNextMinute(now.utcMs);
    const double ahead = LevelAt(config, Seconds(now.utcMs) + 1.0, now, geometry);
    const double perSecond = std::fabs(ahead - level);
    if (perSecond <= 0.0) return toMinute;
    const double ms = std::round(kFadeStepLevel / perSecond * 1000.0);
    if (ms >= toMinute) return toMinute;
    return std::min(toMinute, std::max(kShortestStepMs, static_cast<std::uint32_t>(ms)));
}

std::int64_t HandoverMs(const ScheduleConfig& config, std::int64_t fromMs, const ClockReading& clock, bool untilDusk,
                        bool choiceOn) {
    const std::optional<double> at = OverrideHandover(config, Seconds(fromMs), clock, !untilDusk, choiceOn);
    return at ? static_cast<std::int64_t>(std::ceil(*at * 1000.0)) : kNever;
}

// The row, the report or a click may come before the first step of a freshly
// chosen mode.
ClockReading ClockWithPlace() {
    ClockReading now = ReadClock();
    if (!core::State().scheduleState.placeKnown) RefreshPlace(now);
    return now;
}

void RecomputeHandover(const ClockReading& now) {
    core::ScheduleState& st = core::State().scheduleState;
    if (!st.overrideActive) return;
    st.overrideEndsAtMs = HandoverMs(CurrentConfig(), st.overrideMadeAtMs, now, st.overrideUntilDusk, st.overrideOn);
}

void ArmTimer(std::uint32_t ms) {
    const os::WindowHandle window = core::State().mainWindow;
    if (!window) return;
    os::KillTimer(window, core::TIMER_SCHEDULE);
    os::SetTimer(window, core::TIMER_SCHEDULE, ms);
}

}  // namespace

ClockReading ReadClock() {
    ClockReading now;
    now.utcMs = static_cast<std::int64_t>(os::GetUtcMillisecondsSince1970());
    const os::LocalTime t = os::GetLocalTime();
    const std::int64_t localMs =
        CivilDays(t.year, t.month, t.day) * 86'400'000 +
        ((static_cast<std::int64_t>(t.hour) * 60 + t.minute) * 60 + t.second) * 1000 + t.milliseconds;
    // Two readings a moment apart: the offset itself is whole minutes.
    now.offsetMinutes =
        static_cast<std::int32_t>(std::llround(static_cast<double>(localMs - now.utcMs) / kMsPerMinute));
    now.zone = CurrentZoneRule();
    return now;
}

StepOutcome EvaluateStep(const StepInput& in) {
    StepOutcome out;
    const double t = Seconds(in.now.utcMs);
    const SunGeometry geometry = in.config.mode == core::ScheduleMode::Sun ? SunGeometryAt(t) : SunGeometry{};
    const VeilReading reading = ReadingAt(in.config, t, in.now, geometry);
    out.night = reading.night;
    out.nightBegins = in.phaseKnown && !in.night && reading.night;
    out.dayBegins = in.phaseKnown && in.night && !reading.night;

    const bool overridden = in.overrideActive && in.now.utcMs < in.overrideEndsAtMs;
    out.overrideEnds = in.overrideActive && !overridden;
    if (overridden) {
        out.enabled = in.enabled;
        out.level = 1.0;
        const std::int64_t toHandover = in.overrideEndsAtMs - in.now.utcMs;
        out.nextStepMs = static_cast<std::uint32_t>(std::min<std::int64_t>(MsToNextMinute(in.now.utcMs), toHandover));
    } else {
        out.enabled = reading.level > 0.0;
        out.level = reading.level;
        out.nextStepMs = FadeStepMs(in.config, in.now, reading.level, geometry);
    }
    out.changed = out.enabled != in.enabled || (out.enabled && out.level != in.level);
    return out;
}

ScheduleConfig CurrentConfig() {
    const core::AppState& s = core::State();
    ScheduleConfig c;
    c.mode = s.schedule.mode;
    c.latitude = s.scheduleState.latitude;
    c.longitude = s.scheduleState.longitude;
    c.nightStart = s.schedule.nightStart;
    c.nightEnd = s.schedule.nightEnd;
    c.fadeMinutes = s.schedule.fadeMinutes;
    return c;
}

bool RunScheduleStep() {
    core::AppState& s = core::State();
    core::ScheduleState& st = s.scheduleState;
    if (s.schedule.mode == core::ScheduleMode::Off) {
        if (s.mainWindow) os::KillTimer(s.mainWindow, core::TIMER_SCHEDULE);
        return false;
    }
    ClockReading now = ReadClock();
    // A new time zone moves the estimated place and set times; a change of the
    // offset may be one, so the zone is read again.
    if (!st.placeKnown || now.offsetMinutes != st.clockOffsetMinutes) {
        RefreshPlace(now);
        RecomputeHandover(now);
    }

    StepInput in;
    in.config = CurrentConfig();
    in.now = now;
    in.phaseKnown = st.phaseKnown;
    in.night = st.night;
    in.overrideActive = st.overrideActive;
    in.overrideEndsAtMs = st.overrideEndsAtMs;
    in.enabled = s.filter.enabled;
    in.level = s.filter.level;
    const StepOutcome out = EvaluateStep(in);

    if (out.nightBegins) core::LogEvent(u"Schedule: night begins");
    if (out.dayBegins) core::LogEvent(u"Schedule: day begins");
    st.phaseKnown = true;
    st.night = out.night;
    if (out.overrideEnds) st.overrideActive = false;
    s.filter.level = out.level;
    if (out.changed) {
        s.filter.enabled = out.enabled;
        color::ApplyFilter();
    }
    if (out.changed || out.nightBegins || out.dayBegins || out.overrideEnds) core::RequestRepaint();
    ArmTimer(out.nextStepMs);
    return out.changed;
}

void HandleTimeChange() {
    core::AppState& s = core::State();
    if (s.schedule.mode == core::ScheduleMode::Off) return;
    // A new zone's key may come with the same offset, so the step cannot tell.
    s.scheduleState.placeKnown = false;
    RunScheduleStep();
}

void NoteManualChoice() {
    core::AppState& s = core::State();
    core::ScheduleState& st = s.scheduleState;
    if (s.schedule.mode == core::ScheduleMode::Off) return;
    const ClockReading now = ClockWithPlace();
    const ScheduleConfig config = CurrentConfig();
    const VeilReading reading = ReadingAt(config, Seconds(now.utcMs), now);
    st.phaseKnown = true;
    st.night = reading.night;
    st.overrideActive = true;
    st.overrideOn = s.filter.enabled;
    st.overrideUntilDusk = !reading.night;
    st.overrideMadeAtMs = now.utcMs;
    st.overrideEndsAtMs = HandoverMs(config, now.utcMs, now, st.overrideUntilDusk, st.overrideOn);
    s.filter.level = 1.0;
    core::LogEvent(st.overrideUntilDusk ? u"Schedule: manual override until dusk"
                                        : u"Schedule: manual override until dawn");
    ArmTimer(
        static_cast<std::uint32_t>(std::min<std::int64_t>(MsToNextMinute(now.utcMs), st.overrideEndsAtMs - now.utcMs)));
}

void CycleScheduleMode() {
    core::AppState& s = core::State();
    core::ScheduleState& st = s.scheduleState;
    switch (s.schedule.mode) {
        case core::ScheduleMode::Off: s.schedule.mode = core::ScheduleMode::Sun; break;
        case core::ScheduleMode::Sun: s.schedule.mode = core::ScheduleMode::Times; break;
        case core::ScheduleMode::Times: s.schedule.mode = core::ScheduleMode::Off; break;
    }
    // A choice made under the old mode promised its boundaries, not the new ones.
    st.overrideActive = false;
    st.phaseKnown = false;
    st.placeKnown = false;
    if (s.schedule.mode == core::ScheduleMode::Off) {
        if (s.mainWindow) os::KillTimer(s.mainWindow, core::TIMER_SCHEDULE);
        // VEIL stays as it shows, now at the user's full setting.
        const bool faded = s.filter.level != 1.0;
        s.filter.level = 1.0;
        if (faded && s.filter.enabled) color::ApplyFilter();
    } else {
        RunScheduleStep();
    }
    core::RequestDeferredSave();
    core::RequestRepaint();
}

std::u16string ModeLabel(core::ScheduleMode mode) {
    switch (mode) {
        case core::ScheduleMode::Sun: return u"SUNSET";
        case core::ScheduleMode::Times: return u"TIMES";
        case core::ScheduleMode::Off: break;
    }
    return u"OFF";
}

namespace {

std::u16string TodayTimesAt(const ClockReading& now) {
    const double t = Seconds(now.utcMs);
    return DayTimesText(TimesOfLocalDay(CurrentConfig(), LocalDay(now, t), now));
}

std::u16string OverrideText(const ClockReading& now) {
    const core::ScheduleState& st = core::State().scheduleState;
    if (!st.overrideActive) return u"none";
    std::u16string text = core::Format(u"VEIL %s until %s", st.overrideOn ? u"ON" : u"OFF",
                                       st.overrideUntilDusk ? u"dusk" : u"dawn");
    if (st.overrideEndsAtMs == kNever) return text + u", none ahead";
    const double minute = WallMinuteOfDay(now, Seconds(st.overrideEndsAtMs));
    return text + u", hands over at " + persist::ClockText(static_cast<std::int32_t>(minute));
}

}  // namespace

std::u16string TodayTimesText() { return TodayTimesAt(ClockWithPlace()); }

ScheduleSummary SummarizeSchedule() {
    const ClockReading now = ClockWithPlace();
    ScheduleSummary summary;
    summary.place = PlaceText();
    summary.today = TodayTimesAt(now);
    summary.level = ReadingAt(CurrentConfig(), Seconds(now.utcMs), now).level;
    summary.override_ = OverrideText(now);
    return summary;
}

}  // namespace schedule
