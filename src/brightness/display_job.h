#pragma once
// The jobs the window's thread hands the display-I/O worker, and what comes
// back: plain values only, copied across. A job runs with the worker's
// DisplayIo and nothing else; it never touches AppState.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "brightness/brightness_target.h"
#include "brightness/display_facts.h"
#include "brightness/display_io.h"
#include "brightness/display_restore.h"

namespace brightness {

enum class DisplayJobKind : std::uint8_t {
    ListTargets,       // EnumerateBrightnessTargets
    SetTargets,        // each target to one percentage, in list order
    RestoreTargets,    // each recorded display back to its percentage, by its name
    ReadDisplayFacts,  // the support report's DISPLAYS section
};

struct DisplayJob {
    std::uint64_t id = 0;  // given by SubmitDisplayJob
    DisplayJobKind kind = DisplayJobKind::ListTargets;
    // ListTargets: a display changed; what each monitor can do is asked again.
    bool rereadCapabilities = false;
    // SetTargets.
    std::vector<BrightnessTarget> targets;
    std::uint32_t percent = 100;
    // RestoreTargets; listAfter lists once more when done, so the caller sees
    // the displays as they are now.
    std::vector<RestoreEntry> restore;
    bool listAfter = false;
    // RestoreTargets at exit: each monitor on a thread of its own, and nothing
    // begun after this tick (GetTickCount64 ms).
    std::optional<std::uint64_t> deadline;
    // Announced to the window with WM_APP_DISPLAY_JOB_DONE when it ends; a job
    // the window's thread waits for itself (the restore at exit) is not.
    bool announce = true;
};

struct DisplayJobResult {
    std::uint64_t id = 0;
    DisplayJobKind kind = DisplayJobKind::ListTargets;
    TargetListing listing;  // ListTargets; RestoreTargets with listAfter
    // RestoreTargets: a display of the job named nowhere here was cut off by
    // its deadline, or the job by the wait for it (what it had done by then).
    std::vector<RestoreReport> restores;
    std::vector<DisplayFacts> facts;  // ReadDisplayFacts
    // The Monitor Configuration API: LoadLibraryEx's error, or the entry point it lacked.
    std::int32_t dxva2Error = 0;
    std::u16string dxva2MissingEntry;
};

// Runs the job; a restore also tells `progress` of each display as it goes,
// so that a job cut off at exit still tells what it did.
DisplayJobResult RunDisplayJob(DisplayIo& io, const DisplayJob& job,
                               std::shared_ptr<RestoreProgress> progress = nullptr);

}  // namespace brightness
