#pragma once
// The user's country or region as Windows keeps it (Settings > Time & language >
// Region), read without any location service.
#include <cstdint>
#include <string>

namespace os {

// GetUserGeoID: the GEOID of the class (GEOCLASS_NATION), or GEOID_NOT_AVAILABLE.
std::int32_t GetUserGeoID(std::uint32_t geoClass);

// GetGeoInfoW(geoId, geoType, buffer, bufferChars, 0): its result (characters
// written with the terminator, 0 on failure) and the text in the buffer.
int GetGeoInfo(std::int32_t geoId, std::uint32_t geoType, std::u16string& text, int bufferChars);

}  // namespace os
