#include "schedule/place_estimate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "schedule/solar_position.h"
#include "world_cities.h"

namespace {

using core::PlaceSource;

std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

double DegreesFromMeridian(double longitude, std::int32_t standardOffset) {
    return std::fabs(std::fmod(longitude - standardOffset / 4.0 + 540.0, 360.0) - 180.0);
}

bool IsoCode(std::u16string_view code) {
    return code.size() == 2 && std::all_of(code.begin(), code.end(), [](char16_t c) { return c >= u'A' && c <= u'Z'; });
}

// Each place lies where its zone's clock roughly agrees with the sun: no entry
// may sit more than 35 degrees (2 h 20 min) of longitude from its standard
// offset; Whitehorse on Yukon's all-year daylight time is the widest, at 30.
// This catches a dropped minus sign or a swapped pair, the likely slips in a
// table. A country's row names a zone the program knows, once per country, and
// is not a copy of what the zone's own place already gives.
TEST(PlaceEstimateTest, EveryPlaceLiesInItsZone) {
    std::set<std::u16string_view> keys;
    ASSERT_GE(schedule::ZonePlaces().size(), 140u);
    for (const schedule::ZonePlace& z : schedule::ZonePlaces()) {
        SCOPED_TRACE(Narrow(z.key));
        EXPECT_TRUE(keys.insert(z.key).second) << "listed twice";
        EXPECT_TRUE(IsoCode(z.country));
        EXPECT_LE(std::fabs(z.latitude), 90.0);
        EXPECT_LT(DegreesFromMeridian(z.longitude, z.standardOffset), 35.0);
    }
    std::set<std::pair<std::u16string_view, std::u16string_view>> pairs;
    for (const schedule::CountryPlace& c : schedule::CountryPlaces()) {
        SCOPED_TRACE(Narrow(c.country) + " " + Narrow(c.zoneKey));
        EXPECT_TRUE(IsoCode(c.country));
        EXPECT_TRUE(pairs.insert({c.country, c.zoneKey}).second) << "listed twice";
        const std::optional<schedule::ZonePlace> zone = schedule::PlaceForZone(c.zoneKey);
        ASSERT_TRUE(zone) << "no such zone";
        EXPECT_LE(std::fabs(c.latitude), 90.0);
        EXPECT_LT(DegreesFromMeridian(c.longitude, zone->standardOffset), 35.0);
        EXPECT_FALSE(zone->country == c.country && zone->latitude == c.latitude && zone->longitude == c.longitude)
            << "the zone's own place gives the same";
    }
}

TEST(PlaceEstimateTest, TheCountryPicksAPlaceInsideTheZone) {
    const schedule::GeoPoint antarctic{-77.85, 166.67};
    const struct {
        const char* what;
        const char16_t* zone;
        std::int32_t offset;
        const char16_t* country;
        std::optional<schedule::GeoPoint> windowsPoint;
        PlaceSource source;
        double latitude, longitude;
    } cases[] = {
        {"one zone: Sweden, not Berlin", u"W. Europe Standard Time", 60, u"SE", {}, PlaceSource::Country, 59.33, 18.07},
        {"one zone, the zone's own place", u"W. Europe Standard Time", 60, u"DE", {}, PlaceSource::Country, 52.52, 13.40},
        {"Portugal, not London", u"GMT Standard Time", 0, u"PT", {}, PlaceSource::Country, 38.72, -9.14},
        {"Greenwich with Ghana", u"Greenwich Standard Time", 0, u"GH", {}, PlaceSource::Country, 5.60, -0.19},
        {"Greenwich with Iceland", u"Greenwich Standard Time", 0, u"IS", {}, PlaceSource::Country, 64.15, -21.94},
        {"Greenwich alone: West Africa", u"Greenwich Standard Time", 0, u"", {}, PlaceSource::TimeZone, 6.82, -5.28},
        {"several zones: the United States' Central", u"Central Standard Time", -360, u"US", {}, PlaceSource::Country,
         37.21, -93.29},
        {"several zones: Hawaii, the zone's own place", u"Hawaiian Standard Time", -600, u"US", {},
         PlaceSource::Country, 21.31, -157.86},
        {"several zones: Canada's Eastern", u"Eastern Standard Time", -300, u"CA", {}, PlaceSource::Country, 45.42, -75.70},
        {"several zones: Brazil's Amazonas", u"SA Western Standard Time", -240, u"BR", {}, PlaceSource::Country, -3.12,
         -60.02},
        {"several zones: Indonesia's east", u"Tokyo Standard Time", 540, u"ID", {}, PlaceSource::Country, -2.53, 140.72},
        {"several zones: Russia's Yekaterinburg", u"Ekaterinburg Standard Time", 300, u"RU", {}, PlaceSource::Country,
         56.84, 60.61},
        {"a country in another zone: the zone wins", u"Tokyo Standard Time", 540, u"DE", {}, PlaceSource::TimeZone, 35.68,
         139.69},
        {"a listed country ignores Windows' point", u"W. Europe Standard Time", 60, u"SE", schedule::GeoPoint{62.0, 15.0},
         PlaceSource::Country, 59.33, 18.07},
        {"an unlisted country: Windows' point", u"New Zealand Standard Time", 720, u"AQ", antarctic,
         PlaceSource::Country, -77.85, 166.67},
        {"Windows' point 0, 0 is none", u"New Zealand Standard Time", 720, u"AQ", schedule::GeoPoint{0.0, 0.0},
         PlaceSource::TimeZone, -36.85, 174.76},
        {"Windows' point in another zone is none", u"W. Europe Standard Time", 60, u"AQ", antarctic,
         PlaceSource::TimeZone, 52.52, 13.40},
        {"the older name of Mexico's zone", u"Mexico Standard Time", -360, u"", {}, PlaceSource::TimeZone, 19.43, -99.13},
        {"Windows spells its keys one way", u"w. europe standard time", 60, u"DE", {}, PlaceSource::UtcOffset, 0.0, 15.0},
        {"an unknown key: the offset on the equator", u"Some Future Standard Time", 330, u"", {},
         PlaceSource::UtcOffset, 0.0, 82.5},
        {"no zone at all", u"", -300, u"US", {}, PlaceSource::UtcOffset, 0.0, -75.0},
        {"past +12 h: west of the date line", u"Line Islands Standard Time (next)", 840, u"", {},
         PlaceSource::UtcOffset, 0.0, -150.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const schedule::PlaceEstimate p = schedule::EstimatePlace({c.zone, c.offset, c.country, c.windowsPoint});
        EXPECT_EQ(p.source, c.source);
        EXPECT_DOUBLE_EQ(p.latitude, c.latitude);
        EXPECT_NEAR(p.longitude, c.longitude, 1e-9);
    }
    // A nonsensical bias still lands on the globe, and a point off it is no point.
    for (const std::int32_t offset : {2'000'000'000, -2'000'000'000, 1440 * 7 + 1})
        EXPECT_LE(std::fabs(schedule::EstimatePlace({u"", offset, u"", {}}).longitude), 180.0) << offset;
    EXPECT_EQ(schedule::EstimatePlace({u"UTC", 0, u"AQ", schedule::GeoPoint{95.0, 0.0}}).source, PlaceSource::TimeZone);
}

// The program's dusk (the sun setting through +3 degrees, the ON time) seen
// from the estimated place, against the city's own, on each day of 2025: the
// worst day of each city, in minutes, by the sun arithmetic the schedule uses.
double WorstDuskErrorMinutes(const testdata::WorldCity& city, const schedule::PlaceEstimate& place) {
    const std::int64_t first = 20089;  // 2025-01-01
    double worst = 0.0;
    for (std::int64_t day = first; day < first + 365; ++day) {
        using Kind = schedule::AltitudeCrossing::Kind;
        const auto own = schedule::CrossAltitude(day, city.latitude, city.longitude, 3.0, false);
        const auto estimated = schedule::CrossAltitude(day, place.latitude, place.longitude, 3.0, false);
        if (own.kind != Kind::Crosses) continue;
        if (estimated.kind != Kind::Crosses) return INFINITY;  // the city's dusk never comes
        worst = std::max(worst, std::fabs(estimated.utcSeconds - own.utcSeconds) / 60.0);
    }
    return worst;
}

// China keeps one clock from Kashgar to Harbin. With nothing finer than the
// country and the zone, no single place brings both Harbin's winter dusk and
// Kunming's within 80 minutes; the one place serves most of China's people,
// and the north-east and the south-west stay beyond the hour.
bool OnChinasOneClock(const testdata::WorldCity& city) {
    return city.country == u"CN" && city.zoneKey == u"China Standard Time";
}

TEST(PlaceEstimateTest, TheEstimateBringsDuskNearThatOfTheWorldsLargestCities) {
    constexpr auto& cities = testdata::kWorldCities;
    ASSERT_GE(std::size(cities), 100u);
    std::vector<double> errors;
    std::size_t within = 0, elsewhere = 0, withinElsewhere = 0;
    for (const testdata::WorldCity& city : cities) {
        SCOPED_TRACE(city.name);
        const std::optional<schedule::ZonePlace> zone = schedule::PlaceForZone(city.zoneKey);
        ASSERT_TRUE(zone) << "a zone the table lacks";
        const schedule::PlaceEstimate place = schedule::EstimatePlace({city.zoneKey, zone->standardOffset, city.country, {}});
        EXPECT_EQ(place.source, PlaceSource::Country);
        const double error = WorstDuskErrorMinutes(city, place);
        errors.push_back(error);
        const bool near = error <= 30.0;
        within += near ? 1 : 0;
        if (!OnChinasOneClock(city)) {
            ++elsewhere;
            withinElsewhere += near ? 1 : 0;
        }
        EXPECT_LE(error, OnChinasOneClock(city) ? 90.0 : 60.0);
    }
    EXPECT_GE(within, 90u);
    EXPECT_GE(withinElsewhere * 10, elsewhere * 9) << withinElsewhere << " of " << elsewhere << " outside China";
    std::sort(errors.begin(), errors.end());
    RecordProperty("median_minutes", std::to_string(errors[errors.size() / 2]));
    RecordProperty("worst_minutes", std::to_string(errors.back()));
    RecordProperty("within_30_minutes", std::to_string(within) + " of " + std::to_string(errors.size()));
}

}  // namespace
