// The registry and the private-profile (INI) functions.
#include "win32/windows_api.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "os/registry.h"
#include "win32/native.h"

using win32::FromNative;
using win32::ToNative;
using win32::ToWide;

namespace {

HKEY RootKey(os::RegRoot root) {
    return root == os::RegRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

}  // namespace

namespace os {

RegOpenResult RegOpenKeyEx(RegRoot root, std::u16string_view subKey, std::uint32_t access) {
    HKEY key = nullptr;
    RegOpenResult result;
    result.status = ::RegOpenKeyExW(RootKey(root), ToWide(subKey).c_str(), 0, access, &key);
    result.key = FromNative<RegKey>(key);
    return result;
}

RegOpenResult RegCreateKeyEx(RegRoot root, std::u16string_view subKey, std::uint32_t options, std::uint32_t access) {
    HKEY key = nullptr;
    RegOpenResult result;
    result.status = ::RegCreateKeyExW(RootKey(root), ToWide(subKey).c_str(), 0, nullptr, options, access, nullptr,
                                      &key, nullptr);
    result.key = FromNative<RegKey>(key);
    return result;
}

RegQueryResult RegQueryValueEx(RegKey key, std::u16string_view valueName, std::uint32_t bufferBytes) {
    const std::wstring name = ToWide(valueName);
    RegQueryResult result;
    DWORD type = 0;
    DWORD size = bufferBytes;
    if (bufferBytes == 0) {
        result.status = ::RegQueryValueExW(ToNative<HKEY>(key), name.c_str(), nullptr, &type, nullptr, &size);
    } else {
        std::vector<std::uint8_t> buffer(bufferBytes, 0);
        result.status = ::RegQueryValueExW(ToNative<HKEY>(key), name.c_str(), nullptr, &type, buffer.data(), &size);
        if (result.status == ERROR_SUCCESS) {
            buffer.resize(std::min<std::uint32_t>(size, bufferBytes));
            result.data = std::move(buffer);
        }
    }
    result.type = type;
    result.size = size;
    return result;
}

std::int32_t RegSetValueEx(RegKey key, std::u16string_view valueName, std::uint32_t type,
                           std::span<const std::uint8_t> data) {
    return ::RegSetValueExW(ToNative<HKEY>(key), ToWide(valueName).c_str(), 0, type, data.data(),
                            static_cast<DWORD>(data.size()));
}

std::int32_t RegDeleteValue(RegKey key, std::u16string_view valueName) {
    return ::RegDeleteValueW(ToNative<HKEY>(key), ToWide(valueName).c_str());
}

std::int32_t RegCloseKey(RegKey key) {
    return ::RegCloseKey(ToNative<HKEY>(key));
}

std::uint32_t GetPrivateProfileInt(std::u16string_view section, std::u16string_view key, std::int32_t defaultValue,
                                   std::u16string_view path) {
    return ::GetPrivateProfileIntW(ToWide(section).c_str(), ToWide(key).c_str(), defaultValue, ToWide(path).c_str());
}

std::u16string GetPrivateProfileString(std::u16string_view section, std::u16string_view key,
                                       std::u16string_view defaultValue, std::uint32_t bufferChars,
                                       std::u16string_view path) {
    std::wstring buffer(bufferChars, L'\0');
    const DWORD length = ::GetPrivateProfileStringW(ToWide(section).c_str(), ToWide(key).c_str(),
                                                    ToWide(defaultValue).c_str(), buffer.data(), bufferChars,
                                                    ToWide(path).c_str());
    buffer.resize(std::min<std::size_t>(length, buffer.size()));
    return win32::FromWide(buffer);
}

bool WritePrivateProfileString(std::u16string_view section, std::u16string_view key, std::u16string_view value,
                               std::u16string_view path) {
    return ::WritePrivateProfileStringW(ToWide(section).c_str(), ToWide(key).c_str(), ToWide(value).c_str(),
                                        ToWide(path).c_str()) != FALSE;
}

bool DeletePrivateProfileSection(std::u16string_view section, std::u16string_view path) {
    return ::WritePrivateProfileStringW(ToWide(section).c_str(), nullptr, nullptr, ToWide(path).c_str()) != FALSE;
}

}  // namespace os
