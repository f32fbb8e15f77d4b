#pragma once
// The registry and the private-profile (INI) functions.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "os/types.h"

namespace os {

enum class RegRoot : std::uint8_t { LocalMachine, CurrentUser };

struct RegOpenResult {
    std::int32_t status = 0;  // Win32 error code
    RegKey key;
};
RegOpenResult RegOpenKeyEx(RegRoot root, std::u16string_view subKey, std::uint32_t access);
RegOpenResult RegCreateKeyEx(RegRoot root, std::u16string_view subKey, std::uint32_t options, std::uint32_t access);

struct RegQueryResult {
    std::int32_t status = 0;        // ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ERROR_MORE_DATA, ...
    std::uint32_t type = 0;         // the stored type, when known
    std::uint32_t size = 0;         // the byte count RegQueryValueExW reports
    std::vector<std::uint8_t> data; // the bytes written into the buffer (size of them on success)
};
// RegQueryValueExW. bufferBytes 0 passes no data buffer, which asks only whether
// the value exists and what it is.
RegQueryResult RegQueryValueEx(RegKey key, std::u16string_view valueName, std::uint32_t bufferBytes);
std::int32_t RegSetValueEx(RegKey key, std::u16string_view valueName, std::uint32_t type,
                           std::span<const std::uint8_t> data);
std::int32_t RegDeleteValue(RegKey key, std::u16string_view valueName);
std::int32_t RegCloseKey(RegKey key);

std::uint32_t GetPrivateProfileInt(std::u16string_view section, std::u16string_view key, std::int32_t defaultValue,
                                   std::u16string_view path);
// The text read into a buffer of bufferChars characters (cut as Windows cuts it).
std::u16string GetPrivateProfileString(std::u16string_view section, std::u16string_view key,
                                       std::u16string_view defaultValue, std::uint32_t bufferChars,
                                       std::u16string_view path);
bool WritePrivateProfileString(std::u16string_view section, std::u16string_view key, std::u16string_view value,
                               std::u16string_view path);
// WritePrivateProfileString(section, NULL, NULL, path): the section and all its keys go.
bool DeletePrivateProfileSection(std::u16string_view section, std::u16string_view path);

}  // namespace os
