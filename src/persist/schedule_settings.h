#pragma once
// The [Schedule] section of settings.ini. Older versions ignore it; this one
// writes it only once the schedule has been switched on, so a file that never
// used it keeps the ten lines it always had. A bad value gets its default and
// one log line, never a crash.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace persist {

inline constexpr char16_t kScheduleSection[] = u"Schedule";
inline constexpr std::int32_t kMaxFadeMinutes = 120;

void LoadScheduleSettings(const std::u16string& path);
void SaveScheduleSettings(const std::u16string& path);

// "HH:MM" (or "H:MM"), 24-hour, blanks around allowed -> minutes after midnight.
std::optional<std::int32_t> ParseClockTime(std::u16string_view text);
// Minutes after midnight as "HH:MM".
std::u16string ClockText(std::int32_t minuteOfDay);
// Decimal degrees ("52.52", "-0.1278"), no exponent or comma, within +-limit.
std::optional<double> ParseDegrees(std::u16string_view text, double limit);
// Degrees as settings.ini holds them: up to six decimals, no trailing zeros.
std::u16string DegreesText(double degrees);

}  // namespace persist
