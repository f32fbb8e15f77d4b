// The user's country or region.
#include "fake_os/fake_diagnostics.h"
#include "fake_os/fake_machine.h"
#include "os/geo.h"

namespace {

fake::detail::DiagnosticsState& D() { return fake::detail::M().diagnostics; }

}  // namespace

namespace os {

std::int32_t GetUserGeoID(std::uint32_t geoClass) {
    return geoClass == GEOCLASS_NATION ? D().userGeoId : GEOID_NOT_AVAILABLE;
}

int GetGeoInfo(std::int32_t geoId, std::uint32_t geoType, std::u16string& text, int bufferChars) {
    D().geoQueries.emplace_back(geoId, geoType);
    const auto found = D().geoInfo.find({geoId, geoType});
    if (found == D().geoInfo.end() || bufferChars < 0) return 0;
    const int needed = static_cast<int>(found->second.size()) + 1;
    // A buffer of 0 asks for the size; a short one fails (ERROR_INSUFFICIENT_BUFFER).
    if (bufferChars == 0) return needed;
    if (needed > bufferChars) return 0;
    text = found->second;
    return needed;
}

}  // namespace os

namespace fake {

void SetUserGeoId(std::int32_t geoId) { D().userGeoId = geoId; }
void SetGeoInfo(std::int32_t geoId, std::uint32_t geoType, std::u16string_view text) {
    D().geoInfo[{geoId, geoType}] = std::u16string(text);
}
void ForgetGeoInfo(std::int32_t geoId, std::uint32_t geoType) { D().geoInfo.erase({geoId, geoType}); }
const std::vector<std::pair<std::int32_t, std::uint32_t>>& GeoInfoQueries() { return D().geoQueries; }

}  // namespace fake
