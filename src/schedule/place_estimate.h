#pragma once
// Where the user probably is, when settings.ini names no place: one
// representative place for each time zone Windows ships, found by the zone's
// registry key name; for a key the table lacks, the zone's standard UTC offset
// as a longitude (15 degrees an hour) on the equator. Good to a few minutes of
// sunset in most of a zone, with no network and no location service.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace schedule {

struct ZonePlace {
    std::u16string_view key;         // TimeZoneKeyName, as in the registry
    std::int16_t standardOffset;     // minutes east of UTC, without daylight saving
    double latitude;
    double longitude;
};

std::span<const ZonePlace> ZonePlaces();
// Exact key comparison; Windows spells its keys one way.
std::optional<ZonePlace> PlaceForZone(std::u16string_view key);

struct PlaceEstimate {
    bool fromTable = false;
    double latitude = 0.0;
    double longitude = 0.0;
};
// standardOffsetMinutes: local standard time minus UTC.
PlaceEstimate EstimatePlace(std::u16string_view zoneKey, std::int32_t standardOffsetMinutes);

}  // namespace schedule
