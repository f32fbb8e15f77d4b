#pragma once
// The brightness each display had before the lock, kept in settings.ini as
// well as in memory: a program killed while the displays are held at 100 %
// still knows, at its next start, what to give back. Every change of
// `snapshots` and `snapshotNotes` goes through here, so the two and the file
// agree.
//
// Display names are stored as values, never as keys: INI keys ignore case and
// two displays may differ only in case. Each entry also keeps the time it was
// recorded ("Recorded<n>", UTC seconds); an entry of an older file lacks it
// and counts as recorded at its first load.
#include <cstdint>
#include <functional>
#include <string_view>

namespace brightness {

inline constexpr char16_t kSnapshotSection[] = u"PWMSafeSnapshots";
// More entries than displays anyone has; a damaged count is not looped over.
inline constexpr std::uint32_t kMostSnapshots = 64;

// Adds the entries of the section to `snapshots`, each unchecked (never
// replacing one already there). A damaged entry (a value missing, not a
// number, or longer than its read buffer) is skipped and the first of two
// entries for one name wins; the section is then written afresh from what was
// kept, as it is when an entry lacks its time.
void LoadSnapshots();
// Records the brightness of a display that has no entry, as checked. At the
// limit the oldest entry of a display not `present` makes room (and is logged);
// false when there is none. A new entry is appended to the file: entries
// already written are not rewritten, so a program killed in the middle of a
// write loses at most the entry being written.
bool RecordSnapshot(std::u16string_view name, std::uint32_t percent,
                    const std::function<bool(std::u16string_view)>& present);
// A fresh value for an entry, recorded now and checked; the file is rewritten.
void ReplaceSnapshot(std::u16string_view name, std::uint32_t percent);
// Forgets the entries in memory; the file follows at RewriteSavedSnapshots.
void ForgetSnapshot(std::u16string_view name);
// Every entry, in memory and in the file.
void ForgetSnapshots();
// Removes the section.
void ForgetSavedSnapshots();
// The section written afresh from `snapshots` (removed when that is empty).
void RewriteSavedSnapshots();

}  // namespace brightness
