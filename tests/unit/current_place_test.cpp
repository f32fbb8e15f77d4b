// The place the schedule works with, from what the simulated machine says of
// the user's country and time zone, and the report's line for it.
#include "schedule/current_place.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app_test_support.h"
#include "core/app_state.h"
#include "diag/support_bundle.h"
#include "fake_os/fake_diagnostics.h"
#include "fake_os/fake_os.h"
#include "machine_test.h"
#include "os/win_constants.h"

namespace {

constexpr std::int32_t kGhana = 89;
constexpr std::int32_t kIceland = 110;
constexpr std::int32_t kAntarctica = 301;

void Country(std::int32_t geoId, std::u16string_view iso, std::u16string_view latitude = u"0.000",
             std::u16string_view longitude = u"0.000") {
    fake::SetUserGeoId(geoId);
    fake::SetGeoInfo(geoId, os::GEO_ISO2, iso);
    fake::SetGeoInfo(geoId, os::GEO_LATITUDE, latitude);
    fake::SetGeoInfo(geoId, os::GEO_LONGITUDE, longitude);
}

void Greenwich() { fake::SetDynamicTimeZone(os::TIME_ZONE_ID_UNKNOWN, u"Greenwich Standard Time", 0); }

class CurrentPlaceTest : public testsupport::MachineTest {
protected:
    static std::u16string Refreshed() {
        schedule::ClockReading clock;
        schedule::RefreshPlace(clock);
        return schedule::PlaceText();
    }
};

TEST_F(CurrentPlaceTest, TheCountryAndTheZoneGiveThePlace) {
    const struct {
        const char* what;
        void (*machine)();
        const char16_t* place;
    } cases[] = {
        {"the simulated machine: Germany in its zone", [] {},
         u"52.5200, 13.4000 from the country and time zone (DE, W. Europe Standard Time)"},
        {"Ghana in the Greenwich zone",
         [] {
             Greenwich();
             Country(kGhana, u"GH");
         },
         u"5.6000, -0.1900 from the country and time zone (GH, Greenwich Standard Time)"},
        {"Iceland in the Greenwich zone",
         [] {
             Greenwich();
             Country(kIceland, u"IS");
         },
         u"64.1500, -21.9400 from the country and time zone (IS, Greenwich Standard Time)"},
        {"the Greenwich zone without a country: West Africa",
         [] {
             Greenwich();
             fake::SetUserGeoId(os::GEOID_NOT_AVAILABLE);
         },
         u"6.8200, -5.2800 from the time zone (Greenwich Standard Time)"},
        {"a country whose code cannot be read",
         [] {
             Greenwich();
             fake::SetUserGeoId(kGhana);
         },
         u"6.8200, -5.2800 from the time zone (Greenwich Standard Time)"},
        {"a code that is no ISO code",
         [] {
             Greenwich();
             Country(kGhana, u"G1");
         },
         u"6.8200, -5.2800 from the time zone (Greenwich Standard Time)"},
        {"a country the tables lack: Windows' reference point",
         [] {
             fake::SetDynamicTimeZone(os::TIME_ZONE_ID_STANDARD, u"New Zealand Standard Time", -720);
             Country(kAntarctica, u"AQ", u"-77.85", u"166.67");
         },
         u"-77.8500, 166.6700 from the country and time zone (AQ, New Zealand Standard Time)"},
        {"a country the tables lack, under Wine: the zone's place",
         [] {
             fake::SetDynamicTimeZone(os::TIME_ZONE_ID_STANDARD, u"New Zealand Standard Time", -720);
             Country(kAntarctica, u"AQ");
         },
         u"-36.8500, 174.7600 from the time zone (New Zealand Standard Time)"},
        {"no zone at all: the clock's offset", [] { fake::SetDynamicTimeZone(os::TIME_ZONE_ID_INVALID, u"", 0); },
         u"0.0000, 0.0000 from the time zone (UTC offset +00:00)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        core::ResetState();
        fake::Reset();
        c.machine();
        EXPECT_EQ(Refreshed(), c.place);
    }
}

// Windows' own point is asked for only where the tables have no place for the
// country, and nothing of the country where settings.ini names the place.
TEST_F(CurrentPlaceTest, OnlyWhatThePlaceNeedsIsAskedFor) {
    Refreshed();
    using Query = std::pair<std::int32_t, std::uint32_t>;
    EXPECT_EQ(fake::GeoInfoQueries(), (std::vector<Query>{{94, os::GEO_ISO2}}));

    fake::Reset();
    Country(kAntarctica, u"AQ");
    Refreshed();
    EXPECT_EQ(fake::GeoInfoQueries(), (std::vector<Query>{{kAntarctica, os::GEO_ISO2},
                                                          {kAntarctica, os::GEO_LATITUDE},
                                                          {kAntarctica, os::GEO_LONGITUDE}}));

    fake::Reset();
    core::State().schedule.placeSet = true;
    core::State().schedule.latitude = 48.2;
    core::State().schedule.longitude = 16.37;
    EXPECT_EQ(Refreshed(), u"48.2000, 16.3700 from settings.ini");
    EXPECT_TRUE(fake::GeoInfoQueries().empty());
    EXPECT_EQ(fake::DynamicTimeZoneQueries(), 1) << "the zone's daylight saving serves set times too";
}

// In the running program, through the support report: one line names the
// place and where it came from.
TEST_F(CurrentPlaceTest, TheReportSaysWhereThePlaceCameFrom) {
    const struct {
        const char* schedule;
        void (*machine)();
        const char16_t* line;
    } cases[] = {
        {"Mode=1\r\n", [] {}, u"Place:          52.5200, 13.4000 from the country and time zone (DE, W. Europe Standard Time)\r\n"},
        {"Mode=1\r\n", [] { fake::SetUserGeoId(os::GEOID_NOT_AVAILABLE); },
         u"Place:          52.5200, 13.4000 from the time zone (W. Europe Standard Time)\r\n"},
        {"Mode=1\r\nLatitude=48.2\r\nLongitude=16.37\r\n", [] {},
         u"Place:          48.2000, 16.3700 from settings.ini\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.schedule);
        core::ResetState();
        fake::Reset();
        c.machine();
        fake::MakeDirectory(u"C:\\Users\\tester\\AppData\\Roaming\\Duskveil2");
        fake::WriteFile(apptest::kSettingsPath, std::string("[Schedule]\r\n") + c.schedule);
        std::u16string report;
        bool ran = false;
        fake::SetIdleHook([&] {
            if (ran) return false;
            ran = true;
            report = diag::BuildSupportBundle({});
            os::DestroyWindow(core::State().mainWindow);
            return true;
        });
        EXPECT_EQ(app::RunDuskveil(fake::InstanceHandle(), u""), 0);
        EXPECT_NE(report.find(c.line), std::u16string::npos) << fake::ToUtf8(report);
        ExpectNothingLeaked();
    }
}

}  // namespace
