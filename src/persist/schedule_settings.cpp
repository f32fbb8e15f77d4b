#include "persist/schedule_settings.h"

#include "core/app_state.h"
#include "core/event_log.h"
#include "core/format.h"
#include "core/text.h"
#include "os/registry.h"

namespace persist {

namespace {

constexpr std::uint32_t kValueChars = 64;
// No key of ours holds this; it tells an absent key from an empty one.
constexpr char16_t kAbsent[] = u"\x01";

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Optional sign and digits only; saturates far beyond anything a key holds.
std::optional<std::int64_t> ParseInteger(std::u16string_view text) {
    text = core::TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char16_t c : text) {
        if (!IsDigit(c)) return std::nullopt;
        if (value < 1'000'000'000) value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

struct Value {
    bool present = false;
    bool whole = true;  // false: it filled the buffer, so Windows may have cut it
    std::u16string text;
};

// A value cut to the buffer could read as something the user never wrote
// ("90", then 61 blanks, then "5" would be 90), so one that fills it is one
// that cannot be read.
Value ReadValue(const std::u16string& path, const char16_t* key) {
    std::u16string text = os::GetPrivateProfileString(kScheduleSection, key, kAbsent, kValueChars, path);
    if (text == kAbsent) return {};
    const bool whole = text.size() + 1 < kValueChars;
    return {true, whole, std::move(text)};
}

std::optional<std::int64_t> IntegerOf(const Value& v) { return v.whole ? ParseInteger(v.text) : std::nullopt; }

// A value that filled the buffer is shown as far as it was read, and as going on.
void LogBadValue(const char16_t* key, const Value& v, std::u16string_view using_) {
    core::LogEvent(u"Schedule: settings.ini has %s=\"%s%s\", using %s", key, v.text, v.whole ? u"" : u"...", using_);
}

void ReadMode(const std::u16string& path, core::ScheduleSettings& schedule) {
    const Value v = ReadValue(path, u"Mode");
    schedule.modeInFile = v.present;
    schedule.mode = core::ScheduleMode::Off;
    if (!v.present) return;
    const std::optional<std::int64_t> n = IntegerOf(v);
    if (n && *n >= 0 && *n <= 2) {
        schedule.mode = static_cast<core::ScheduleMode>(*n);
        return;
    }
    LogBadValue(u"Mode", v, u"0 (off)");
}

std::int32_t ReadClockTime(const std::u16string& path, const char16_t* key, std::int32_t fallback) {
    const Value v = ReadValue(path, key);
    if (!v.present) return fallback;
    if (const std::optional<std::int32_t> minute = v.whole ? ParseClockTime(v.text) : std::nullopt) return *minute;
    LogBadValue(key, v, ClockText(fallback));
    return fallback;
}

std::int32_t ReadFadeMinutes(const std::u16string& path, std::int32_t fallback) {
    const Value v = ReadValue(path, u"FadeMinutes");
    if (!v.present) return fallback;
    const std::optional<std::int64_t> n = IntegerOf(v);
    if (!n) {
        LogBadValue(u"FadeMinutes", v, core::Format(u"%d", fallback));
        return fallback;
    }
    if (*n < 0 || *n > kMaxFadeMinutes) {
        const std::int32_t limited = *n < 0 ? 0 : kMaxFadeMinutes;
        LogBadValue(u"FadeMinutes", v, core::Format(u"%d", limited));
        return limited;
    }
    return static_cast<std::int32_t>(*n);
}

// Both or neither: half a place is no place.
void ReadPlace(const std::u16string& path, core::ScheduleSettings& schedule) {
    const Value lat = ReadValue(path, u"Latitude");
    const Value lon = ReadValue(path, u"Longitude");
    schedule.placeSet = false;
    if (!lat.present && !lon.present) return;
    constexpr char16_t kEstimate[] = u"the time zone's place";
    const std::optional<double> latitude = lat.present && lat.whole ? ParseDegrees(lat.text, 90.0) : std::nullopt;
    const std::optional<double> longitude = lon.present && lon.whole ? ParseDegrees(lon.text, 180.0) : std::nullopt;
    if (lat.present && !latitude) LogBadValue(u"Latitude", lat, kEstimate);
    if (lon.present && !longitude) LogBadValue(u"Longitude", lon, kEstimate);
    if (latitude && longitude) {
        schedule.placeSet = true;
        schedule.latitude = *latitude;
        schedule.longitude = *longitude;
        return;
    }
    if (latitude && !lon.present)
        core::LogEvent(u"Schedule: settings.ini has Latitude without Longitude, using %s", kEstimate);
    if (longitude && !lat.present)
        core::LogEvent(u"Schedule: settings.ini has Longitude without Latitude, using %s", kEstimate);
}

}  // namespace

std::optional<std::int32_t> ParseClockTime(std::u16string_view text) {
    text = core::TrimBlanks(text);
    const std::size_t colon = text.find(u':');
    if (colon == std::u16string_view::npos || colon == 0 || colon > 2 || text.size() != colon + 3) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != colon && !IsDigit(text[i])) return std::nullopt;
    const std::int32_t hours = colon == 1 ? text[0] - u'0' : (text[0] - u'0') * 10 + (text[1] - u'0');
    const std::int32_t minutes = (text[colon + 1] - u'0') * 10 + (text[colon + 2] - u'0');
    if (hours > 23 || minutes > 59) return std::nullopt;
    return hours * 60 + minutes;
}

std::u16string ClockText(std::int32_t minuteOfDay) {
    const std::int32_t m = ((minuteOfDay % 1440) + 1440) % 1440;
    return core::Format(u"%02d:%02d", m / 60, m % 60);
}

std::optional<double> ParseDegrees(std::u16string_view text, double limit) {
    text = core::TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    // Digits as one whole number over a power of ten: both exact, so the
    // quotient is the double nearest to what was written.
    std::uint64_t mantissa = 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    for (char16_t c : text) {
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (!IsDigit(c) || ++digits > 15) return std::nullopt;
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - u'0');
        if (point) ++decimals;
    }
    if (digits == 0) return std::nullopt;
    double power = 1.0;
    for (int i = 0; i < decimals; ++i) power *= 10.0;
    const double value = static_cast<double>(mantissa) / power;
    if (value > limit) return std::nullopt;
    return negative ? -value : value;
}

std::u16string DegreesText(double degrees) {
    std::u16string text = core::Format(u"%.6f", degrees);
    while (!text.empty() && text.back() == u'0') text.pop_back();
    if (!text.empty() && text.back() == u'.') text.pop_back();
    return text == u"-0" ? std::u16string(u"0") : text;
}

void LoadScheduleSettings(const std::u16string& path) {
    core::ScheduleSettings& schedule = core::State().schedule;
    schedule = core::ScheduleSettings{};
    ReadMode(path, schedule);
    ReadPlace(path, schedule);
    schedule.nightStart = ReadClockTime(path, u"NightStart", schedule.nightStart);
    schedule.nightEnd = ReadClockTime(path, u"NightEnd", schedule.nightEnd);
    schedule.fadeMinutes = ReadFadeMinutes(path, schedule.fadeMinutes);
}

void SaveScheduleSettings(const std::u16string& path) {
    core::ScheduleSettings& schedule = core::State().schedule;
    if (schedule.mode == core::ScheduleMode::Off && !schedule.modeInFile) return;
    if (os::WritePrivateProfileString(kScheduleSection, u"Mode", core::Format(u"%d", static_cast<int>(schedule.mode)),
                                      path))
        schedule.modeInFile = true;
    // An estimated place is not written: it would pin the estimate of today's
    // time zone. A bad value in the file stays for the user to mend.
    if (schedule.placeSet) {
        os::WritePrivateProfileString(kScheduleSection, u"Latitude", DegreesText(schedule.latitude), path);
        os::WritePrivateProfileString(kScheduleSection, u"Longitude", DegreesText(schedule.longitude), path);
    }
    os::WritePrivateProfileString(kScheduleSection, u"NightStart", ClockText(schedule.nightStart), path);
    os::WritePrivateProfileString(kScheduleSection, u"NightEnd", ClockText(schedule.nightEnd), path);
    os::WritePrivateProfileString(kScheduleSection, u"FadeMinutes", core::Format(u"%d", schedule.fadeMinutes), path);
}

}  // namespace persist
