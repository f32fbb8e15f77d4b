#pragma once
// A monitor's effective DPI, which the popup is sized by and the system cursors
// are loaded for.
#include <cstdint>

#include "os/types.h"

namespace core {

// Through Shcore's GetDpiForMonitor, which older systems lack; 0 when it cannot be had.
std::uint32_t QueryMonitorDpi(os::MonitorHandle monitor);
// The primary display's (Windows loads the system cursors for it); 0 when unknown.
std::uint32_t PrimaryMonitorDpi();

}  // namespace core
