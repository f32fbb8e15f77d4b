#pragma once
// UTF-16 <-> UTF-8 and the case-insensitive comparison Windows paths need.
#include <string>
#include <string_view>

namespace core {

// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
// Invalid or cut-off sequences become U+FFFD, one per maximal bad subpart.
std::u16string Utf8ToUtf16(std::string_view bytes);
// Narrow ASCII text (format strings, export names) widened code unit by code unit.
std::u16string Widen(std::string_view ascii);

// Whole-string comparison that folds letters the way file-system paths are
// compared on Windows (ASCII and Latin-1 letters, Greek and Cyrillic basic ranges).
bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b);

// Without the spaces and tabs at either end (settings.ini values, lists of names).
std::u16string_view TrimBlanks(std::u16string_view text);

}  // namespace core
