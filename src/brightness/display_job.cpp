#include "brightness/display_job.h"

#include <algorithm>

#include "core/text.h"

namespace brightness {

namespace {

bool Contains(const std::vector<std::u16string>& names, const std::u16string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

void Restore(DisplayIo& io, const DisplayJob& job, DisplayJobResult& result,
             const std::function<void(const std::u16string&)>& restoredOne) {
    const std::vector<BrightnessTarget> list = EnumerateBrightnessTargets(io);
    for (const BrightnessTarget& t : list) {
        const auto recorded = std::find_if(job.restore.begin(), job.restore.end(),
                                           [&](const auto& entry) { return entry.first == t.name; });
        if (recorded == job.restore.end() || Contains(result.restored, t.name)) continue;
        if (SetTargetBrightness(io, t, recorded->second)) {
            result.restored.push_back(t.name);
            if (restoredOne) restoredOne(t.name);
        }
    }
    // A listed display not written back refused; of two displays of one name (no
    // device name to tell them apart) one written is written.
    for (const auto& [name, percent] : job.restore) {
        const bool listed =
            std::any_of(list.begin(), list.end(), [&](const BrightnessTarget& t) { return t.name == name; });
        if (!listed) result.gone.push_back(name);
        else if (!Contains(result.restored, name)) result.refused.push_back(name);
    }
    if (job.listAfter) result.targets = EnumerateBrightnessTargets(io);
}

}  // namespace

DisplayJobResult RunDisplayJob(DisplayIo& io, const DisplayJob& job,
                               const std::function<void(const std::u16string&)>& restoredOne) {
    DisplayJobResult result;
    result.id = job.id;
    result.kind = job.kind;
    result.dxva2Error = io.dxva2.loadError();
    if (const char* missing = io.dxva2.missingEntry()) result.dxva2MissingEntry = core::Widen(missing);
    switch (job.kind) {
        case DisplayJobKind::ListTargets:
            if (job.rereadCapabilities) io.capabilities.clear();
            result.targets = EnumerateBrightnessTargets(io);
            break;
        case DisplayJobKind::SetTargets:
            // Whether a display holds the value is for a later read.
            for (const BrightnessTarget& t : job.targets) SetTargetBrightness(io, t, job.percent);
            break;
        case DisplayJobKind::RestoreTargets:
            Restore(io, job, result, restoredOne);
            break;
        case DisplayJobKind::ReadDisplayFacts:
            result.facts = QueryDisplayFacts(&io);
            break;
    }
    return result;
}

}  // namespace brightness
