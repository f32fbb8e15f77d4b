// GetPrivateProfileInt/String and WritePrivateProfileString over the in-memory
// files, following Windows where the program relies on it: names without regard
// to case, values trimmed of blanks (and of one pair of enclosing quotes), keys
// replaced in place, missing keys added at the end of their section, missing
// sections at the end of the file, CR LF line ends.
#include "fake_os/fake_machine.h"
#include "os/registry.h"

namespace {

using fake::detail::M;

struct Line {
    std::u16string text;
    std::u16string end;  // "\r\n", "\n" or "" for a last line without one
};

struct Profile {
    bool utf16 = false;
    std::vector<Line> lines;
};

Profile Parse(const std::vector<std::uint8_t>& bytes) {
    Profile profile;
    std::u16string text;
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        profile.utf16 = true;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
        }
    } else {
        std::string_view utf8(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
        text = fake::FromUtf8(utf8);
    }
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t newline = text.find(u'\n', start);
        const std::size_t stop = newline == std::u16string::npos ? text.size() : newline;
        Line line;
        line.text = text.substr(start, stop - start);
        if (newline != std::u16string::npos) line.end = u"\n";
        if (!line.text.empty() && line.text.back() == u'\r') {
            line.text.pop_back();
            line.end = u"\r" + line.end;
        }
        profile.lines.push_back(std::move(line));
        start = newline == std::u16string::npos ? text.size() : newline + 1;
    }
    return profile;
}

std::vector<std::uint8_t> Serialise(const Profile& profile) {
    std::u16string text;
    for (const Line& line : profile.lines) text += line.text + line.end;
    if (!profile.utf16) {
        const std::string utf8 = fake::ToUtf8(text);
        return std::vector<std::uint8_t>(utf8.begin(), utf8.end());
    }
    std::vector<std::uint8_t> bytes{0xFF, 0xFE};
    for (const char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return bytes;
}

// "[name]" gives the trimmed name.
bool SectionName(const std::u16string& text, std::u16string& name) {
    const std::u16string line = fake::detail::Trim(text);
    if (line.empty() || line.front() != u'[') return false;
    const std::size_t close = line.find(u']');
    name = fake::detail::Trim(std::u16string_view(line).substr(1, close == std::u16string::npos ? std::u16string::npos
                                                                                               : close - 1));
    return true;
}

// "key=value" gives both trimmed; a line without '=' is a key without value.
bool KeyAndValue(const std::u16string& text, std::u16string& key, std::u16string& value) {
    const std::u16string line = fake::detail::Trim(text);
    if (line.empty() || line.front() == u'[' || line.front() == u';') return false;
    const std::size_t equals = line.find(u'=');
    key = fake::detail::Trim(std::u16string_view(line).substr(0, equals));
    value = equals == std::u16string::npos ? u"" : fake::detail::Trim(std::u16string_view(line).substr(equals + 1));
    return true;
}

struct Location {
    int section = -1;       // line of the section header
    int lastContent = -1;   // last non-blank line of the section
    int key = -1;           // line of the key
    std::u16string keyName; // as the file spells it
    std::u16string value;
};

// The first section of that name and the first such key in it.
Location Find(const Profile& profile, std::u16string_view section, std::u16string_view key) {
    Location found;
    for (int i = 0; i < static_cast<int>(profile.lines.size()); ++i) {
        const std::u16string& text = profile.lines[static_cast<std::size_t>(i)].text;
        std::u16string name;
        std::u16string value;
        if (SectionName(text, name)) {
            if (found.section >= 0) break;
            if (fake::detail::SameText(name, section)) found.section = found.lastContent = i;
        } else if (found.section >= 0) {
            if (!fake::detail::Trim(text).empty()) found.lastContent = i;
            if (found.key < 0 && KeyAndValue(text, name, value) && fake::detail::SameText(name, key)) {
                found.key = i;
                found.keyName = name;
                found.value = value;
            }
        }
    }
    return found;
}

std::optional<std::u16string> Lookup(std::u16string_view section, std::u16string_view key,
                                     std::u16string_view path) {
    ++M().profileReads;
    const std::u16string pathKey = fake::detail::PathKey(path);
    if (M().refusedOpens.count(pathKey) != 0) return std::nullopt;
    const auto node = fake::detail::FindNode(path);
    if (!node || node->directory) return std::nullopt;
    Location found = Find(Parse(node->bytes), section, key);
    if (found.key < 0) return std::nullopt;
    std::u16string& text = found.value;
    if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front()) {
        text = text.substr(1, text.size() - 2);
    }
    return text;
}

}  // namespace

namespace os {

std::uint32_t GetPrivateProfileInt(std::u16string_view section, std::u16string_view key, std::int32_t defaultValue,
                                   std::u16string_view path) {
    const auto value = Lookup(section, key, path);
    if (!value || value->empty()) return static_cast<std::uint32_t>(defaultValue);
    // Windows reads an optional sign and the leading decimal digits, in 32-bit
    // arithmetic that wraps, and hands the bits back unsigned.
    std::size_t i = 0;
    bool negative = false;
    if (i < value->size() && ((*value)[i] == u'-' || (*value)[i] == u'+')) negative = (*value)[i++] == u'-';
    std::uint32_t number = 0;
    for (; i < value->size() && (*value)[i] >= u'0' && (*value)[i] <= u'9'; ++i) {
        number = number * 10u + static_cast<std::uint32_t>((*value)[i] - u'0');
    }
    return negative ? 0u - number : number;
}

std::u16string GetPrivateProfileString(std::u16string_view section, std::u16string_view key,
                                       std::u16string_view defaultValue, std::uint32_t bufferChars,
                                       std::u16string_view path) {
    if (bufferChars == 0) return u"";
    std::u16string text;
    if (const auto value = Lookup(section, key, path)) {
        text = *value;
    } else {
        // Windows drops trailing blanks of the default.
        text = defaultValue;
        while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.pop_back();
    }
    if (text.size() > bufferChars - 1) text.resize(bufferChars - 1);
    return text;
}

bool WritePrivateProfileString(std::u16string_view section, std::u16string_view key, std::u16string_view value,
                               std::u16string_view path) {
    auto& m = M();
    const std::u16string pathKey = fake::detail::PathKey(path);
    if (pathKey.empty() || m.refusedOpens.count(pathKey) != 0 || m.unwritable.count(pathKey) != 0) return false;
    auto node = fake::detail::FindNode(path);
    if (node && node->directory) return false;
    if (!node) {
        if (!fake::detail::FolderExists(fake::detail::ParentKey(pathKey))) return false;
        node = std::make_shared<fake::detail::FileNode>();
        m.files[pathKey] = node;
    }
    Profile profile = Parse(node->bytes);
    const Location found = Find(profile, section, key);
    const std::u16string entry = std::u16string(key) + u"=" + std::u16string(value);
    auto& lines = profile.lines;
    const auto terminate = [&lines](std::size_t index) {
        if (lines[index].end.empty()) lines[index].end = u"\r\n";
    };
    if (found.key >= 0) {
        lines[static_cast<std::size_t>(found.key)].text = found.keyName + u"=" + std::u16string(value);
    } else if (found.section >= 0) {
        const auto after = static_cast<std::size_t>(found.lastContent);
        terminate(after);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after) + 1, Line{entry, u"\r\n"});
    } else {
        if (!lines.empty()) terminate(lines.size() - 1);
        lines.push_back({u"[" + std::u16string(section) + u"]", u"\r\n"});
        lines.push_back({entry, u"\r\n"});
    }
    node->bytes = Serialise(profile);
    return true;
}

bool DeletePrivateProfileSection(std::u16string_view section, std::u16string_view path) {
    auto& m = M();
    const std::u16string pathKey = fake::detail::PathKey(path);
    if (pathKey.empty() || m.refusedOpens.count(pathKey) != 0 || m.unwritable.count(pathKey) != 0) return false;
    const auto node = fake::detail::FindNode(path);
    if (!node) return true;  // nothing to remove
    if (node->directory) return false;
    Profile profile = Parse(node->bytes);
    auto& lines = profile.lines;
    // Every section of that name goes, from its header up to the next header.
    bool inside = false;
    std::vector<Line> kept;
    for (Line& line : lines) {
        std::u16string name;
        if (SectionName(line.text, name)) inside = fake::detail::SameText(name, section);
        if (!inside) kept.push_back(std::move(line));
    }
    lines = std::move(kept);
    node->bytes = Serialise(profile);
    return true;
}

}  // namespace os

namespace fake {

int ProfileReads() { return M().profileReads; }

}  // namespace fake
