// The user's country or region.
#include "win32/windows_api.h"

#include <cwchar>

#include "os/geo.h"
#include "win32/native.h"

namespace os {

std::int32_t GetUserGeoID(std::uint32_t geoClass) { return ::GetUserGeoID(static_cast<GEOCLASS>(geoClass)); }

int GetGeoInfo(std::int32_t geoId, std::uint32_t geoType, std::u16string& text, int bufferChars) {
    if (bufferChars <= 0) return 0;
    std::wstring buffer(static_cast<std::size_t>(bufferChars), L'\0');
    const int result = ::GetGeoInfoW(geoId, static_cast<GEOTYPE>(geoType), buffer.data(), bufferChars, 0);
    text = win32::FromWide(std::wstring_view(buffer.data(), ::wcsnlen(buffer.data(), buffer.size())));
    return result;
}

}  // namespace os
