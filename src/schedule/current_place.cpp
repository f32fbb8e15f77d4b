#include "schedule/current_place.h"

#include <optional>

#include "core/app_state.h"
#include "core/format.h"
#include "os/geo.h"
#include "os/sysinfo.h"
#include "os/win_constants.h"
#include "persist/schedule_settings.h"
#include "schedule/place_estimate.h"

namespace schedule {

namespace {

// An ISO code is two letters, the degrees a few characters; room to spare.
constexpr int kGeoTextChars = 32;
constexpr std::int64_t kLargestOffset = 24 * 60;

struct Country {
    std::int32_t geoId = os::GEOID_NOT_AVAILABLE;
    std::u16string iso;  // empty: unknown
};

Country ReadCountry() {
    Country country;
    country.geoId = os::GetUserGeoID(os::GEOCLASS_NATION);
    if (country.geoId == os::GEOID_NOT_AVAILABLE) return country;
    std::u16string iso;
    if (os::GetGeoInfo(country.geoId, os::GEO_ISO2, iso, kGeoTextChars) <= 0) return country;
    const auto letter = [](char16_t c) { return c >= u'A' && c <= u'Z'; };
    if (iso.size() == 2 && letter(iso[0]) && letter(iso[1])) country.iso = iso;
    return country;
}

std::optional<double> ReadDegrees(std::int32_t geoId, std::uint32_t geoType, double limit) {
    std::u16string text;
    if (os::GetGeoInfo(geoId, geoType, text, kGeoTextChars) <= 0) return std::nullopt;
    return persist::ParseDegrees(text, limit);
}

std::optional<GeoPoint> ReadWindowsPoint(std::int32_t geoId) {
    const std::optional<double> latitude = ReadDegrees(geoId, os::GEO_LATITUDE, 90.0);
    const std::optional<double> longitude = latitude ? ReadDegrees(geoId, os::GEO_LONGITUDE, 180.0) : std::nullopt;
    if (!longitude) return std::nullopt;
    return GeoPoint{*latitude, *longitude};
}

// Local standard time minus UTC; a bias no zone has is taken as none.
std::int32_t StandardOffsetOf(const os::DynamicTimeZoneInfo& zone) {
    const std::int64_t offset = -(static_cast<std::int64_t>(zone.bias) + zone.standardBias);
    return offset < -kLargestOffset || offset > kLargestOffset ? 0 : static_cast<std::int32_t>(offset);
}

std::u16string UtcOffsetText(std::int32_t offsetMinutes) {
    const bool west = offsetMinutes < 0;
    const std::int32_t size = west ? -offsetMinutes : offsetMinutes;
    return core::Format(u"UTC offset %s%02d:%02d", west ? u"-" : u"+", size / 60, size % 60);
}

}  // namespace

void RefreshPlace(ClockReading& clock) {
    core::AppState& s = core::State();
    core::ScheduleState& st = s.scheduleState;
    st.placeKnown = true;
    st.clockOffsetMinutes = clock.offsetMinutes;
    // Set times follow the zone's daylight saving too, so the zone is read whatever the place.
    os::DynamicTimeZoneInfo zone;
    st.zoneKnown = os::GetDynamicTimeZoneInformation(zone) != os::TIME_ZONE_ID_INVALID;
    st.zone = st.zoneKnown ? zone : os::DynamicTimeZoneInfo{};
    clock.zone = CurrentZoneRule();
    // Without the zone, the clock's own offset is the best guess of its standard one.
    st.zoneOffsetMinutes = st.zoneKnown ? StandardOffsetOf(st.zone) : clock.offsetMinutes;
    st.country.clear();
    if (s.schedule.placeSet) {
        st.placeSource = core::PlaceSource::Settings;
        st.latitude = s.schedule.latitude;
        st.longitude = s.schedule.longitude;
        return;
    }
    const Country country = ReadCountry();
    st.country = country.iso;
    PlaceClues clues{st.zone.keyName, st.zoneOffsetMinutes, st.country, std::nullopt};
    // Wine answers 0, 0 for every country; Windows' own point is asked for only where the tables have none.
    if (!st.country.empty() && !CountryListed(st.country)) clues.windowsPoint = ReadWindowsPoint(country.geoId);
    const PlaceEstimate place = EstimatePlace(clues);
    st.placeSource = place.source;
    st.latitude = place.latitude;
    st.longitude = place.longitude;
}

ZoneRule CurrentZoneRule() {
    const core::ScheduleState& st = core::State().scheduleState;
    return st.zoneKnown ? RuleOf(st.zone) : ZoneRule{};
}

std::u16string PlaceText() {
    const core::ScheduleState& st = core::State().scheduleState;
    const std::u16string point = core::Format(u"%.4f, %.4f", st.latitude, st.longitude);
    const std::u16string zone = st.zone.keyName.empty() ? UtcOffsetText(st.zoneOffsetMinutes) : st.zone.keyName;
    switch (st.placeSource) {
        case core::PlaceSource::Settings: return point + u" from settings.ini";
        case core::PlaceSource::Country:
            return point + u" from the country and time zone (" + st.country + u", " + zone + u")";
        case core::PlaceSource::TimeZone: return point + u" from the time zone (" + zone + u")";
        case core::PlaceSource::UtcOffset: break;
    }
    // A zone the table lacks gave only its offset.
    return point + u" from the time zone (" + UtcOffsetText(st.zoneOffsetMinutes) + u")";
}

}  // namespace schedule
