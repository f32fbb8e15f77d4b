#include "brightness/snapshot_store.h"

#include <string>

#include "core/app_state.h"
#include "core/event_log.h"
#include "core/format.h"
#include "os/registry.h"
#include "os/system.h"
#include "persist/settings_file.h"

namespace brightness {

namespace {

constexpr std::uint32_t kNameChars = 1024;
constexpr std::uint32_t kNumberChars = 32;

core::PwmSafeController& C() { return core::State().pwmSafe; }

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

// The percentage and the time first, the name next, the count last: an entry
// without its name, or beyond the count, is one whose write was cut short.
void WriteEntry(const std::u16string& path, std::uint32_t index, std::u16string_view name, std::uint32_t percent,
                std::uint64_t recordedAt) {
    os::WritePrivateProfileString(kSnapshotSection, core::Format(u"Percent%u", index), core::Format(u"%u", percent),
                                  path);
    os::WritePrivateProfileString(kSnapshotSection, core::Format(u"Recorded%u", index),
                                  core::Format(u"%llu", recordedAt), path);
    os::WritePrivateProfileString(kSnapshotSection, core::Format(u"Name%u", index), name, path);
    os::WritePrivateProfileString(kSnapshotSection, u"Count", core::Format(u"%u", index + 1), path);
}

// The oldest entry whose display is not present, or none.
const std::u16string* OldestAway(const std::function<bool(std::u16string_view)>& present) {
    const std::u16string* oldest = nullptr;
    std::uint64_t at = 0;
    for (const auto& [name, note] : C().snapshotNotes) {
        if (present(name) || (oldest != nullptr && note.recordedAt >= at)) continue;
        oldest = &name;
        at = note.recordedAt;
    }
    return oldest;
}

}  // namespace

void LoadSnapshots() {
    core::AppState& s = core::State();
    if (s.settingsPath.empty()) return;
    const std::u16string& path = s.settingsPath;
    const std::uint64_t now = os::GetUtcSecondsSince1970();
    const std::uint32_t count = os::GetPrivateProfileInt(kSnapshotSection, u"Count", 0, path);
    bool cut = false;
    const std::u16string countText = ReadWhole(u"Count", kNumberChars, path, cut);
    bool rewrite = cut || (!countText.empty() && (!AllDigits(countText) || count > kMostSnapshots));
    const std::uint32_t entries = count > kMostSnapshots ? kMostSnapshots : count;
    for (std::uint32_t i = 0; i < entries; ++i) {
        bool entryCut = false;
        const std::u16string name = ReadWhole(core::Format(u"Name%u", i), kNameChars, path, entryCut);
        const std::u16string percent = ReadWhole(core::Format(u"Percent%u", i), kNumberChars, path, entryCut);
        // Without a readable percentage the entry tells nothing safe to restore.
        if (entryCut || name.empty() || !AllDigits(percent)) {
            rewrite = true;
            continue;
        }
        const std::uint64_t value = persist::ParseUnsignedDecimal(percent);
        if (!s.pwmSafe.snapshots.emplace(name, static_cast<std::uint32_t>(value > 100 ? 100 : value)).second) {
            rewrite = true;
            continue;
        }
        // A time missing (an older file), unreadable or still to come counts as now, and is written so.
        bool timeCut = false;
        const std::u16string recorded = ReadWhole(core::Format(u"Recorded%u", i), kNumberChars, path, timeCut);
        std::uint64_t recordedAt = AllDigits(recorded) ? persist::ParseUnsignedDecimal(recorded) : now;
        if (!AllDigits(recorded) || recordedAt > now) {
            recordedAt = now;
            rewrite = true;
        }
        s.pwmSafe.snapshotNotes[name] = {recordedAt, true};
    }
    if (rewrite) RewriteSavedSnapshots();
}

bool RecordSnapshot(std::u16string_view name, std::uint32_t percent,
                    const std::function<bool(std::u16string_view)>& present) {
    core::PwmSafeController& c = C();
    bool rewrite = false;
    if (c.snapshots.size() >= kMostSnapshots) {
        const std::u16string* away = OldestAway(present);
        if (away == nullptr) return false;
        const std::u16string dropped = *away;
        core::LogEvent(u"PWM-safe: %s not present - its recorded %u%% is dropped to make room", dropped,
                       c.snapshots.at(dropped));
        ForgetSnapshot(dropped);
        rewrite = true;
    }
    const std::u16string key(name);
    const std::uint64_t now = os::GetUtcSecondsSince1970();
    if (!c.snapshots.emplace(key, percent).second) return false;
    c.snapshotNotes[key] = {now, false};
    const core::AppState& s = core::State();
    if (rewrite) RewriteSavedSnapshots();
    else if (!s.settingsPath.empty())
        WriteEntry(s.settingsPath, static_cast<std::uint32_t>(c.snapshots.size() - 1), name, percent, now);
    return true;
}

void ReplaceSnapshot(std::u16string_view name, std::uint32_t percent) {
    core::PwmSafeController& c = C();
    const std::u16string key(name);
    c.snapshots[key] = percent;
    c.snapshotNotes[key] = {os::GetUtcSecondsSince1970(), false};
    RewriteSavedSnapshots();
}

void ForgetSnapshot(std::u16string_view name) {
    const std::u16string key(name);
    C().snapshots.erase(key);
    C().snapshotNotes.erase(key);
}

void ForgetSnapshots() {
    C().snapshots.clear();
    C().snapshotNotes.clear();
    ForgetSavedSnapshots();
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
    const std::uint64_t now = os::GetUtcSecondsSince1970();
    std::uint32_t i = 0;
    for (const auto& [name, percent] : s.pwmSafe.snapshots) {
        const auto note = s.pwmSafe.snapshotNotes.find(name);
        WriteEntry(s.settingsPath, i++, name, percent,
                   note == s.pwmSafe.snapshotNotes.end() ? now : note->second.recordedAt);
    }
}

}  // namespace brightness
