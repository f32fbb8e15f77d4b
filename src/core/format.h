#pragma once
// The one printf-style formatter of the core. It knows exactly the conversions
// the program's texts use: %d %i %u %s %f with flags '0' and '-', a width, a
// precision (both capped at 512) and the length modifiers l, ll and z, plus %%.
// %s takes a wide string.
// An argument that does not fit its conversion is printed as "?" rather than
// reinterpreted, so a wrong call shows up in the text instead of corrupting it.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace core {

struct FormatArg {
    enum class Kind : std::uint8_t { Signed, Unsigned, Double, Text };
    Kind kind;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0.0;
    std::u16string_view s;

    template <class T>
        requires std::is_integral_v<T> && (!std::is_same_v<T, bool>) && (!std::is_same_v<T, char16_t>)
    FormatArg(T v) {  // NOLINT(google-explicit-constructor)
        if constexpr (std::is_signed_v<T>) {
            kind = Kind::Signed;
            i = v;
        } else {
            kind = Kind::Unsigned;
            u = v;
        }
    }
    FormatArg(bool v) : kind(Kind::Signed), i(v ? 1 : 0) {}  // NOLINT
    FormatArg(double v) : kind(Kind::Double), d(v) {}        // NOLINT
    FormatArg(std::u16string_view v) : kind(Kind::Text), s(v) {}  // NOLINT
    FormatArg(const std::u16string& v) : kind(Kind::Text), s(v) {}  // NOLINT
    FormatArg(const char16_t* v) : kind(Kind::Text), s(v ? std::u16string_view(v) : std::u16string_view(u"(null)")) {}  // NOLINT
};

std::u16string FormatArgs(std::u16string_view format, std::span<const FormatArg> args);

template <class... Args>
std::u16string Format(std::u16string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatArgs(format, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatArgs(format, list);
    }
}

}  // namespace core
