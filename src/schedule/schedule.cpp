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
#include "os/sysinfo.h"
#include "os/system.h"
#include "os/win_constants.h"
#include "os/window.h"
#include "persist/schedule_settings.h"
#include "schedule/boundaries.h"
#include "schedule/place_estimate.h"

namespace schedule {

namespace {

constexpr std::int64_t kMsPerMinute = 60'000;
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t CivilDays(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yoe = static_cast<unsigned>(year - era * 400);
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

double Seconds(std::int64_t ms) { return static_cast<double>(ms) / 1000.0; }

std::uint32_t MsToNextMinute(std::int64_t utcMs) {
    const std::int64_t into = ((utcMs % kMsPerMinute) + kMsPerMinute) % kMsPerMinute;
    return static_cast<std::uint32_t>(kMsPerMinute - into);
}

std::uint32_t FadeStepMs(const ScheduleConfig& config, const ClockReading& now, double level,
                         const SunGeometry& geometry) {
    const std::uint32_t toMinute = MsToNextMinute(now.utcMs);
    const double ahead = ReadingAt(config, Seconds(now.utcMs) + 1.0, now.offsetMinutes, geometry).level;
    const double perSecond = std::fabs(ahead - level);
    if (perSecond <= 0.0) return toMinute;
    const double ms = kFadeStepLevel / perSecond * 1000.0;
    if (ms >= toMinute) return toMinute;
    return std::min(toMinute, std::max(kShortestStepMs, static_cast<std::uint32_t>(ms)));
}

std::int64_t HandoverMs(const ScheduleConfig& config, std::int64_t fromMs, std::int32_t offsetMinutes, bool untilDusk,
                        bool choiceOn) {
    const std::optional<double> at = OverrideHandover(config, Seconds(fromMs), offsetMinutes, !untilDusk, choiceOn);
    return at ? static_cast<std::int64_t>(std::ceil(*at * 1000.0)) : kNever;
}

// Where the sun is computed: the place in settings.ini, else the time zone's.
// The clock's offset is kept with it, so the next step knows the place is current.
void RefreshPlace(std::int32_t clockOffsetMinutes) {
    core::AppState& s = core::State();
    core::ScheduleState& st = s.scheduleState;
    st.placeKnown = true;
    st.clockOffsetMinutes = clockOffsetMinutes;
    if (s.schedule.placeSet) {
        st.placeSource = core::PlaceSource::Settings;
        st.latitude = s.schedule.latitude;
        st.longitude = s.schedule.longitude;
        st.zoneKey.clear();
        return;
    }
    os::DynamicTimeZoneInfo zone;
    const bool haveZone = os::GetDynamicTimeZoneInformation(zone) != os::TIME_ZONE_ID_INVALID;
    // Without the zone, the clock's own offset is the best guess of its standard one.
    const std::int32_t standardOffset = haveZone ? -(zone.bias + zone.standardBias) : clockOffsetMinutes;
    const PlaceEstimate place = EstimatePlace(haveZone ? std::u16string_view(zone.keyName) : std::u16string_view(),
                                              standardOffset);
    st.placeSource = place.fromTable ? core::PlaceSource::TimeZone : core::PlaceSource::UtcOffset;
    st.latitude = place.latitude;
    st.longitude = place.longitude;
    st.zoneKey = haveZone ? zone.keyName : std::u16string();
    st.zoneOffsetMinutes = standardOffset;
}

// The row, the report or a click may come before the first step of a freshly
// chosen mode.
ClockReading ClockWithPlace() {
    const ClockReading now = ReadClock();
    if (!core::State().scheduleState.placeKnown) RefreshPlace(now.offsetMinutes);
    return now;
}

void RecomputeHandover(const ClockReading& now) {
    core::ScheduleState& st = core::State().scheduleState;
    if (!st.overrideActive) return;
    st.overrideEndsAtMs = HandoverMs(CurrentConfig(), st.overrideMadeAtMs, now.offsetMinutes, st.overrideUntilDusk,
                                     st.overrideOn);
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
    return now;
}

StepOutcome EvaluateStep(const StepInput& in) {
    StepOutcome out;
    const double t = Seconds(in.now.utcMs);
    const SunGeometry geometry = in.config.mode == core::ScheduleMode::Sun ? SunGeometryAt(t) : SunGeometry{};
    const VeilReading reading = ReadingAt(in.config, t, in.now.offsetMinutes, geometry);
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
    const ClockReading now = ReadClock();
    // A new time zone (or daylight saving) moves the estimated place and set times.
    if (!st.placeKnown || now.offsetMinutes != st.clockOffsetMinutes) {
        RefreshPlace(now.offsetMinutes);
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
    const VeilReading reading = ReadingAt(config, Seconds(now.utcMs), now.offsetMinutes);
    st.phaseKnown = true;
    st.night = reading.night;
    st.overrideActive = true;
    st.overrideOn = s.filter.enabled;
    st.overrideUntilDusk = !reading.night;
    st.overrideMadeAtMs = now.utcMs;
    st.overrideEndsAtMs = HandoverMs(config, now.utcMs, now.offsetMinutes, st.overrideUntilDusk, st.overrideOn);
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
    return DayTimesText(TimesOfLocalDay(CurrentConfig(), LocalDay(t, now.offsetMinutes), now.offsetMinutes));
}

std::u16string PlaceText() {
    const core::ScheduleState& st = core::State().scheduleState;
    std::u16string text = core::Format(u"%.4f, %.4f", st.latitude, st.longitude);
    switch (st.placeSource) {
        case core::PlaceSource::Settings: return text + u" (settings.ini)";
        case core::PlaceSource::TimeZone: return text + u" (time zone " + st.zoneKey + u")";
        case core::PlaceSource::UtcOffset: break;
    }
    const bool west = st.zoneOffsetMinutes < 0;
    const std::int32_t size = west ? -st.zoneOffsetMinutes : st.zoneOffsetMinutes;
    return text + core::Format(u" (UTC offset %s%02d:%02d)", west ? u"-" : u"+", size / 60, size % 60);
}

std::u16string OverrideText(const ClockReading& now) {
    const core::ScheduleState& st = core::State().scheduleState;
    if (!st.overrideActive) return u"none";
    std::u16string text = core::Format(u"VEIL %s until %s", st.overrideOn ? u"ON" : u"OFF",
                                       st.overrideUntilDusk ? u"dusk" : u"dawn");
    if (st.overrideEndsAtMs == kNever) return text + u", none ahead";
    const double minute = LocalMinuteOfDay(Seconds(st.overrideEndsAtMs), now.offsetMinutes);
    return text + u", hands over at " + persist::ClockText(static_cast<std::int32_t>(minute));
}

}  // namespace

std::u16string TodayTimesText() { return TodayTimesAt(ClockWithPlace()); }

ScheduleSummary SummarizeSchedule() {
    const ClockReading now = ClockWithPlace();
    ScheduleSummary summary;
    summary.place = PlaceText();
    summary.today = TodayTimesAt(now);
    summary.level = ReadingAt(CurrentConfig(), Seconds(now.utcMs), now.offsetMinutes).level;
    summary.override_ = OverrideText(now);
    return summary;
}

}  // namespace schedule
