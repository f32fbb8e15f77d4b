#include "brightness/dxva2_library.h"

#include "os/system.h"
#include "os/win_constants.h"

namespace brightness {

Dxva2Library::Dxva2Library() {
    const os::LibraryLoad load = os::LoadLibraryEx(kDxva2Library, os::LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!load.module) {
        loadError_ = load.lastError != 0 ? load.lastError : os::ERROR_MOD_NOT_FOUND;
        return;
    }
    module_ = load.module;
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
        *entry.proc = os::GetProcAddress(module_, entry.name);
        if (!*entry.proc && missingEntry_ == nullptr) missingEntry_ = entry.name;
    }
    ready_ = missingEntry_ == nullptr;
    if (!ready_) {
        // Half an API is no API: nothing is called through what was found.
        for (const auto& entry : entries) *entry.proc = {};
        os::FreeLibrary(module_);
        module_ = {};
    }
}

Dxva2Library::~Dxva2Library() {
    if (module_) os::FreeLibrary(module_);
}

}  // namespace brightness
