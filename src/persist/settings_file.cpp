#include "persist/settings_file.h"

#include <limits>

#include "core/app_state.h"
#include "core/brightness_clamp.h"
#include "core/event_log.h"
#include "os/files.h"
#include "os/registry.h"
#include "os/win_constants.h"
#include "persist/pause_settings.h"
#include "persist/hotkey_settings.h"
#include "persist/schedule_settings.h"

namespace persist {

namespace {

constexpr char16_t kFilter[] = u"Filter";
constexpr char16_t kSettings[] = u"Settings";

bool ReadFlag(const std::u16string& path, const char16_t* key) {
    return os::GetPrivateProfileInt(kSettings, key, 0, path) != 0;
}

void WriteFlag(const std::u16string& path, const char16_t* key, bool on) {
    os::WritePrivateProfileString(kSettings, key, on ? u"1" : u"0", path);
}

}  // namespace

std::u16string GetSettingsPath() {
    const os::FolderPathResult appData = os::SHGetFolderPath(os::CSIDL_APPDATA, os::SHGFP_TYPE_CURRENT);
    if (appData.hresult != os::S_OK || appData.path.empty()) return {};
    std::u16string folder = appData.path;
    if (folder.back() != u'\\') folder += u'\\';
    folder += u"Duskveil2\\";
    os::CreateDirectory(folder);  // an existing folder is fine
    return folder + u"settings.ini";
}

std::uint64_t ParseUnsignedDecimal(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\r' || text[i] == u'\n' ||
                               text[i] == u'\v' || text[i] == u'\f'))
        ++i;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - u'0');
        if (value > (kMax - digit) / 10) return kMax;
        value = value * 10 + digit;
    }
    return value;
}

void LoadSettings() {
    core::AppState& s = core::State();
    s.settingsPath = GetSettingsPath();
    if (s.settingsPath.empty()) return;
    const std::u16string& path = s.settingsPath;

    double warmth = os::GetPrivateProfileInt(kFilter, u"Intensity", 385, path) / 1000.0;
    double brightness = os::GetPrivateProfileInt(kFilter, u"Brightness", 1000, path) / 1000.0;
    s.launchAtStartup = ReadFlag(path, u"LaunchAtStart");
    s.allowExtremeDim = ReadFlag(path, u"AllowExtremeDim");
    s.useLegacyGamma = ReadFlag(path, u"UseLegacyGamma");
    s.legacyModeAutoSet = ReadFlag(path, u"LegacyModeAutoSet");
    s.pwmSafe.modeOn = ReadFlag(path, u"PWMSafeMode");
    s.gammaFixEpoch = ParseUnsignedDecimal(os::GetPrivateProfileString(kSettings, u"GammaFixEpoch", u"0", 512, path));

    if (warmth < 0.0) warmth = 0.0;
    if (warmth > 1.0) warmth = 1.0;
    s.filter.warmth = warmth;
    s.filter.brightness = core::ClampBrightness(brightness);
    s.filter.enabled = false;

    core::LogEvent(u"Loaded settings: intensity=%.3f brightness=%.3f extreme=%d legacy=%d pwmSafe=%d",
                   s.filter.warmth, s.filter.brightness, s.allowExtremeDim, s.useLegacyGamma, s.pwmSafe.modeOn);
    LoadScheduleSettings(path);
    LoadPauseSettings(path);
    LoadHotkeySettings(path);
}

void SaveSettings() {
    const core::AppState& s = core::State();
    if (s.settingsPath.empty()) return;
    const std::u16string& path = s.settingsPath;
    os::WritePrivateProfileString(kFilter, u"Intensity",
                                  core::Format(u"%d", static_cast<int>(s.filter.warmth * 1000.0)), path);
    os::WritePrivateProfileString(kFilter, u"Brightness",
                                  core::Format(u"%d", static_cast<int>(s.filter.brightness * 1000.0)), path);
    WriteFlag(path, u"LaunchAtStart", s.launchAtStartup);
    WriteFlag(path, u"AllowExtremeDim", s.allowExtremeDim);
    WriteFlag(path, u"UseLegacyGamma", s.useLegacyGamma);
    WriteFlag(path, u"LegacyModeAutoSet", s.legacyModeAutoSet);
    WriteFlag(path, u"PWMSafeMode", s.pwmSafe.modeOn);
    os::WritePrivateProfileString(kSettings, u"GammaFixEpoch", core::Format(u"%llu", s.gammaFixEpoch), path);
    SaveScheduleSettings(path);
    SavePauseSettings(path);
    SaveHotkeySettings(path);
    core::LogEvent(u"Saved settings");
}

}  // namespace persist
