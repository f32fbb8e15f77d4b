#pragma once
// The brightness each display had before the lock, kept in settings.ini as
// well as in memory: a program killed while the displays are held at 100 %
// still knows, at its next start, what to give back.
//
// Display names are stored as values, never as keys: INI keys ignore case and
// two displays may differ only in case.
#include <cstdint>
#include <string_view>

namespace brightness {

inline constexpr char16_t kSnapshotSection[] = u"PWMSafeSnapshots";

// Adds the entries of the section to `snapshots` (never replacing one already
// there). A damaged entry (a value missing, not a number, or longer than its
// read buffer) is skipped and the first of two entries for one name wins; a
// damaged section is then written afresh from what was kept.
void LoadSnapshots();
// Appends one entry, as it is recorded. Entries already written are never
// rewritten, so a program killed in the middle of a write loses at most the
// entry being written.
void AppendSnapshot(std::u16string_view name, std::uint32_t percent);
// Removes the section.
void ForgetSavedSnapshots();
// The section written afresh from `snapshots` (removed when that is empty):
// after a restore that gave back only some of the displays.
void RewriteSavedSnapshots();

}  // namespace brightness
