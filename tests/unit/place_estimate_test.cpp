#include "schedule/place_estimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace {

std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// Each place lies where its zone's clock roughly agrees with the sun: no entry
// may sit more than 35 degrees (2 h 20 min) of longitude from its standard
// offset; Whitehorse on Yukon's all-year daylight time is the widest, at 30.
// This catches a dropped minus sign or a swapped pair, the likely slips in a table.
TEST(PlaceEstimateTest, EveryZonePlaceLiesInItsZone) {
    std::set<std::u16string_view> keys;
    ASSERT_GE(schedule::ZonePlaces().size(), 139u);
    for (const schedule::ZonePlace& z : schedule::ZonePlaces()) {
        SCOPED_TRACE(Narrow(z.key));
        EXPECT_TRUE(keys.insert(z.key).second) << "listed twice";
        EXPECT_LE(std::fabs(z.latitude), 90.0);
        EXPECT_LE(std::fabs(z.longitude), 180.0);
        double apart = std::fabs(std::fmod(z.longitude - z.standardOffset / 4.0 + 540.0, 360.0) - 180.0);
        EXPECT_LT(apart, 35.0);
    }
}

TEST(PlaceEstimateTest, KnownZonesGiveTheirPlaceAndOthersTheirOffsetOnTheEquator) {
    const struct {
        const char16_t* key;
        std::int32_t offset;
        bool fromTable;
        double latitude, longitude;
    } cases[] = {
        {u"W. Europe Standard Time", 60, true, 52.52, 13.40},
        {u"AUS Eastern Standard Time", 600, true, -33.87, 151.21},
        {u"Pacific Standard Time", -480, true, 34.05, -118.24},
        {u"Newfoundland Standard Time", -210, true, 47.56, -52.71},
        {u"w. europe standard time", 60, false, 0.0, 15.0},  // Windows spells its keys one way
        {u"Some Future Standard Time", 330, false, 0.0, 82.5},
        {u"", -300, false, 0.0, -75.0},
        {u"Line Islands Standard Time (next)", 840, false, 0.0, -150.0},  // past +12 h: west of the date line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.key));
        const schedule::PlaceEstimate p = schedule::EstimatePlace(c.key, c.offset);
        EXPECT_EQ(p.fromTable, c.fromTable);
        EXPECT_DOUBLE_EQ(p.latitude, c.latitude);
        EXPECT_NEAR(p.longitude, c.longitude, 1e-9);
    }
    // A nonsensical bias still lands on the globe.
    for (const std::int32_t offset : {2'000'000'000, -2'000'000'000, 1440 * 7 + 1})
        EXPECT_LE(std::fabs(schedule::EstimatePlace(u"", offset).longitude), 180.0) << offset;
}

}  // namespace
