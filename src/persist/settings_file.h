#pragma once
// settings.ini in the program's folder under the roaming application data.
#include <cstdint>
#include <string>
#include <string_view>

namespace persist {

// Full path of settings.ini, creating the folder on the way; empty when the
// application-data folder is unknown.
std::u16string GetSettingsPath();
void LoadSettings();
void SaveSettings();

// Leading blanks skipped, decimal digits up to the first other character, no
// digits give 0; saturates instead of wrapping.
std::uint64_t ParseUnsignedDecimal(std::u16string_view text);

}  // namespace persist
