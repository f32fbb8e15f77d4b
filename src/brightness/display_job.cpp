#include "brightness/display_job.h"

#include "core/text.h"

namespace brightness {

DisplayJobResult RunDisplayJob(DisplayIo& io, const DisplayJob& job, std::shared_ptr<RestoreProgress> progress) {
    DisplayJobResult result;
    result.id = job.id;
    result.kind = job.kind;
    result.dxva2Error = io.dxva2.loadError();
    if (const char* missing = io.dxva2.missingEntry()) result.dxva2MissingEntry = core::Widen(missing);
    switch (job.kind) {
        case DisplayJobKind::ListTargets:
            if (job.rereadCapabilities) io.capabilities.clear();
            result.listing = EnumerateBrightnessTargets(io);
            break;
        case DisplayJobKind::SetTargets:
            // Whether a display holds the value is for a later read.
            for (const BrightnessTarget& t : job.targets) SetTargetBrightness(io, t, job.percent);
            break;
        case DisplayJobKind::RestoreTargets:
            if (!progress) progress = std::make_shared<RestoreProgress>();
            RestoreDisplays(io, job.restore, job.deadline, progress);
            result.restores = progress->Reports();
            if (job.listAfter) result.listing = EnumerateBrightnessTargets(io);
            break;
        case DisplayJobKind::ReadDisplayFacts:
            result.facts = QueryDisplayFacts(&io);
            break;
    }
    return result;
}

}  // namespace brightness
