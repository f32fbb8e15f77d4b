#include "schedule/place_estimate.h"

#include <cmath>

namespace schedule {

namespace {

// A zone's clock and the sun agree to within this many degrees of longitude
// (2 h 20 min) everywhere people live; a reference point further off belongs to
// another part of the world than the clock says.
constexpr double kFurthestFromMeridian = 35.0;

double DegreesFromMeridian(double longitude, std::int32_t standardOffsetMinutes) {
    double apart = std::fmod(longitude - standardOffsetMinutes / 4.0, 360.0);
    if (apart < 0.0) apart += 360.0;
    return apart > 180.0 ? 360.0 - apart : apart;
}

bool Usable(const GeoPoint& p, std::int32_t standardOffsetMinutes) {
    if (p.latitude == 0.0 && p.longitude == 0.0) return false;
    return std::fabs(p.latitude) <= 90.0 && std::fabs(p.longitude) <= 180.0 &&
           DegreesFromMeridian(p.longitude, standardOffsetMinutes) <= kFurthestFromMeridian;
}

const ZonePlace* FindZone(std::u16string_view key) {
    for (const ZonePlace& place : ZonePlaces())
        if (place.key == key) return &place;
    return nullptr;
}

}  // namespace

std::optional<ZonePlace> PlaceForZone(std::u16string_view key) {
    const ZonePlace* place = FindZone(key);
    return place ? std::optional<ZonePlace>(*place) : std::nullopt;
}

bool CountryListed(std::u16string_view country) {
    if (country.empty()) return false;
    for (const CountryPlace& place : CountryPlaces())
        if (place.country == country) return true;
    for (const ZonePlace& place : ZonePlaces())
        if (place.country == country) return true;
    return false;
}

PlaceEstimate EstimatePlace(const PlaceClues& clues) {
    using core::PlaceSource;
    const ZonePlace* zone = clues.zoneKey.empty() ? nullptr : FindZone(clues.zoneKey);
    if (!clues.country.empty()) {
        for (const CountryPlace& place : CountryPlaces())
            if (place.country == clues.country && place.zoneKey == clues.zoneKey)
                return {PlaceSource::Country, place.latitude, place.longitude};
        if (zone && zone->country == clues.country) return {PlaceSource::Country, zone->latitude, zone->longitude};
        if (clues.windowsPoint && !CountryListed(clues.country) && Usable(*clues.windowsPoint, clues.standardOffsetMinutes))
            return {PlaceSource::Country, clues.windowsPoint->latitude, clues.windowsPoint->longitude};
    }
    if (zone) return {PlaceSource::TimeZone, zone->latitude, zone->longitude};
    // An hour of offset is fifteen degrees; offsets past +12 h lie west of the date line.
    double longitude = std::fmod(clues.standardOffsetMinutes / 4.0 + 180.0, 360.0);
    if (longitude < 0.0) longitude += 360.0;
    return {PlaceSource::UtcOffset, 0.0, longitude - 180.0};
}

}  // namespace schedule
