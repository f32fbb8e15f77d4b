#include "schedule/solar_position.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "fake_os/fake_diagnostics_state.h"
#include "schedule/boundaries.h"
#include "schedule/veil_level.h"

namespace {

// A clock that keeps one offset from UTC all year.
schedule::ClockReading Fixed(std::int32_t offsetMinutes) { return {0, offsetMinutes, {}}; }

struct Date {
    int year, month, day;
};

std::int64_t DayNumber(const Date& d) {
    return fake::detail::DaysFromCivil(d.year, static_cast<unsigned>(d.month), static_cast<unsigned>(d.day));
}

// "YYYY-MM-DD HH:MM" UTC -> seconds since 1970.
double UtcSeconds(const std::string& text) {
    const Date d{std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)), std::stoi(text.substr(8, 2))};
    const int minutes = std::stoi(text.substr(11, 2)) * 60 + std::stoi(text.substr(14, 2));
    return static_cast<double>(DayNumber(d)) * 86400.0 + minutes * 60.0;
}

std::string Show(double utcSeconds) {
    const auto minutes = static_cast<std::int64_t>(std::llround(utcSeconds / 60.0));
    std::uint16_t y = 0, m = 0, d = 0;
    fake::detail::CivilFromDays(minutes / 1440, y, m, d);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02lld:%02lld", y, m, d, static_cast<long long>(minutes % 1440 / 60),
                  static_cast<long long>(minutes % 60));
    return text;
}

// The reference is an independent ephemeris, not NOAA's algorithm: Astronomy
// Engine 2.1 (npm "astronomy-engine", VSOP87 with nutation and aberration),
// run once outside this repository and rounded to the minute as an almanac
// prints it. Sunrise and sunset: SearchRiseSet (upper limb, standard
// refraction); +3 and -6 degrees: SearchAltitude of the centre, geometric,
// descending after solar noon; "" where the sun never gets there that day.
struct Row {
    const char* place;
    double latitude;
    double longitude;
    Date date;  // the UTC date of the solar noon the events surround
    const char* sunrise;
    const char* sunset;
    const char* duskStart;  // +3 degrees, setting
    const char* duskEnd;    // -6 degrees, setting
};

constexpr Row kRows[] = {
    {"London", 51.5074, -0.1278, {2025, 3, 20}, "2025-03-20 06:03", "2025-03-20 18:14", "2025-03-20 17:49", "2025-03-20 18:47"},
    {"London", 51.5074, -0.1278, {2025, 6, 21}, "2025-06-21 03:43", "2025-06-21 20:22", "2025-06-21 19:50", "2025-06-21 21:09"},
    {"London", 51.5074, -0.1278, {2025, 9, 22}, "2025-09-22 05:47", "2025-09-22 17:58", "2025-09-22 17:34", "2025-09-22 18:32"},
    {"London", 51.5074, -0.1278, {2025, 12, 21}, "2025-12-21 08:04", "2025-12-21 15:54", "2025-12-21 15:21", "2025-12-21 16:34"},
    {"London", 51.5074, -0.1278, {2026, 2, 10}, "2026-02-10 07:24", "2026-02-10 17:06", "2026-02-10 16:39", "2026-02-10 17:41"},
    {"New York", 40.7128, -74.006, {2025, 3, 20}, "2025-03-20 10:59", "2025-03-20 23:08", "2025-03-20 22:48", "2025-03-20 23:36"},
    {"New York", 40.7128, -74.006, {2025, 6, 21}, "2025-06-21 09:25", "2025-06-22 00:31", "2025-06-22 00:07", "2025-06-22 01:04"},
    {"New York", 40.7128, -74.006, {2025, 9, 22}, "2025-09-22 10:44", "2025-09-22 22:53", "2025-09-22 22:32", "2025-09-22 23:20"},
    {"New York", 40.7128, -74.006, {2025, 12, 21}, "2025-12-21 12:17", "2025-12-21 21:32", "2025-12-21 21:08", "2025-12-21 22:03"},
    {"New York", 40.7128, -74.006, {2026, 2, 10}, "2026-02-10 11:56", "2026-02-10 22:25", "2026-02-10 22:03", "2026-02-10 22:53"},
    {"Sydney", -33.8688, 151.2093, {2025, 3, 20}, "2025-03-19 19:58", "2025-03-20 08:07", "2025-03-20 07:48", "2025-03-20 08:32"},
    {"Sydney", -33.8688, 151.2093, {2025, 6, 21}, "2025-06-20 21:00", "2025-06-21 06:54", "2025-06-21 06:33", "2025-06-21 07:22"},
    {"Sydney", -33.8688, 151.2093, {2025, 9, 22}, "2025-09-21 19:45", "2025-09-22 07:51", "2025-09-22 07:33", "2025-09-22 08:16"},
    {"Sydney", -33.8688, 151.2093, {2025, 12, 21}, "2025-12-20 18:41", "2025-12-21 09:06", "2025-12-21 08:45", "2025-12-21 09:35"},
    {"Sydney", -33.8688, 151.2093, {2026, 2, 10}, "2026-02-09 19:25", "2026-02-10 08:53", "2026-02-10 08:34", "2026-02-10 09:19"},
    {"Tokyo", 35.6762, 139.6503, {2025, 3, 20}, "2025-03-19 20:45", "2025-03-20 08:53", "2025-03-20 08:34", "2025-03-20 09:18"},
    {"Tokyo", 35.6762, 139.6503, {2025, 6, 21}, "2025-06-20 19:26", "2025-06-21 10:00", "2025-06-21 09:39", "2025-06-21 10:31"},
    {"Tokyo", 35.6762, 139.6503, {2025, 9, 22}, "2025-09-21 20:29", "2025-09-22 08:39", "2025-09-22 08:20", "2025-09-22 09:04"},
    {"Tokyo", 35.6762, 139.6503, {2025, 12, 21}, "2025-12-20 21:47", "2025-12-21 07:32", "2025-12-21 07:10", "2025-12-21 08:00"},
    {"Tokyo", 35.6762, 139.6503, {2026, 2, 10}, "2026-02-09 21:34", "2026-02-10 08:18", "2026-02-10 07:58", "2026-02-10 08:44"},
    {"Singapore", 1.3521, 103.8198, {2025, 3, 20}, "2025-03-19 23:09", "2025-03-20 11:15", "2025-03-20 11:00", "2025-03-20 11:36"},
    {"Singapore", 1.3521, 103.8198, {2025, 6, 21}, "2025-06-20 23:01", "2025-06-21 11:13", "2025-06-21 10:56", "2025-06-21 11:35"},
    {"Singapore", 1.3521, 103.8198, {2025, 9, 22}, "2025-09-21 22:54", "2025-09-22 11:01", "2025-09-22 10:45", "2025-09-22 11:21"},
    {"Singapore", 1.3521, 103.8198, {2025, 12, 21}, "2025-12-20 23:01", "2025-12-21 11:04", "2025-12-21 10:47", "2025-12-21 11:27"},
    {"Singapore", 1.3521, 103.8198, {2026, 2, 10}, "2026-02-09 23:17", "2026-02-10 11:21", "2026-02-10 11:05", "2026-02-10 11:42"},
    {"Buenos Aires", -34.6037, -58.3816, {2025, 3, 20}, "2025-03-20 09:57", "2025-03-20 22:04", "2025-03-20 21:46", "2025-03-20 22:29"},
    {"Buenos Aires", -34.6037, -58.3816, {2025, 6, 21}, "2025-06-21 11:00", "2025-06-21 20:50", "2025-06-21 20:29", "2025-06-21 21:18"},
    {"Buenos Aires", -34.6037, -58.3816, {2025, 9, 22}, "2025-09-22 09:43", "2025-09-22 21:50", "2025-09-22 21:32", "2025-09-22 22:15"},
    {"Buenos Aires", -34.6037, -58.3816, {2025, 12, 21}, "2025-12-21 08:37", "2025-12-21 23:06", "2025-12-21 22:45", "2025-12-21 23:36"},
    {"Buenos Aires", -34.6037, -58.3816, {2026, 2, 10}, "2026-02-10 09:23", "2026-02-10 22:52", "2026-02-10 22:32", "2026-02-10 23:19"},
    {"Reykjavik", 64.1466, -21.9426, {2025, 3, 20}, "2025-03-20 07:28", "2025-03-20 19:44", "2025-03-20 19:09", "2025-03-20 20:32"},
    {"Reykjavik", 64.1466, -21.9426, {2025, 6, 21}, "2025-06-21 02:55", "2025-06-22 00:04", "2025-06-21 22:49", ""},
    {"Reykjavik", 64.1466, -21.9426, {2025, 9, 22}, "2025-09-22 07:11", "2025-09-22 19:28", "2025-09-22 18:53", "2025-09-22 20:15"},
    {"Reykjavik", 64.1466, -21.9426, {2025, 12, 21}, "2025-12-21 11:22", "2025-12-21 15:30", "", "2025-12-21 16:49"},
    {"Reykjavik", 64.1466, -21.9426, {2026, 2, 10}, "2026-02-10 09:40", "2026-02-10 17:45", "2026-02-10 17:01", "2026-02-10 18:38"},
    {"Anchorage", 61.2181, -149.9003, {2025, 3, 20}, "2025-03-20 15:59", "2025-03-21 04:16", "2025-03-21 03:44", "2025-03-21 04:59"},
    {"Anchorage", 61.2181, -149.9003, {2025, 6, 21}, "2025-06-21 12:20", "2025-06-22 07:43", "2025-06-22 06:50", ""},
    {"Anchorage", 61.2181, -149.9003, {2025, 9, 22}, "2025-09-22 15:45", "2025-09-23 03:58", "2025-09-23 03:26", "2025-09-23 04:41"},
    {"Anchorage", 61.2181, -149.9003, {2025, 12, 21}, "2025-12-21 19:14", "2025-12-22 00:42", "2025-12-21 23:37", "2025-12-22 01:44"},
    {"Anchorage", 61.2181, -149.9003, {2026, 2, 10}, "2026-02-10 17:55", "2026-02-11 02:33", "2026-02-11 01:55", "2026-02-11 03:20"},
    {"Cape Town", -33.9249, 18.4241, {2025, 3, 20}, "2025-03-20 04:50", "2025-03-20 16:57", "2025-03-20 16:39", "2025-03-20 17:22"},
    {"Cape Town", -33.9249, 18.4241, {2025, 6, 21}, "2025-06-21 05:51", "2025-06-21 15:45", "2025-06-21 15:24", "2025-06-21 16:13"},
    {"Cape Town", -33.9249, 18.4241, {2025, 9, 22}, "2025-09-22 04:36", "2025-09-22 16:43", "2025-09-22 16:24", "2025-09-22 17:08"},
    {"Cape Town", -33.9249, 18.4241, {2025, 12, 21}, "2025-12-21 03:32", "2025-12-21 17:57", "2025-12-21 17:36", "2025-12-21 18:26"},
    {"Cape Town", -33.9249, 18.4241, {2026, 2, 10}, "2026-02-10 04:17", "2026-02-10 17:44", "2026-02-10 17:25", "2026-02-10 18:10"},
    {"Quito", -0.1807, -78.4678, {2025, 3, 20}, "2025-03-20 11:18", "2025-03-20 23:24", "2025-03-20 23:09", "2025-03-20 23:45"},
    {"Quito", -0.1807, -78.4678, {2025, 6, 21}, "2025-06-21 11:12", "2025-06-21 23:19", "2025-06-21 23:02", "2025-06-21 23:42"},
    {"Quito", -0.1807, -78.4678, {2025, 9, 22}, "2025-09-22 11:03", "2025-09-22 23:10", "2025-09-22 22:54", "2025-09-22 23:30"},
    {"Quito", -0.1807, -78.4678, {2025, 12, 21}, "2025-12-21 11:08", "2025-12-21 23:16", "2025-12-21 23:00", "2025-12-21 23:39"},
    {"Quito", -0.1807, -78.4678, {2026, 2, 10}, "2026-02-10 11:24", "2026-02-10 23:32", "2026-02-10 23:16", "2026-02-10 23:53"},
};

// Sunrise and sunset as almanacs give them: the upper limb on the horizon with
// standard refraction, the centre at -0.833 degrees. None in polar day or night.
constexpr double kSunriseAltitude = -0.833;
struct SunriseSunset {
    std::optional<double> sunrise;  // UTC seconds
    std::optional<double> sunset;
    bool polarDay = false;
    bool polarNight = false;
};
SunriseSunset SunriseAndSunset(std::int64_t day, double latitude, double longitude) {
    using Kind = schedule::AltitudeCrossing::Kind;
    SunriseSunset result;
    const schedule::AltitudeCrossing rise = schedule::CrossAltitude(day, latitude, longitude, kSunriseAltitude, true);
    const schedule::AltitudeCrossing set = schedule::CrossAltitude(day, latitude, longitude, kSunriseAltitude, false);
    if (rise.kind == Kind::Crosses) result.sunrise = rise.utcSeconds;
    if (set.kind == Kind::Crosses) result.sunset = set.utcSeconds;
    result.polarDay = !result.sunrise && !result.sunset && rise.kind == Kind::AlwaysAbove;
    result.polarNight = !result.sunrise && !result.sunset && rise.kind == Kind::AlwaysBelow;
    return result;
}

// Almanac times are rounded to the minute; the computed one must land within a
// minute of the printed one.
constexpr double kToleranceSeconds = 60.0;

TEST(SolarPositionTest, SunriseAndSunsetWithinAMinuteOfTheReferenceAcrossLatitudesAndSeasons) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::string(row.place) + " " + std::to_string(row.date.year) + "-" + std::to_string(row.date.month) +
                     "-" + std::to_string(row.date.day));
        const SunriseSunset sun = SunriseAndSunset(DayNumber(row.date), row.latitude, row.longitude);
        ASSERT_TRUE(sun.sunrise && sun.sunset);
        EXPECT_FALSE(sun.polarDay || sun.polarNight);
        EXPECT_NEAR(*sun.sunrise, UtcSeconds(row.sunrise), kToleranceSeconds) << Show(*sun.sunrise);
        EXPECT_NEAR(*sun.sunset, UtcSeconds(row.sunset), kToleranceSeconds) << Show(*sun.sunset);
    }
}

TEST(SolarPositionTest, TheEveningFadeRunsFromPlusThreeToMinusSixDegreesOrTurnsAtNoonAndMidnight) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::string(row.place) + " " + std::to_string(row.date.month) + "/" + std::to_string(row.date.day));
        schedule::ScheduleConfig sun;
        sun.mode = core::ScheduleMode::Sun;
        sun.latitude = row.latitude;
        sun.longitude = row.longitude;
        const std::int64_t day = DayNumber(row.date);
        const schedule::DayFades fades = schedule::FadesOfDay(sun, day, Fixed(0));
        ASSERT_TRUE(fades.dusk && fades.dawn);
        const double noon = schedule::SolarNoon(day, row.longitude);
        // Never below -6: the fade stops at solar midnight, short of full night.
        // Never above +3: it starts at solar noon.
        const double start = *row.duskStart ? UtcSeconds(row.duskStart) : noon;
        const double end = *row.duskEnd ? UtcSeconds(row.duskEnd) : noon + 43200.0;
        EXPECT_NEAR(fades.dusk->start, start, kToleranceSeconds) << Show(fades.dusk->start);
        EXPECT_NEAR(fades.dusk->end, end, *row.duskEnd ? kToleranceSeconds : 120.0) << Show(fades.dusk->end);
        EXPECT_LT(fades.dawn->end, noon);
        EXPECT_GT(fades.dusk->start, fades.dawn->end - 1.0);
    }
}

// Midsummer and midwinter beyond the polar circles (the reference's highest and
// lowest elevation of the day in the comment).
TEST(SolarPositionTest, PolarDayAndPolarNightHaveNoSunriseAndAreSimplyDayAndNight) {
    const struct {
        const char* place;
        double latitude, longitude;
        Date date;
        bool polarDay;
        const char* today;  // the settings row's line, at UTC+1 (Tromso) or UTC+12 (McMurdo)
    } cases[] = {
        {"Tromso midsummer (3.3..43.8)", 69.6492, 18.9553, {2025, 6, 21}, true, "OFF ALL DAY"},
        {"Longyearbyen midsummer (11.7..35.2)", 78.2232, 15.6267, {2025, 6, 21}, true, "OFF ALL DAY"},
        {"Longyearbyen midwinter (-34.8..-11.1)", 78.2232, 15.6267, {2025, 12, 21}, false, "ON ALL DAY"},
        {"McMurdo midwinter (-35.2..-10.7)", -77.8463, 166.6683, {2025, 6, 21}, false, "ON ALL DAY"},
        {"McMurdo midsummer (11.4..35.6)", -77.8463, 166.6683, {2025, 12, 21}, true, "OFF ALL DAY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        const std::int64_t day = DayNumber(c.date);
        const SunriseSunset sun = SunriseAndSunset(day, c.latitude, c.longitude);
        EXPECT_FALSE(sun.sunrise);
        EXPECT_FALSE(sun.sunset);
        EXPECT_EQ(sun.polarDay, c.polarDay);
        EXPECT_EQ(sun.polarNight, !c.polarDay);

        schedule::ScheduleConfig config;
        config.mode = core::ScheduleMode::Sun;
        config.latitude = c.latitude;
        config.longitude = c.longitude;
        const schedule::DayFades fades = schedule::FadesOfDay(config, day, Fixed(0));
        EXPECT_FALSE(fades.dawn || fades.dusk);
        const std::int32_t offset = c.longitude > 90.0 ? 720 : 60;
        for (int hour = 0; hour < 24; hour += 3) {
            const double t = static_cast<double>(day) * 86400.0 + hour * 3600.0;
            EXPECT_EQ(schedule::ReadingAt(config, t, Fixed(offset)).level, c.polarDay ? 0.0 : 1.0) << hour;
        }
        EXPECT_EQ(schedule::DayTimesText(schedule::TimesOfLocalDay(config, day, Fixed(offset))), std::u16string(
                      c.today, c.today + std::char_traits<char>::length(c.today)));
    }
}

// The polar night at Tromso still has its twilight noon: the veil never lifts,
// but eases from full to about two thirds and back. A dawn begins at the -6
// degree crossing before noon and a dusk at noon itself.
TEST(SolarPositionTest, APolarNightWithATwilightNoonFadesWithoutEverReachingDay) {
    schedule::ScheduleConfig config;
    config.mode = core::ScheduleMode::Sun;
    config.latitude = 69.6492;
    config.longitude = 18.9553;
    const std::int64_t day = DayNumber({2025, 12, 21});
    const double noon = schedule::SolarNoon(day, config.longitude);
    // Reference: the highest point at 10:42:20 UTC, -3.09 degrees geometric.
    EXPECT_NEAR(noon, UtcSeconds("2025-12-21 10:42") + 20.0, kToleranceSeconds);
    EXPECT_NEAR(schedule::ReadingAt(config, noon, Fixed(60)).level, (3.0 + 3.09) / 9.0, 0.005);
    const schedule::DayFades fades = schedule::FadesOfDay(config, day, Fixed(60));
    ASSERT_TRUE(fades.dawn && fades.dusk);
    EXPECT_NEAR(fades.dawn->end, noon, 60.0);
    EXPECT_NEAR(fades.dusk->start, noon, 60.0);
    EXPECT_FALSE(schedule::ReadingAt(config, noon - 600.0, Fixed(60)).night);
    EXPECT_TRUE(schedule::ReadingAt(config, noon + 600.0, Fixed(60)).night);
}

}  // namespace
