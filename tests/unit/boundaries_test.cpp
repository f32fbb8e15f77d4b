#include "schedule/boundaries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "fake_os/fake_diagnostics_state.h"

namespace {

constexpr double kDay = 86400.0;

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
        const bool night = schedule::ReadingAt(times, c.click, offset).night;
        const std::optional<double> handover = schedule::OverrideHandover(times, c.click, offset, night, c.on);
        ASSERT_TRUE(handover);
        EXPECT_DOUBLE_EQ(*handover, c.handover);
        // Handing back changes nothing on the screen.
        EXPECT_EQ(schedule::ReadingAt(times, *handover, offset).level, c.on ? 1.0 : 0.0);
    }
}

TEST(BoundariesTest, WithoutANightThereIsNoBoundaryToWaitFor) {
    const schedule::ScheduleConfig none = Times(8 * 60, 8 * 60);
    EXPECT_FALSE(schedule::NextFade(none, 1.7e9, 0, true));
    EXPECT_FALSE(schedule::OverrideHandover(none, 1.7e9, 0, false, true));
    schedule::ScheduleConfig off;
    EXPECT_FALSE(schedule::NextFade(off, 1.7e9, 0, false));
}

// In sun mode the override waits for the same fades the level follows, however
// far off: in the Svalbard winter the first dawn comes in February.
TEST(BoundariesTest, SunOverridesWaitForTheNextRealFadeEvenMonthsAhead) {
    const schedule::ScheduleConfig berlin = Sun(52.52, 13.40);
    const double click = Midnight(2025, 12, 21, 60) + 23 * 3600.0;
    const std::optional<schedule::Fade> dawn = schedule::NextFade(berlin, click, 60, false);
    ASSERT_TRUE(dawn);
    EXPECT_GT(dawn->start, click);
    EXPECT_LT(dawn->start, click + 12 * 3600.0);
    EXPECT_EQ(*schedule::OverrideHandover(berlin, click, 60, true, true), dawn->start);
    EXPECT_EQ(*schedule::OverrideHandover(berlin, click, 60, true, false), dawn->end);
    EXPECT_NEAR(schedule::ReadingAt(berlin, dawn->end + 1.0, 60).level, 0.0, 1e-3);

    const schedule::ScheduleConfig svalbard = Sun(78.2232, 15.6267);
    const double winter = Midnight(2025, 12, 21, 60) + 12 * 3600.0;
    ASSERT_TRUE(schedule::ReadingAt(svalbard, winter, 60).night);
    const std::optional<schedule::Fade> first = schedule::NextFade(svalbard, winter, 60, false);
    ASSERT_TRUE(first);
    EXPECT_GT(first->start, Midnight(2026, 1, 20, 60));
    EXPECT_LT(first->start, Midnight(2026, 2, 20, 60));
    // Until then the veil is full all day and night.
    for (double t = winter; t < first->start; t += 6 * 3600.0) ASSERT_EQ(schedule::ReadingAt(svalbard, t, 60).level, 1.0);
}

TEST(BoundariesTest, TodaysTimesForTheRowAndTheReport) {
    const auto text = [](const schedule::ScheduleConfig& c, int year, int month, int day, std::int32_t offset) {
        const std::int64_t local = fake::detail::DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
        return schedule::DayTimesText(schedule::TimesOfLocalDay(c, local, offset));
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
            b.offset);
        ASSERT_TRUE(t.on && t.off);
        EXPECT_NEAR(*t.on, b.on, 1) << b.month;
        EXPECT_NEAR(*t.off, b.off, 1) << b.month;
    }

    schedule::DayTimes onlyOn;
    onlyOn.on = 23 * 60 + 59;
    EXPECT_EQ(schedule::DayTimesText(onlyOn), u"ON 23:59 \u00B7 OFF --:--");
}

}  // namespace
