#include "core/registry_access.h"

#include "os/win_constants.h"

namespace core {

ScopedRegKey OpenKey(os::RegRoot root, std::u16string_view subKey, std::uint32_t access) {
    const os::RegOpenResult r = os::RegOpenKeyEx(root, subKey, access);
    if (r.status != os::ERROR_SUCCESS || !r.key) return ScopedRegKey{};
    return ScopedRegKey{r.key};
}

std::u16string TextFromRegistryBytes(const os::RegQueryResult& result) {
    std::size_t bytes = result.size < result.data.size() ? result.size : result.data.size();
    std::u16string text;
    text.reserve(bytes / 2);
    for (std::size_t i = 0; i + 1 < bytes; i += 2) {
        const auto c = static_cast<char16_t>(result.data[i] | (result.data[i + 1] << 8));
        if (c == u'\0') break;
        text.push_back(c);
    }
    return text;
}

std::optional<std::u16string> QueryString(os::RegKey key, std::u16string_view name, std::uint32_t bufferBytes) {
    const os::RegQueryResult r = os::RegQueryValueEx(key, name, bufferBytes);
    if (r.status != os::ERROR_SUCCESS || r.type != os::REG_SZ) return std::nullopt;
    return TextFromRegistryBytes(r);
}

std::optional<std::uint32_t> QueryDword(os::RegKey key, std::u16string_view name) {
    const os::RegQueryResult r = os::RegQueryValueEx(key, name, 4);
    if (r.status != os::ERROR_SUCCESS || r.type != os::REG_DWORD || r.size != 4 || r.data.size() < 4) return std::nullopt;
    return static_cast<std::uint32_t>(r.data[0]) | (static_cast<std::uint32_t>(r.data[1]) << 8) |
           (static_cast<std::uint32_t>(r.data[2]) << 16) | (static_cast<std::uint32_t>(r.data[3]) << 24);
}

}  // namespace core
