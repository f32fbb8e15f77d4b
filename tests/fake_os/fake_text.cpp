// Case folding, trimming, path keys and UTF-8 for the simulated machine.
#include "fake_os/fake_machine.h"

namespace fake {
namespace detail {

std::u16string Fold(std::u16string_view text) {
    std::u16string folded(text);
    for (char16_t& c : folded) {
        const bool ascii = c >= u'A' && c <= u'Z';
        const bool latin1 = c >= 0x00C0 && c <= 0x00DE && c != 0x00D7;
        const bool greek = c >= 0x0391 && c <= 0x03A9 && c != 0x03A2;
        const bool cyrillic = c >= 0x0410 && c <= 0x042F;
        if (ascii || latin1 || greek || cyrillic) c = static_cast<char16_t>(c + 0x20);
        else if (c >= 0x0400 && c <= 0x040F) c = static_cast<char16_t>(c + 0x50);
    }
    return folded;
}

bool SameText(std::u16string_view a, std::u16string_view b) { return a.size() == b.size() && Fold(a) == Fold(b); }

std::u16string Trim(std::u16string_view text) {
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && blank(text[first])) ++first;
    while (last > first && blank(text[last - 1])) --last;
    return std::u16string(text.substr(first, last - first));
}

std::u16string PathKey(std::u16string_view path) {
    std::u16string key;
    key.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char16_t c = path[i] == u'/' ? u'\\' : path[i];
        // Windows reads "a\\b" as "a\b"; a leading "\\" (a UNC path) stays.
        if (c == u'\\' && !key.empty() && key.back() == u'\\' && i > 1) continue;
        key.push_back(c);
    }
    while (key.size() > 1 && key.back() == u'\\') key.pop_back();
    return Fold(key);
}

std::u16string ParentKey(std::u16string_view key) {
    const std::size_t slash = key.rfind(u'\\');
    if (slash == std::u16string_view::npos) return u"";
    return std::u16string(key.substr(0, slash));
}

}  // namespace detail

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::u16string FromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = [&text](std::size_t at) { return static_cast<std::uint8_t>(text[at]); };
        const std::uint8_t lead = byte(i);
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        std::uint32_t c = length == 1 ? lead : length == 2 ? (lead & 0x1Fu) : length == 3 ? (lead & 0x0Fu) : (lead & 0x07u);
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) valid = false;
            else c = (c << 6) | (byte(i + k) & 0x3Fu);
        }
        const std::uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && (c < minimum[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) valid = false;
        if (!valid) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += length;
    }
    return out;
}

}  // namespace fake
