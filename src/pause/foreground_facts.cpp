#include "pause/foreground_facts.h"

#include "core/system_library.h"
#include "core/text.h"
#include "os/dwm.h"
#include "os/foreground_watch.h"
#include "os/monitors.h"
#include "os/system.h"
#include "os/win_constants.h"
#include "os/window.h"
#include "os/window_placement.h"

namespace pausing {

namespace {

// A path longer than this is no program anyone lists; its look-up fails and it never pauses.
constexpr std::uint32_t kImagePathChars = 4096;

std::u16string ImageFileName(os::WindowHandle window) {
    const std::uint32_t processId = os::GetWindowProcessId(window);
    if (processId == 0) return {};
    const os::ProcessOpen opened = os::OpenProcess(os::PROCESS_QUERY_LIMITED_INFORMATION, processId);
    if (!opened.process) return {};
    const os::ProcessImageName image = os::QueryFullProcessImageName(opened.process, 0, kImagePathChars);
    os::CloseHandle(opened.process);
    return image.ok ? std::u16string(FileNameOf(image.path)) : std::u16string();
}

// The frame host draws every Store app's frame; the app itself owns the core window inside it.
void ReadProgram(os::WindowHandle window, ForegroundFacts& facts) {
    facts.image = ImageFileName(window);
    if (!core::EqualsIgnoreCase(facts.image, kFrameHostImage)) return;
    if (const os::WindowHandle coreWindow = os::FindWindowEx(window, {}, kCoreWindowClass, {}))
        facts.coreImage = ImageFileName(coreWindow);
}

bool IsCloaked(os::WindowHandle window) {
    const core::SystemLibrary dwm(u"dwmapi.dll");
    const os::ProcHandle proc = dwm.Find("DwmGetWindowAttribute");
    std::uint32_t cloaked = 0;
    return proc && os::CallDwmGetWindowAttribute(proc, window, os::DWMWA_CLOAKED, cloaked) >= 0 && cloaked != 0;
}

bool ReadMonitor(os::WindowHandle window, os::Rect& monitor) {
    const os::MonitorHandle handle = os::MonitorFromWindow(window, os::MONITOR_DEFAULTTONEAREST);
    os::MonitorInfo info;
    if (!handle || !os::GetMonitorInfo(handle, info)) return false;
    monitor = info.monitor;
    return true;
}

}  // namespace

bool IsOwnWindow(os::WindowHandle window) { return os::GetWindowProcessId(window) == os::GetCurrentProcessId(); }

ForegroundFacts ReadForegroundFacts(os::WindowHandle window, bool rectKnown, const os::Rect& rect,
                                    const core::PauseSettings& settings) {
    ForegroundFacts facts;
    facts.present = static_cast<bool>(window);
    if (!facts.present) return facts;
    facts.className = os::GetClassName(window);
    facts.own = IsOwnWindow(window);
    facts.visible = os::IsWindowVisible(window);
    if (facts.own || !facts.visible || IsShellClass(facts.className)) return facts;
    facts.cloaked = IsCloaked(window);
    if (facts.cloaked) return facts;
    if (!settings.apps.empty()) ReadProgram(window, facts);
    if (!settings.fullScreen) return facts;
    facts.captioned = (os::GetWindowStyle(window) & os::WS_CAPTION) == os::WS_CAPTION;
    if (facts.captioned) return facts;
    facts.rectKnown = rectKnown;
    facts.rect = rect;
    facts.monitorKnown = ReadMonitor(window, facts.monitor);
    std::int32_t state = 0;
    if (os::SHQueryUserNotificationState(state) >= 0) facts.notificationState = state;
    return facts;
}

std::u16string ProgramBehind(os::WindowHandle window) {
    ForegroundFacts facts;
    ReadProgram(window, facts);
    return std::u16string(ProgramOf(facts));
}

}  // namespace pausing
