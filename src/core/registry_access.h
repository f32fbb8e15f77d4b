#pragma once
// Core-side helpers over the registry port: a key that closes itself, and the
// conversion of a queried value into text or a number.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "os/registry.h"

namespace core {

class ScopedRegKey {
public:
    ScopedRegKey() = default;
    explicit ScopedRegKey(os::RegKey key) : key_(key) {}
    ScopedRegKey(const ScopedRegKey&) = delete;
    ScopedRegKey& operator=(const ScopedRegKey&) = delete;
    ~ScopedRegKey() {
        if (key_) os::RegCloseKey(key_);
    }
    os::RegKey get() const { return key_; }
    explicit operator bool() const { return static_cast<bool>(key_); }

private:
    os::RegKey key_;
};

// Opens root\subKey; an empty holder when the open fails.
ScopedRegKey OpenKey(os::RegRoot root, std::u16string_view subKey, std::uint32_t access);

// The text of a successful string query, up to its first zero character. The
// data need not be terminated: the buffer ends where the reported size ends.
std::u16string TextFromRegistryBytes(const os::RegQueryResult& result);

// A REG_SZ value read with a buffer of bufferBytes; nullopt when missing, of
// another type or too long.
std::optional<std::u16string> QueryString(os::RegKey key, std::u16string_view name, std::uint32_t bufferBytes);

// A REG_DWORD value; nullopt when missing or of another type or size.
std::optional<std::uint32_t> QueryDword(os::RegKey key, std::u16string_view name);

}  // namespace core
