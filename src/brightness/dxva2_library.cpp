#include "brightness/dxva2_library.h"

namespace brightness {

Dxva2Library::Dxva2Library() : library_(kDxva2Library) {
    if (!library_) return;
    const struct {
        os::ProcHandle* proc;
        const char* name;
    } entries[] = {
        {&getNumberOfPhysicalMonitors, "GetNumberOfPhysicalMonitorsFromHMONITOR"},
        {&getPhysicalMonitors, "GetPhysicalMonitorsFromHMONITOR"},
        {&destroyPhysicalMonitors, "DestroyPhysicalMonitors"},
        {&getMonitorCapabilities, "GetMonitorCapabilities"},
        {&getMonitorBrightness, "GetMonitorBrightness"},
        {&setMonitorBrightness, "SetMonitorBrightness"},
    };
    for (const auto& entry : entries) {
        *entry.proc = library_.Find(entry.name);
        if (!*entry.proc && missingEntry_ == nullptr) missingEntry_ = entry.name;
    }
    // Half an API is no API: nothing is called through what was found.
    if (missingEntry_ != nullptr)
        for (const auto& entry : entries) *entry.proc = {};
}

}  // namespace brightness
