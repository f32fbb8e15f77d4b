#pragma once
// Crossing the port boundary: handle values and UTF-16 text.
#include <cstdint>
#include <string>
#include <string_view>

#include "os/types.h"

namespace win32 {

// A port handle carries the Windows handle's bits unchanged.
template <class PortHandle, class Native>
PortHandle FromNative(Native* handle) {
    return PortHandle{reinterpret_cast<std::uintptr_t>(handle)};
}

template <class Native, class Tag>
Native ToNative(os::Handle<Tag> handle) {
    return reinterpret_cast<Native>(handle.value);
}

// wchar_t is a UTF-16 code unit on Windows, so conversion is a unit-by-unit copy.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide text is UTF-16");

inline std::wstring ToWide(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

inline std::u16string FromWide(std::wstring_view text) {
    return std::u16string(text.begin(), text.end());
}

}  // namespace win32
