#include "brightness/snapshot_keeping.h"

#include <algorithm>

#include "brightness/snapshot_store.h"
#include "core/app_state.h"
#include "core/event_log.h"
#include "os/system.h"

namespace brightness {

namespace {

core::PwmSafeController& C() { return core::State().pwmSafe; }

// Its display was seen away: it will be read again on its return, unless it
// has been kept long enough. True when it was dropped.
bool SeenAway(const std::u16string& name, std::uint64_t now) {
    core::SnapshotNote& note = C().snapshotNotes[name];
    note.unchecked = true;
    if (now < note.recordedAt || now - note.recordedAt < kAwayRecordSeconds) return false;
    core::LogEvent(u"PWM-safe: %s not seen for 30 days - its recorded %u%% is dropped", name, C().snapshots.at(name));
    ForgetSnapshot(name);
    return true;
}

void LogChanged(const std::u16string& name, std::uint32_t now) {
    core::LogEvent(u"PWM-safe: %s was set to %u%% while not held - its recorded %u%% is dropped", name, now,
                   C().snapshots.at(name));
}

}  // namespace

std::vector<std::u16string> CheckSnapshots(const TargetListing& listing, bool modeOn) {
    core::PwmSafeController& c = C();
    const std::uint64_t now = os::GetUtcSecondsSince1970();
    std::vector<std::u16string> due;
    bool rewrite = false;
    std::vector<std::u16string> names;
    for (const auto& [name, percent] : c.snapshots) names.push_back(name);
    for (const std::u16string& name : names) {
        if (listing.Absent(name)) {
            rewrite = SeenAway(name, now) || rewrite;
            continue;
        }
        if (!c.snapshotNotes[name].unchecked) continue;
        const auto t = std::find_if(listing.targets.begin(), listing.targets.end(),
                                    [&](const BrightnessTarget& target) { return target.name == name; });
        if (t == listing.targets.end() || !t->percentRead) continue;  // there, but not read: next time
        if (t->percent >= kFullPercent) {
            c.snapshotNotes[name].unchecked = false;
            if (!modeOn) due.push_back(name);
        } else if (modeOn) {
            core::LogEvent(u"PWM-safe: %s was set to %u%% while not held - recorded that in place of %u%%", name,
                           t->percent, c.snapshots.at(name));
            ReplaceSnapshot(name, t->percent);
        } else {
            LogChanged(name, t->percent);
            ForgetSnapshot(name);
            rewrite = true;
        }
    }
    if (rewrite) RewriteSavedSnapshots();
    return due;
}

std::vector<RestoreEntry> RestoreEntries(bool atExit) {
    const core::PwmSafeController& c = C();
    std::vector<RestoreEntry> entries;
    for (const auto& [name, percent] : c.snapshots) {
        const auto note = c.snapshotNotes.find(name);
        const bool unchecked = note != c.snapshotNotes.end() && note->second.unchecked;
        if (atExit || !unchecked) entries.push_back({name, percent, unchecked});
    }
    return entries;
}

void TakeRestoreReports(std::span<const RestoreReport> reports) {
    const std::uint64_t now = os::GetUtcSecondsSince1970();
    std::vector<std::u16string> refused;
    bool rewrite = false;
    for (const RestoreReport& r : reports) {
        if (C().snapshots.count(r.name) == 0) continue;
        switch (r.outcome) {
            case RestoreOutcome::Changed:
                LogChanged(r.name, r.percentNow);
                [[fallthrough]];
            case RestoreOutcome::Restored:
                ForgetSnapshot(r.name);
                rewrite = true;
                break;
            case RestoreOutcome::Refused:
                refused.push_back(r.name);
                break;
            case RestoreOutcome::Gone:
                rewrite = SeenAway(r.name, now) || rewrite;
                break;
        }
    }
    if (rewrite) RewriteSavedSnapshots();
    if (!refused.empty())
        core::LogEvent(u"PWM-safe: %d display(s) refused their brightness - kept for the next start: %s",
                       static_cast<std::int32_t>(refused.size()), JoinNames(refused));
}

std::u16string JoinNames(std::span<const std::u16string> names) {
    std::u16string text;
    for (const std::u16string& name : names) text += (text.empty() ? u"" : u", ") + name;
    return text;
}

}  // namespace brightness
