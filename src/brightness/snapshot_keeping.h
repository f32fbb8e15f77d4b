#pragma once
// What the displays say about the recorded brightness. Each listing and each
// restore decides, entry by entry, whether a record stands, is replaced, is
// kept for later or is dropped, and logs every record it replaces or drops.
//
// A record made by an earlier run, or one whose display has been seen away,
// is unchecked: the display may have been set by hand since. It counts only
// while the display still reads 100 % (the lock): then it stands; at any other
// value the user's setting wins.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "brightness/brightness_target.h"
#include "brightness/display_restore.h"

namespace brightness {

// An entry whose display is away is dropped this long after it was recorded.
inline constexpr std::uint64_t kAwayRecordSeconds = 30ull * 24 * 60 * 60;

// A listing came back. An entry whose display is absent from it becomes
// unchecked, and is dropped once it is 30 days old. An unchecked entry whose
// display reads 100 % stands again; one that reads another value is replaced
// by that value while the mode is on, and dropped while it is off. Returns
// the entries that stand again while the mode is off: they are due a restore.
std::vector<std::u16string> CheckSnapshots(const TargetListing& listing, bool modeOn);

// What a restore is given: every checked entry, and at exit every unchecked
// one too, to be read first.
std::vector<RestoreEntry> RestoreEntries(bool atExit);

// What a restore did: restored and changed entries are forgotten, refused
// ones kept (and named in one line), gone ones kept unchecked.
void TakeRestoreReports(std::span<const RestoreReport> reports);

// "a, b, c", for the log.
std::u16string JoinNames(std::span<const std::u16string> names);

}  // namespace brightness
