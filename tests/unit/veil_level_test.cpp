#include "schedule/veil_level.h"

#include <gtest/gtest.h>

#include <cmath>

#include "schedule/boundaries.h"

namespace {

// Set times on a clock at UTC all year: the level and phase at a wall-clock minute of a day.
schedule::VeilReading TimesAt(double minuteOfDay, int start, int end, int fade) {
    schedule::ScheduleConfig times;
    times.mode = core::ScheduleMode::Times;
    times.nightStart = start;
    times.nightEnd = end;
    times.fadeMinutes = fade;
    return schedule::ReadingAt(times, 20000.0 * 86400.0 + minuteOfDay * 60.0, {0, 0, {}});
}

TEST(VeilLevelTest, SunModeIsLinearInElevationBetweenPlusThreeAndMinusSix) {
    const struct {
        double elevation, level;
    } cases[] = {
        {90.0, 0.0}, {3.0, 0.0}, {2.0, 1.0 / 9.0}, {0.0, 3.0 / 9.0}, {-1.5, 0.5}, {-5.0, 8.0 / 9.0}, {-6.0, 1.0}, {-60.0, 1.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(schedule::LevelFromElevation(c.elevation), c.level) << c.elevation;
}

// 21:00 to 07:00 with the default 30 minutes of fade.
TEST(VeilLevelTest, SetTimesFadeInFromNightStartAndOutFromNightEnd) {
    const struct {
        double minute;
        double level;
        bool night;
    } cases[] = {
        {12 * 60, 0.0, false},       {20 * 60 + 59.9, 0.0, false}, {21 * 60, 0.0, true},    {21 * 60 + 3, 0.1, true},
        {21 * 60 + 15, 0.5, true},   {21 * 60 + 30, 1.0, true},    {23 * 60 + 59, 1.0, true}, {0, 1.0, true},
        {6 * 60 + 59.9, 1.0, true},  {7 * 60, 1.0, false},         {7 * 60 + 6, 0.8, false}, {7 * 60 + 30, 0.0, false},
        {7 * 60 + 45, 0.0, false},
    };
    for (const auto& c : cases) {
        const schedule::VeilReading r = TimesAt(c.minute, 21 * 60, 7 * 60, 30);
        EXPECT_NEAR(r.level, c.level, 1e-12) << c.minute;
        EXPECT_EQ(r.night, c.night) << c.minute;
    }
}

// Nights and days shorter than the fade, a zero fade, no night at all: every
// shape is continuous over a day, so the veil never jumps (a zero fade apart).
TEST(VeilLevelTest, EveryShapeOfSetTimesMovesAtMostOneFadeStepPerMinute) {
    const struct {
        const char* what;
        int start, end, fade;
        double highest, lowest;
    } cases[] = {
        {"usual night", 21 * 60, 7 * 60, 30, 1.0, 0.0},
        {"night inside one day", 1 * 60, 5 * 60, 120, 1.0, 0.0},
        {"night shorter than its fade", 22 * 60, 22 * 60 + 20, 60, 20.0 / 60.0, 0.0},
        {"day shorter than its fade", 7 * 60 + 10, 7 * 60, 30, 1.0, 1.0 - 10.0 / 30.0},
        {"no night", 8 * 60, 8 * 60, 30, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        double highest = 0.0, lowest = 1.0;
        double previous = TimesAt(-0.5, c.start, c.end, c.fade).level;
        for (double minute = 0.0; minute < 1440.0; minute += 0.5) {
            const double level = TimesAt(minute, c.start, c.end, c.fade).level;
            ASSERT_GE(level, 0.0);
            ASSERT_LE(level, 1.0);
            EXPECT_LE(std::fabs(level - previous), 0.5 / c.fade + 1e-12) << minute;
            highest = std::max(highest, level);
            lowest = std::min(lowest, level);
            previous = level;
        }
        EXPECT_NEAR(highest, c.highest, 1e-9);
        EXPECT_NEAR(lowest, c.lowest, 1e-9);
    }
}

TEST(VeilLevelTest, AZeroFadeSwitchesOnTheMinute) {
    EXPECT_EQ(TimesAt(21 * 60 - 0.01, 21 * 60, 7 * 60, 0).level, 0.0);
    EXPECT_EQ(TimesAt(21 * 60, 21 * 60, 7 * 60, 0).level, 1.0);
    EXPECT_EQ(TimesAt(7 * 60 - 0.01, 21 * 60, 7 * 60, 0).level, 1.0);
    EXPECT_EQ(TimesAt(7 * 60, 21 * 60, 7 * 60, 0).level, 0.0);
}

// Set times are the local clock's: the same UTC moment is night in one zone
// and day in another.
TEST(VeilLevelTest, SetTimesReadTheLocalClock) {
    schedule::ScheduleConfig times;
    times.mode = core::ScheduleMode::Times;
    const double utc2200 = 20000.0 * 86400.0 + 22 * 3600.0;
    const auto at = [](std::int32_t offset) { return schedule::ClockReading{0, offset, {}}; };
    EXPECT_EQ(schedule::ReadingAt(times, utc2200, at(0)).level, 1.0);           // 22:00 local
    EXPECT_EQ(schedule::ReadingAt(times, utc2200, at(-5 * 60)).level, 0.0);     // 17:00 local
    EXPECT_NEAR(schedule::ReadingAt(times, utc2200, at(9 * 60 + 10)).level, 2.0 / 3.0, 1e-9);  // 07:10 local, next day
    EXPECT_FALSE(schedule::ReadingAt(times, utc2200, at(9 * 60 + 10)).night);
    schedule::ScheduleConfig off;
    EXPECT_EQ(schedule::ReadingAt(off, utc2200, at(0)).level, 0.0);
}

}  // namespace
