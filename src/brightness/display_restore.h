#pragma once
// Giving each display its recorded brightness back, directly by its name: no
// listing first and no capability read, so a display that cannot be read or
// a monitor that hangs costs only itself. Built-in panels are written first,
// then the external monitors; each display written is read back where time
// allows. At exit each monitor is written on a short-lived thread of its own
// under the exit's deadline.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "brightness/display_io.h"

namespace brightness {

struct RestoreEntry {
    std::u16string name;
    std::uint32_t percent = 0;
    // The record is worth something only while the display is still at 100 %
    // (it comes from an earlier run, or the display has been away): read first.
    bool readFirst = false;
};

enum class RestoreOutcome : std::uint8_t {
    Restored,  // written; read back with the same value, or not read back in time
    Refused,   // there (or perhaps there), but a read or the write failed, or it read back another value
    Gone,      // absent from a walk that met every display of its kind
    Changed,   // read first and not at 100 %: someone set it since; `percentNow` says to what
};

struct RestoreReport {
    std::u16string name;
    RestoreOutcome outcome = RestoreOutcome::Restored;
    std::uint32_t percentNow = 0;
};

// What a restore has come to, display by display, shared with the threads that
// write for it: one stuck in a device call outlives the restore, and the
// worker too. A display is reported Restored as soon as its write was taken,
// so a read-back that a deadline cuts off counts as written.
class RestoreProgress {
public:
    // The display's latest word replaces what was said of it before.
    void Report(RestoreReport report);
    std::vector<RestoreReport> Reports() const;

private:
    mutable std::mutex lock_;
    std::vector<RestoreReport> reports_;
};

// Reports every entry to `progress`, except, with a deadline (GetTickCount64
// ms), those it cut off.
void RestoreDisplays(DisplayIo& io, std::span<const RestoreEntry> entries, std::optional<std::uint64_t> deadline,
                     const std::shared_ptr<RestoreProgress>& progress);

}  // namespace brightness
