#include "schedule/local_clock.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "fake_os/fake_diagnostics_state.h"
#include "zone_rules.h"

namespace {

constexpr double kHour = 3600.0;

double Utc(int year, int month, int day, double hours = 0.0) {
    return static_cast<double>(fake::detail::DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day))) *
               86400.0 +
           hours * kHour;
}

std::int64_t Day(int year, int month, int day) {
    return fake::detail::DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

// Sydney: daylight time from the first Sunday of October, 02:00, to the first
// Sunday of April, 03:00 (2025: April 5 and October 4, 16:00 UTC both).
os::DynamicTimeZoneInfo Sydney() {
    os::DynamicTimeZoneInfo zone;
    zone.keyName = u"AUS Eastern Standard Time";
    zone.bias = -600;
    zone.daylightBias = -60;
    zone.daylightDate = {0, 10, 0, 1, 2, 0, 0, 0};
    zone.standardDate = {0, 4, 0, 1, 3, 0, 0, 0};
    return zone;
}

schedule::ClockReading ReadAt(double utcSeconds, std::int32_t offset, const os::DynamicTimeZoneInfo& zone) {
    return {static_cast<std::int64_t>(utcSeconds * 1000.0), offset, schedule::RuleOf(zone)};
}

TEST(LocalClockTest, TheOffsetMovesWhereTheZonesRuleSays) {
    const schedule::ClockReading berlin = ReadAt(Utc(2025, 1, 15, 12), 60, testdata::CentralEurope());
    const schedule::ClockReading sydney = ReadAt(Utc(2025, 1, 15, 12), 660, Sydney());
    const struct {
        const char* what;
        const schedule::ClockReading& clock;
        double utc;
        std::int32_t offset;
    } cases[] = {
        {"Berlin, a second before spring", berlin, Utc(2025, 3, 30, 1) - 1, 60},
        {"Berlin, at spring", berlin, Utc(2025, 3, 30, 1), 120},
        {"Berlin, summer", berlin, Utc(2025, 7, 1), 120},
        {"Berlin, a second before autumn", berlin, Utc(2025, 10, 26, 1) - 1, 120},
        {"Berlin, at autumn", berlin, Utc(2025, 10, 26, 1), 60},
        {"Berlin, the next spring", berlin, Utc(2026, 3, 29, 1), 120},
        {"Sydney, summer across new year", sydney, Utc(2025, 12, 31, 23), 660},
        {"Sydney, at autumn", sydney, Utc(2025, 4, 5, 16), 600},
        {"Sydney, a second before spring", sydney, Utc(2025, 10, 4, 16) - 1, 600},
        {"Sydney, at spring", sydney, Utc(2025, 10, 4, 16), 660},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(schedule::OffsetAt(c.clock, c.utc), c.offset);
    }
    // The clock as read is the truth for its own moment, even where the rule
    // says otherwise (a clock set by hand): the rule only moves it from there.
    const schedule::ClockReading handSet = ReadAt(Utc(2025, 1, 15, 12), 75, testdata::CentralEurope());
    EXPECT_EQ(schedule::OffsetAt(handSet, Utc(2025, 1, 16)), 75);
    EXPECT_EQ(schedule::OffsetAt(handSet, Utc(2025, 7, 1)), 135);
}

TEST(LocalClockTest, WallTimesTheChangesSkipOrRepeatComeOnce) {
    const schedule::ClockReading berlin = ReadAt(Utc(2025, 1, 15, 12), 60, testdata::CentralEurope());
    const struct {
        const char* what;
        std::int64_t day;
        double minute;
        double utc;
    } cases[] = {
        {"winter", Day(2025, 1, 15), 21 * 60, Utc(2025, 1, 15, 20)},
        {"spring, before the gap", Day(2025, 3, 30), 1 * 60 + 59, Utc(2025, 3, 30, 0) + 59 * 60},
        {"spring, in the gap: at the change", Day(2025, 3, 30), 2 * 60 + 30, Utc(2025, 3, 30, 1)},
        {"spring, the gap's start", Day(2025, 3, 30), 2 * 60, Utc(2025, 3, 30, 1)},
        {"spring, after the gap", Day(2025, 3, 30), 3 * 60, Utc(2025, 3, 30, 1)},
        {"spring, later", Day(2025, 3, 30), 3 * 60 + 30, Utc(2025, 3, 30, 1.5)},
        {"autumn, the repeated hour: its first time", Day(2025, 10, 26), 2 * 60 + 30, Utc(2025, 10, 26, 0.5)},
        {"autumn, after it", Day(2025, 10, 26), 3 * 60, Utc(2025, 10, 26, 2)},
        {"summer", Day(2025, 7, 1), 21 * 60, Utc(2025, 7, 1, 19)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(schedule::UtcOfWallTime(berlin, c.day, c.minute), c.utc);
    }
    // The day of the spring change has 23 hours on the wall, that of autumn 25.
    EXPECT_EQ(schedule::UtcOfWallTime(berlin, Day(2025, 3, 31), 0) - schedule::UtcOfWallTime(berlin, Day(2025, 3, 30), 0),
              23 * kHour);
    EXPECT_EQ(schedule::UtcOfWallTime(berlin, Day(2025, 10, 27), 0) - schedule::UtcOfWallTime(berlin, Day(2025, 10, 26), 0),
              25 * kHour);
    // Back: the second 02:30 of autumn is still 02:30 of that day.
    EXPECT_EQ(schedule::LocalDay(berlin, Utc(2025, 10, 26, 1.5)), Day(2025, 10, 26));
    EXPECT_DOUBLE_EQ(schedule::WallMinuteOfDay(berlin, Utc(2025, 10, 26, 1.5)), 2 * 60 + 30);
    EXPECT_DOUBLE_EQ(schedule::WallMinuteOfDay(berlin, Utc(2025, 7, 1, 21.75)), 23 * 60 + 45);
    EXPECT_EQ(schedule::LocalDay(berlin, Utc(2025, 7, 1, 22.25)), Day(2025, 7, 2));
}

// Whatever Windows hands over, a rule that does not make sense is no rule: the
// clock keeps the offset it was read with, and nothing is out of range.
TEST(LocalClockTest, ARuleThatMakesNoSenseIsNone) {
    const struct {
        const char* what;
        void (*spoil)(os::DynamicTimeZoneInfo&);
    } cases[] = {
        {"no daylight saving", [](os::DynamicTimeZoneInfo& z) { z.daylightDate.month = z.standardDate.month = 0; }},
        {"switched off by the user", [](os::DynamicTimeZoneInfo& z) { z.dynamicDaylightTimeDisabled = true; }},
        {"a daylight bias of 0", [](os::DynamicTimeZoneInfo& z) { z.daylightBias = 0; }},
        {"month 13", [](os::DynamicTimeZoneInfo& z) { z.daylightDate.month = 13; }},
        {"a sixth Sunday", [](os::DynamicTimeZoneInfo& z) { z.standardDate.day = 6; }},
        {"weekday 7", [](os::DynamicTimeZoneInfo& z) { z.standardDate.dayOfWeek = 7; }},
        {"hour 24", [](os::DynamicTimeZoneInfo& z) { z.daylightDate.hour = 24; }},
        {"a bias beyond any zone", [](os::DynamicTimeZoneInfo& z) { z.bias = 2'000'000'000; }},
        {"a daylight bias beyond any zone", [](os::DynamicTimeZoneInfo& z) { z.daylightBias = -2'000'000'000; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        os::DynamicTimeZoneInfo zone = testdata::CentralEurope();
        c.spoil(zone);
        const schedule::ClockReading clock = ReadAt(Utc(2025, 1, 15, 12), 60, zone);
        EXPECT_FALSE(clock.zone.changes);
        EXPECT_EQ(schedule::OffsetAt(clock, Utc(2025, 7, 1)), 60);
        EXPECT_DOUBLE_EQ(schedule::UtcOfWallTime(clock, Day(2025, 3, 30), 150), Utc(2025, 3, 30, 1.5));
    }
    // A date for one year holds in that year only.
    os::DynamicTimeZoneInfo once = testdata::CentralEurope();
    once.daylightDate = {2025, 3, 0, 30, 2, 0, 0, 0};
    once.standardDate = {2025, 10, 0, 26, 3, 0, 0, 0};
    const schedule::ClockReading clock = ReadAt(Utc(2025, 1, 15, 12), 60, once);
    EXPECT_EQ(schedule::OffsetAt(clock, Utc(2025, 7, 1)), 120);
    EXPECT_EQ(schedule::OffsetAt(clock, Utc(2026, 7, 1)), 60);
}

}  // namespace
