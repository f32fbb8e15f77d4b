#include "core/monitor_dpi.h"

#include "os/monitors.h"
#include "os/system.h"
#include "os/win_constants.h"
#include "os/window_placement.h"

namespace core {

std::uint32_t QueryMonitorDpi(os::MonitorHandle monitor) {
    // From the system folder only, as at start-up: a Shcore.dll planted beside the exe must not run.
    const os::ModuleHandle shcore = os::LoadLibraryEx(u"Shcore.dll", os::LOAD_LIBRARY_SEARCH_SYSTEM32).module;
    if (!shcore) return 0;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    if (const os::ProcHandle proc = os::GetProcAddress(shcore, "GetDpiForMonitor")) {
        if (os::CallGetDpiForMonitor(proc, monitor, os::MDT_EFFECTIVE_DPI, x, y) < 0) x = 0;
    }
    os::FreeLibrary(shcore);
    return x;
}

std::uint32_t PrimaryMonitorDpi() {
    // The primary display has its top-left corner at the origin of the virtual screen.
    const os::MonitorHandle primary = os::MonitorFromPoint(os::Point{0, 0}, os::MONITOR_DEFAULTTOPRIMARY);
    return primary ? QueryMonitorDpi(primary) : 0;
}

}  // namespace core
