#pragma once
// The Monitor Configuration API, loaded from the system folder for as long as
// the display-I/O worker runs (a dxva2.dll planted beside the exe must not
// run). Without the library, or without one of its six entry points, there
// are no DDC/CI monitors: every walk finds none, and the support report shows
// the displays without their DDC/CI facts.
#include <cstdint>

#include "core/system_library.h"
#include "os/types.h"

namespace brightness {

inline constexpr char16_t kDxva2Library[] = u"dxva2.dll";

class Dxva2Library {
public:
    Dxva2Library();

    // Every entry point is there.
    explicit operator bool() const { return library_ && missingEntry_ == nullptr; }
    // LoadLibraryEx's error when the library could not be loaded, else 0.
    std::int32_t loadError() const { return library_.loadError(); }
    // The first entry point the library lacks, or null.
    const char* missingEntry() const { return missingEntry_; }

    os::ProcHandle getNumberOfPhysicalMonitors;
    os::ProcHandle getPhysicalMonitors;
    os::ProcHandle destroyPhysicalMonitors;
    os::ProcHandle getMonitorCapabilities;
    os::ProcHandle getMonitorBrightness;
    os::ProcHandle setMonitorBrightness;

private:
    core::SystemLibrary library_;
    const char* missingEntry_ = nullptr;
};

}  // namespace brightness
