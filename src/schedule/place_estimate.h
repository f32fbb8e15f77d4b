#pragma once
// Where the user probably is, when settings.ini names no place, from what
// Windows knows without any location service: the user's country or region
// (its ISO code) and the time zone. In order:
//   - a place of the country inside the zone, from the tables (place_tables.cpp);
//   - for a country the tables lack, Windows' own reference point for it, when
//     Windows gives one (Wine answers 0, 0) and it fits the zone's offset;
//   - the zone's own place, when the country is unknown or lies elsewhere;
//   - for a key the table lacks, the zone's standard UTC offset as a longitude
//     (15 degrees an hour) on the equator.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/app_state.h"

namespace schedule {

struct ZonePlace {
    std::u16string_view key;       // TimeZoneKeyName, as in the registry
    std::int16_t standardOffset;   // minutes east of UTC, without daylight saving
    std::u16string_view country;   // where the place lies
    double latitude;
    double longitude;
};
struct CountryPlace {
    std::u16string_view country;   // ISO 3166 code, as GetGeoInfo(GEO_ISO2) gives it
    std::u16string_view zoneKey;
    double latitude;
    double longitude;
};
std::span<const ZonePlace> ZonePlaces();
std::span<const CountryPlace> CountryPlaces();

// Exact key comparison; Windows spells its keys one way.
std::optional<ZonePlace> PlaceForZone(std::u16string_view key);
// The tables hold a place in the country, in some zone.
bool CountryListed(std::u16string_view country);

struct GeoPoint {
    double latitude = 0.0;
    double longitude = 0.0;
};
struct PlaceClues {
    std::u16string_view zoneKey;            // empty: unknown
    std::int32_t standardOffsetMinutes = 0; // local standard time minus UTC
    std::u16string_view country;            // empty: unknown
    std::optional<GeoPoint> windowsPoint;   // Windows' reference point of the country, read only when not listed
};
struct PlaceEstimate {
    core::PlaceSource source = core::PlaceSource::UtcOffset;
    double latitude = 0.0;
    double longitude = 0.0;
};
PlaceEstimate EstimatePlace(const PlaceClues& clues);

}  // namespace schedule
