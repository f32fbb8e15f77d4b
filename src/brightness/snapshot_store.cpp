#include "brightness/snapshot_store.h"

#include "core/app_state.h"
#include "core/format.h"
#include "os/registry.h"
#include "persist/settings_file.h"

namespace brightness {

namespace {

// More entries than displays anyone has; a damaged count is not looped over.
constexpr std::uint32_t kMostEntries = 64;
constexpr std::uint32_t kNameChars = 1024;
constexpr std::uint32_t kNumberChars = 32;

// The value as stored, or nothing when it fills the buffer: Windows cuts a
// longer one to fit, and "0000…075" cut short reads as 0 %.
std::u16string ReadWhole(std::u16string_view key, std::uint32_t chars, const std::u16string& path, bool& cut) {
    std::u16string text = os::GetPrivateProfileString(kSnapshotSection, key, u"", chars, path);
    if (text.size() + 1 >= chars) {
        cut = true;
        return {};
    }
    return text;
}

bool AllDigits(std::u16string_view text) {
    if (text.empty()) return false;
    for (const char16_t c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The percentage first, the name second, the count last: an entry without its
// name, or beyond the count, is one whose write was cut short.
void WriteEntry(const std::u16string& path, std::uint32_t index, std::u16string_view name, std::uint32_t percent) {
    os::WritePrivateProfileString(kSnapshotSection, core::Format(u"Percent%u", index), core::Format(u"%u", percent),
                                  path);
    os::WritePrivateProfileString(kSnapshotSection, core::Format(u"Name%u", index), name, path);
    os::WritePrivateProfileString(kSnapshotSection, u"Count", core::Format(u"%u", index + 1), path);
}

}  // namespace

void LoadSnapshots() {
    core::AppState& s = core::State();
    if (s.settingsPath.empty()) return;
    const std::u16string& path = s.settingsPath;
    const std::uint32_t count = os::GetPrivateProfileInt(kSnapshotSection, u"Count", 0, path);
    bool cut = false;
    const std::u16string countText = ReadWhole(u"Count", kNumberChars, path, cut);
    bool damaged = cut || (!countText.empty() && (!AllDigits(countText) || count > kMostEntries));
    const std::uint32_t entries = count > kMostEntries ? kMostEntries : count;
    for (std::uint32_t i = 0; i < entries; ++i) {
        bool entryCut = false;
        const std::u16string name = ReadWhole(core::Format(u"Name%u", i), kNameChars, path, entryCut);
        const std::u16string percent = ReadWhole(core::Format(u"Percent%u", i), kNumberChars, path, entryCut);
        // Without a readable percentage the entry tells nothing safe to restore.
        if (entryCut || name.empty() || !AllDigits(percent)) {
            damaged = true;
            continue;
        }
        const std::uint64_t value = persist::ParseUnsignedDecimal(percent);
        if (!s.pwmSafe.snapshots.emplace(name, static_cast<std::uint32_t>(value > 100 ? 100 : value)).second)
            damaged = true;
    }
    if (damaged) RewriteSavedSnapshots();
}

void AppendSnapshot(std::u16string_view name, std::uint32_t percent) {
    const core::AppState& s = core::State();
    if (s.settingsPath.empty()) return;
    std::uint32_t index = os::GetPrivateProfileInt(kSnapshotSection, u"Count", 0, s.settingsPath);
    if (index >= kMostEntries) index = kMostEntries - 1;  // keeps the newest where a load still finds it
    WriteEntry(s.settingsPath, index, name, percent);
}

void ForgetSavedSnapshots() {
    const core::AppState& s = core::State();
    if (s.settingsPath.empty()) return;
    os::DeletePrivateProfileSection(kSnapshotSection, s.settingsPath);
}

void RewriteSavedSnapshots() {
    const core::AppState& s = core::State();
    ForgetSavedSnapshots();
    if (s.settingsPath.empty()) return;
    std::uint32_t i = 0;
    for (const auto& [name, percent] : s.pwmSafe.snapshots) WriteEntry(s.settingsPath, i++, name, percent);
}

}  // namespace brightness
