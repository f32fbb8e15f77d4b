#pragma once
// The jobs the window's thread hands the display-I/O worker, and what comes
// back: plain values only, copied across. A job runs with the worker's
// DisplayIo and nothing else; it never touches AppState.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "brightness/brightness_target.h"
#include "brightness/display_facts.h"
#include "brightness/display_io.h"

namespace brightness {

enum class DisplayJobKind : std::uint8_t {
    ListTargets,       // EnumerateBrightnessTargets
    SetTargets,        // each target to one percentage, in list order
    RestoreTargets,    // list, then each listed display back to its recorded percentage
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
    // RestoreTargets: name -> recorded percentage; listAfter lists once more
    // when done, so the caller sees the displays as they are now.
    std::vector<std::pair<std::u16string, std::uint32_t>> restore;
    bool listAfter = false;
    // Announced to the window with WM_APP_DISPLAY_JOB_DONE when it ends; a job
    // the window's thread waits for itself (the restore at exit) is not.
    bool announce = true;
};

struct DisplayJobResult {
    std::uint64_t id = 0;
    DisplayJobKind kind = DisplayJobKind::ListTargets;
    bool finished = true;  // false: what a job still running had done when it was given up
    std::vector<BrightnessTarget> targets;  // ListTargets; RestoreTargets with listAfter
    // RestoreTargets: names written back, names found that refused the value,
    // and names no display answered to.
    std::vector<std::u16string> restored;
    std::vector<std::u16string> refused;
    std::vector<std::u16string> gone;
    std::vector<DisplayFacts> facts;  // ReadDisplayFacts
    // The Monitor Configuration API: LoadLibraryEx's error, or the entry point it lacked.
    std::int32_t dxva2Error = 0;
    std::u16string dxva2MissingEntry;
};

// Runs the job; a restore reports each display it wrote back as it goes, so
// that a job cut off at exit still tells what it did.
DisplayJobResult RunDisplayJob(DisplayIo& io, const DisplayJob& job,
                               const std::function<void(const std::u16string&)>& restoredOne = {});

}  // namespace brightness
