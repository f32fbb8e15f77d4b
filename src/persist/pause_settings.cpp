#include "persist/pause_settings.h"

#include "core/app_state.h"
#include "core/event_log.h"
#include "core/text.h"
#include "os/registry.h"

namespace persist {

namespace {

// Room for hundreds of names; a longer value is cut by Windows, and its last,
// cut-off name is dropped rather than listed wrong.
constexpr std::uint32_t kAppsChars = 32768;
constexpr std::uint32_t kFlagChars = 64;
// No key of ours holds this; it tells an absent key from an empty one.
constexpr char16_t kAbsent[] = u"\x01";

}  // namespace

std::vector<std::u16string> ParseProgramList(std::u16string_view text) {
    std::vector<std::u16string> apps;
    while (!text.empty()) {
        const std::size_t cut = text.find(u';');
        const std::u16string_view name = core::TrimBlanks(text.substr(0, cut));
        text = cut == std::u16string_view::npos ? std::u16string_view() : text.substr(cut + 1);
        if (name.empty()) continue;
        bool listed = false;
        for (const std::u16string& app : apps) listed = listed || core::EqualsIgnoreCase(app, name);
        if (!listed) apps.emplace_back(name);
    }
    return apps;
}

std::u16string ProgramListText(const std::vector<std::u16string>& apps) {
    std::u16string text;
    for (const std::u16string& app : apps) {
        if (!text.empty()) text += u';';
        text += app;
    }
    return text;
}

void LoadPauseSettings(const std::u16string& path) {
    core::PauseSettings& pause = core::State().pauseSettings;
    pause = core::PauseSettings{};
    const std::u16string flag = os::GetPrivateProfileString(kPauseSection, u"FullScreen", kAbsent, kFlagChars, path);
    std::u16string apps = os::GetPrivateProfileString(kPauseSection, u"Apps", kAbsent, kAppsChars, path);
    pause.inFile = flag != kAbsent || apps != kAbsent;
    if (flag != kAbsent) {
        const std::u16string_view value = core::TrimBlanks(flag);
        pause.fullScreen = value == u"1";
        if (value != u"0" && value != u"1")
            core::LogEvent(u"Pause: settings.ini has FullScreen=\"%s\", using 0 (off)", flag);
    }
    if (apps == kAbsent) return;
    if (apps.size() == kAppsChars - 1) {
        const std::size_t last = apps.rfind(u';');
        apps.resize(last == std::u16string::npos ? 0 : last);
        core::LogEvent(u"Pause: settings.ini has a longer Apps list than %d characters, its last name dropped",
                       static_cast<int>(kAppsChars - 1));
    }
    pause.apps = ParseProgramList(apps);
}

void SavePauseSettings(const std::u16string& path) {
    core::PauseSettings& pause = core::State().pauseSettings;
    if (!pause.inFile && !pause.fullScreen && pause.apps.empty()) return;
    const bool flagWritten =
        os::WritePrivateProfileString(kPauseSection, u"FullScreen", pause.fullScreen ? u"1" : u"0", path);
    const bool appsWritten = os::WritePrivateProfileString(kPauseSection, u"Apps", ProgramListText(pause.apps), path);
    if (flagWritten && appsWritten) pause.inFile = true;
}

}  // namespace persist
