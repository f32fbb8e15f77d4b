#include "core/monitor_dpi.h"

#include "core/system_library.h"
#include "os/monitors.h"
#include "os/win_constants.h"
#include "os/window_placement.h"

namespace core {

std::uint32_t QueryMonitorDpi(os::MonitorHandle monitor) {
    const SystemLibrary shcore(u"Shcore.dll");
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    if (const os::ProcHandle proc = shcore.Find("GetDpiForMonitor")) {
        if (os::CallGetDpiForMonitor(proc, monitor, os::MDT_EFFECTIVE_DPI, x, y) < 0) x = 0;
    }
    return x;
}

std::uint32_t PrimaryMonitorDpi() {
    // The primary display has its top-left corner at the origin of the virtual screen.
    const os::MonitorHandle primary = os::MonitorFromPoint(os::Point{0, 0}, os::MONITOR_DEFAULTTOPRIMARY);
    return primary ? QueryMonitorDpi(primary) : 0;
}

}  // namespace core
