#include "schedule/boundaries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "fake_os/fake_diagnostics_state.h"
#include "zone_rules.h"

namespace {

constexpr double kDay = 86400.0;

// A clock that keeps one offset from UTC all year.
schedule::ClockReading Fixed(std::int32_t offsetMinutes) { return {0, offsetMinutes, {}}; }

double Midnight(int year, int month, int day, std::int32_t offsetMinutes) {
    return static_cast<double>(fake::detail::DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day))) *
               kDay - offsetMinutes * 60.0;
}

schedule::ScheduleConfig Times(int start = 21 * 60, int end = 7 * 60, int fade = 30) {
    schedule::ScheduleConfig c;
    c.mode = core::ScheduleMode::Times;
    c.nightStart = start;
    c.nightEnd = end;
    c.fadeMinutes = fade;
    return c;
}

schedule::ScheduleConfig Sun(double latitude, double longitude) {
    schedule::ScheduleConfig c;
    c.mode = core::ScheduleMode::Sun;
    c.latitude = latitude;
    c.longitude = longitude;
    return c;
}

// 21:00 to 07:00, fade 30, at UTC+2 on 2025-03-10: the click's moment decides
// which boundary ends it, the choice where in that fade it hands back.
TEST(BoundariesTest, AnOverrideHandsBackWhereTheScheduleReachesTheSameState) {
    const std::int32_t offset = 120;
    const double day = Midnight(2025, 3, 10, offset);
    const auto at = [&](int dayOffset, int hour, int minute) { return day + dayOffset * kDay + hour * 3600.0 + minute * 60.0; };
    const struct {
        const char* what;
        double click;
        bool on;
        double handover;
    } cases[] = {
        {"on by day: at the end of dusk", at(0, 12, 0), true, at(0, 21, 30)},
        {"off by day: at the start of dusk", at(0, 12, 0), false, at(0, 21, 0)},
        {"on at night: at the start of dawn", at(0, 23, 0), true, at(1, 7, 0)},
        {"off at night: at the end of dawn", at(0, 23, 0), false, at(1, 7, 30)},
        {"off during dusk: the night is already begun", at(0, 21, 10), false, at(1, 7, 30)},
        {"on during dawn: the day is already begun", at(1, 7, 10), true, at(1, 21, 30)},
        {"after midnight the night goes on", at(1, 2, 0), false, at(1, 7, 30)},
    };
    const schedule::ScheduleConfig times = Times();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool night = schedule::ReadingAt(times, c.click, Fixed(offset)).night;
        const std::optional<double> handover = schedule::OverrideHandover(times, c.click, Fixed(offset), night, c.on);
        ASSERT_TRUE(handover);
        EXPECT_DOUBLE_EQ(*handover, c.handover);
        // Handing back changes nothing on the screen.
        EXPECT_EQ(schedule::ReadingAt(times, *handover, Fixed(offset)).level, c.on ? 1.0 : 0.0);
    }
}

TEST(BoundariesTest, WithoutANightThereIsNoBoundaryToWaitFor) {
    const schedule::ScheduleConfig none = Times(8 * 60, 8 * 60);
    EXPECT_FALSE(schedule::NextFade(none, 1.7e9, Fixed(0), true));
    EXPECT_FALSE(schedule::OverrideHandover(none, 1.7e9, Fixed(0), false, true));
    schedule::ScheduleConfig off;
    EXPECT_FALSE(schedule::NextFade(off, 1.7e9, Fixed(0), false));
}

// In sun mode the override waits for the same fades the level follows, however
// far off: in the Svalbard winter the first dawn comes in February.
TEST(BoundariesTest, SunOverridesWaitForTheNextRealFadeEvenMonthsAhead) {
    const schedule::ScheduleConfig berlin = Sun(52.52, 13.40);
    const double click = Midnight(2025, 12, 21, 60) + 23 * 3600.0;
    const std::optional<schedule::Fade> dawn = schedule::NextFade(berlin, click, Fixed(60), false);
    ASSERT_TRUE(dawn);
    EXPECT_GT(dawn->start, click);
    EXPECT_LT(dawn->start, click + 12 * 3600.0);
    EXPECT_EQ(*schedule::OverrideHandover(berlin, click, Fixed(60), true, true), dawn->start);
    EXPECT_EQ(*schedule::OverrideHandover(berlin, click, Fixed(60), true, false), dawn->end);
    EXPECT_NEAR(schedule::ReadingAt(berlin, dawn->end + 1.0, Fixed(60)).level, 0.0, 1e-3);

    const schedule::ScheduleConfig svalbard = Sun(78.2232, 15.6267);
    const double winter = Midnight(2025, 12, 21, 60) + 12 * 3600.0;
    ASSERT_TRUE(schedule::ReadingAt(svalbard, winter, Fixed(60)).night);
    const std::optional<schedule::Fade> first = schedule::NextFade(svalbard, winter, Fixed(60), false);
    ASSERT_TRUE(first);
    EXPECT_GT(first->start, Midnight(2026, 1, 20, 60));
    EXPECT_LT(first->start, Midnight(2026, 2, 20, 60));
    // Until then the veil is full all day and night.
    for (double t = winter; t < first->start; t += 6 * 3600.0) ASSERT_EQ(schedule::ReadingAt(svalbard, t, Fixed(60)).level, 1.0);
}

TEST(BoundariesTest, TodaysTimesForTheRowAndTheReport) {
    const auto text = [](const schedule::ScheduleConfig& c, int year, int month, int day, std::int32_t offset) {
        const std::int64_t local = fake::detail::DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
        return schedule::DayTimesText(schedule::TimesOfLocalDay(c, local, Fixed(offset)));
    };
    EXPECT_EQ(text(Times(), 2025, 3, 10, 120), u"ON 21:00 \u00B7 OFF 07:00");
    EXPECT_EQ(text(Times(22 * 60 + 30, 6 * 60 + 5, 0), 2025, 3, 10, -300), u"ON 22:30 \u00B7 OFF 06:05");
    EXPECT_EQ(text(Times(9 * 60, 9 * 60), 2025, 3, 10, 0), u"OFF ALL DAY");

    // Berlin, reference (Astronomy Engine): +3 degrees setting and -6 rising, local time.
    const struct {
        int month, day;
        std::int32_t offset;
        int on, off;  // local minutes: the reference rounded, as the row shows it
    } berlin[] = {
        {12, 21, 60, 15 * 60 + 20, 7 * 60 + 33},  // 15:19:40, 07:33:21
        {6, 21, 120, 21 * 60 + 1, 3 * 60 + 53},   // 21:00:51, 03:52:54
    };
    for (const auto& b : berlin) {
        const schedule::DayTimes t = schedule::TimesOfLocalDay(
            Sun(52.52, 13.40), fake::detail::DaysFromCivil(2025, static_cast<unsigned>(b.month), static_cast<unsigned>(b.day)),
            Fixed(b.offset));
        ASSERT_TRUE(t.on && t.off);
        EXPECT_NEAR(*t.on, b.on, 1) << b.month;
        EXPECT_NEAR(*t.off, b.off, 1) << b.month;
    }

    schedule::DayTimes onlyOn;
    onlyOn.on = 23 * 60 + 59;
    EXPECT_EQ(schedule::DayTimesText(onlyOn), u"ON 23:59 \u00B7 OFF --:--");
}


// ---- A change of the clock's offset -----------------------------------------

// Central Europe's clock, read in January: daylight time 2025-03-30 01:00 UTC
// (02:00 -> 03:00) to 2025-10-26 01:00 UTC (03:00 -> 02:00).
schedule::ClockReading BerlinClock() {
    return {static_cast<std::int64_t>(Midnight(2025, 1, 15, 60)) * 1000, 60, schedule::RuleOf(testdata::CentralEurope())};
}
const double kSpring = Midnight(2025, 3, 30, 0) + 3600.0;
const double kAutumn = Midnight(2025, 10, 26, 0) + 3600.0;

std::int64_t DayOf(int year, int month, int day) {
    return fake::detail::DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

std::u16string RowOn(const schedule::ScheduleConfig& c, int year, int month, int day) {
    return schedule::DayTimesText(schedule::TimesOfLocalDay(c, DayOf(year, month, day), BerlinClock()));
}

int BoundariesBetween(const schedule::ScheduleConfig& c, double from, double to) {
    int n = 0;
    const schedule::ClockReading clock = BerlinClock();
    for (std::int64_t day = schedule::LocalDay(clock, from) - 1; day <= schedule::LocalDay(clock, to) + 1; ++day) {
        const schedule::DayFades f = schedule::FadesOfDay(c, day, clock);
        for (const auto& fade : {f.dawn, f.dusk}) n += fade && fade->start > from && fade->start <= to ? 1 : 0;
    }
    return n;
}

// Over the night and morning around each change, sampled every minute: the
// level never moves by more than a minute of its fade, and the phase turns once
// per boundary, none of them in the repeated hour twice.
TEST(BoundariesTest, AcrossAChangeOfTheClockTheLevelMovesNoFasterThanTheFade) {
    const struct {
        const char* what;
        int start, end, fade;
    } cases[] = {
        {"21:00 to 07:00", 21 * 60, 7 * 60, 30},
        {"a dusk fade across the change", 1 * 60 + 45, 7 * 60, 30},
        {"a dusk in the changed hour", 2 * 60 + 30, 7 * 60, 30},
        {"a dawn in the changed hour", 21 * 60, 2 * 60 + 30, 30},
        {"a dawn fade across the change", 21 * 60, 2 * 60 + 45, 30},
        {"a night inside the changed hour", 2 * 60 + 30, 2 * 60 + 45, 30},
        {"a day inside the changed hour", 2 * 60 + 45, 2 * 60 + 30, 120},
        {"two hours of fade around it", 1 * 60 + 30, 3 * 60 + 30, 120},
    };
    const schedule::ClockReading clock = BerlinClock();
    for (const auto& c : cases) {
        for (const double change : {kSpring, kAutumn}) {
            SCOPED_TRACE(std::string(c.what) + (change == kSpring ? ", spring" : ", autumn"));
            const schedule::ScheduleConfig times = Times(c.start, c.end, c.fade);
            const double from = change - 12 * 3600.0, to = change + 12 * 3600.0;
            schedule::VeilReading previous = schedule::ReadingAt(times, from, clock);
            int turns = 0;
            for (double t = from + 60.0; t <= to; t += 60.0) {
                const schedule::VeilReading r = schedule::ReadingAt(times, t, clock);
                ASSERT_LE(std::fabs(r.level - previous.level), 1.0 / c.fade + 1e-9) << (t - change) / 60;
                turns += r.night != previous.night ? 1 : 0;
                previous = r;
            }
            EXPECT_EQ(turns, BoundariesBetween(times, from, to));
        }
    }
}

TEST(BoundariesTest, TheSpringChangeGoesOnWithAFadeAndSkipsANightItJumps) {
    const schedule::ClockReading clock = BerlinClock();
    // 01:45 is 00:45 UTC; at the change, 15 minutes in, the fade is half done and
    // goes on for the 15 minutes it has left, to 03:15 on the new clock.
    const schedule::ScheduleConfig early = Times(1 * 60 + 45, 7 * 60, 30);
    EXPECT_NEAR(schedule::ReadingAt(early, kSpring, clock).level, 0.5, 1e-9);
    EXPECT_NEAR(schedule::ReadingAt(early, kSpring + 14 * 60.0, clock).level, 0.5 + 14.0 / 30.0, 1e-9);
    EXPECT_EQ(schedule::ReadingAt(early, kSpring + 15 * 60.0, clock).level, 1.0);
    EXPECT_EQ(RowOn(early, 2025, 3, 30), u"ON 01:45 \u00B7 OFF 07:00");

    // 02:30 does not come that night: the clock passes it at 02:00, which reads 03:00.
    const schedule::ScheduleConfig skipped = Times(2 * 60 + 30, 7 * 60, 30);
    EXPECT_EQ(RowOn(skipped, 2025, 3, 30), u"ON 03:00 \u00B7 OFF 07:00");
    EXPECT_EQ(schedule::ReadingAt(skipped, kSpring - 1.0, clock).night, false);
    EXPECT_EQ(schedule::ReadingAt(skipped, kSpring, clock).night, true);

    // A night inside the lost hour is no night that day, and not shown as one.
    const schedule::ScheduleConfig lost = Times(2 * 60 + 30, 2 * 60 + 45, 30);
    EXPECT_EQ(RowOn(lost, 2025, 3, 29), u"ON 02:30 \u00B7 OFF 02:45");
    EXPECT_EQ(RowOn(lost, 2025, 3, 30), u"OFF ALL DAY");
    EXPECT_EQ(RowOn(lost, 2025, 3, 31), u"ON 02:30 \u00B7 OFF 02:45");
    for (double t = kSpring - 3600.0; t < kSpring + 3 * 3600.0; t += 60.0) {
        const schedule::VeilReading r = schedule::ReadingAt(lost, t, clock);
        ASSERT_EQ(r.level, 0.0) << (t - kSpring) / 60;
        ASSERT_FALSE(r.night);
    }
}

TEST(BoundariesTest, TheAutumnChangeRunsABoundaryInTheRepeatedHourOnce) {
    const schedule::ClockReading clock = BerlinClock();
    const schedule::ScheduleConfig times = Times(2 * 60 + 30, 7 * 60, 30);
    // The first 02:30 is 00:30 UTC; the night is full at the change and stays
    // so through the second 02:30, an hour later.
    EXPECT_EQ(schedule::ReadingAt(times, kAutumn - 30 * 60.0 - 1.0, clock).night, false);
    EXPECT_EQ(schedule::ReadingAt(times, kAutumn, clock).level, 1.0);
    const schedule::VeilReading second = schedule::ReadingAt(times, kAutumn + 30 * 60.0 + 1.0, clock);
    EXPECT_EQ(second.level, 1.0);
    EXPECT_TRUE(second.night);
    EXPECT_EQ(RowOn(times, 2025, 10, 26), u"ON 02:30 \u00B7 OFF 07:00");
    const std::optional<schedule::Fade> next = schedule::NextFade(times, kAutumn - 29 * 60.0, clock, true);
    ASSERT_TRUE(next);
    EXPECT_DOUBLE_EQ(next->start, Midnight(2025, 10, 27, 60) + 2.5 * 3600.0);
    // Handed over at the end of the dawn, by the clock of that morning.
    const std::optional<double> handover = schedule::OverrideHandover(times, kAutumn, clock, true, false);
    ASSERT_TRUE(handover);
    EXPECT_DOUBLE_EQ(*handover, Midnight(2025, 10, 26, 60) + 7.5 * 3600.0);
}

// ---- The poles ---------------------------------------------------------------

// At 89.5 degrees near the equinox the sun circles a few tenths of a degree
// around the horizon for weeks, crossing neither +3 nor -6: no boundary on
// those days, the veil partly on all day, and the phase that of the last real
// boundary (the dawn of early March) however the sun turns at noon.
TEST(BoundariesTest, NearThePoleADayWithoutCrossingsHasNoBoundary) {
    const schedule::ScheduleConfig pole = Sun(89.5, 0.0);
    const std::int64_t day = DayOf(2025, 3, 20);
    const schedule::DayFades fades = schedule::FadesOfDay(pole, day, Fixed(0));
    EXPECT_FALSE(fades.dawn);
    EXPECT_FALSE(fades.dusk);
    EXPECT_EQ(schedule::DayTimesText(schedule::TimesOfLocalDay(pole, day, Fixed(60))), u"ON ALL DAY");
    for (double t = day * kDay; t < (day + 1) * kDay; t += 600.0) {
        const schedule::VeilReading r = schedule::ReadingAt(pole, t, Fixed(60));
        ASSERT_GT(r.level, 0.0);
        ASSERT_LT(r.level, 1.0);
        ASSERT_FALSE(r.night) << (t - day * kDay) / 3600;
    }
    const std::optional<schedule::Fade> lastDawn = schedule::NextFade(pole, (day - 40) * kDay, Fixed(60), false);
    ASSERT_TRUE(lastDawn);
    EXPECT_LT(lastDawn->start, day * kDay);
    // A click that day lasts until a real dusk: a week later, when the sun has
    // climbed through +3 degrees and sets through it again before midnight.
    const std::optional<double> handover = schedule::OverrideHandover(pole, day * kDay + 43200.0, Fixed(60), false, true);
    ASSERT_TRUE(handover);
    EXPECT_GT(*handover, (day + 3) * kDay);
}

// Rounded to the minute, the last half minute of a day would read 00:00, the
// start of that same day.
TEST(BoundariesTest, AnEventInTheLastHalfMinuteOfADayShowsAs2359) {
    const std::int64_t day = DayOf(2025, 6, 21);
    for (double longitude = 13.0;; longitude += 0.05) {
        const schedule::ScheduleConfig sun = Sun(52.52, longitude);
        const double dusk = schedule::FadesOfDay(sun, day, Fixed(0)).dusk->start;
        const double second = dusk - std::floor(dusk / kDay) * kDay;
        // The offset that puts this dusk closest to 23:59:45 on the local clock.
        const auto offset = static_cast<std::int32_t>(std::lround((kDay - 15.0 - second) / 60.0));
        const double local = second + offset * 60.0;
        if (std::fabs(local - (kDay - 15.0)) > 10.0) continue;
        const schedule::DayTimes times = schedule::TimesOfLocalDay(sun, schedule::LocalDay(Fixed(offset), dusk), Fixed(offset));
        EXPECT_EQ(times.on, 23 * 60 + 59);
        break;
    }
}

}  // namespace
