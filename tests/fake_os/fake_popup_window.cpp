// Window placement and visibility, the foreground, thread input and capture.
#include "fake_os/fake_machine.h"
#include "fake_os/fake_popup.h"
#include "os/foreground.h"
#include "os/window_placement.h"

namespace fake {
namespace detail {
namespace {

PopupWindowState& P() { return M().popup; }

WindowRecord* Find(os::WindowHandle window) {
    auto& windows = M().windows;
    const auto it = windows.find(window.value);
    return it != windows.end() ? &it->second : nullptr;
}

std::uint32_t ThreadOf(os::WindowHandle window) {
    const WindowRecord* record = Find(window);
    if (record == nullptr) return 0;
    auto& threads = P().threads;
    if (const auto it = threads.find(window.value); it != threads.end()) return it->second;
    const std::uint32_t thread = record->foreign ? P().nextForeignThread++ : kOurThreadId;
    threads.emplace(window.value, thread);
    return thread;
}

bool Attached(std::uint32_t a, std::uint32_t b) {
    return P().attached.count({a, b}) != 0 || P().attached.count({b, a}) != 0;
}

}  // namespace

bool GrantForeground(os::WindowHandle window) {
    PopupWindowState& p = P();
    const os::WindowHandle current{p.foreground};
    const std::uint32_t holder = ThreadOf(current);
    bool granted = true;
    switch (p.policy) {
        case ForegroundPolicy::Grant: break;
        case ForegroundPolicy::RefuseAlways: granted = false; break;
        case ForegroundPolicy::RefuseUnlessAttached:
            granted = holder == 0 || holder == kOurThreadId || Attached(holder, kOurThreadId);
            break;
    }
    if (granted) p.foreground = window.value;
    return granted;
}

}  // namespace detail

using detail::M;
using detail::P;

void SetForegroundPolicy(ForegroundPolicy policy) { P().policy = policy; }
void SetForeground(os::WindowHandle window) { P().foreground = window.value; }
os::WindowHandle Foreground() { return os::WindowHandle{P().foreground}; }

void ActivateWindow(os::WindowHandle window, bool nullLParam) {
    const os::WindowHandle previous{P().foreground};
    P().foreground = window.value;
    if (previous && previous != window && detail::IsOurWindow(previous)) {
        detail::SendToWindow(previous, os::WM_ACTIVATE, os::WA_INACTIVE,
                             nullLParam ? 0 : static_cast<std::intptr_t>(window.value));
    }
}

void SetWindowThread(os::WindowHandle window, std::uint32_t threadId) { P().threads[window.value] = threadId; }
void SetWindowOwner(os::WindowHandle window, os::WindowHandle owner) { P().owners[window.value] = owner.value; }

void SetHung(os::WindowHandle window, bool hung) {
    if (hung) {
        P().hung.insert(window.value);
    } else {
        P().hung.erase(window.value);
    }
}

os::WindowHandle AddOwnThreadWindow(os::WindowHandle owner) {
    // Planted as not routed to the program's procedure: it stands for a system
    // dialog or menu window that merely lives on the program's thread.
    const os::WindowHandle window = AddForeignWindow(u"#32770", u"Duskveil", kOurProcessId);
    SetWindowThread(window, kOurThreadId);
    if (owner) SetWindowOwner(window, owner);
    return window;
}

void SetForegroundLockTimeout(std::uint32_t milliseconds) { P().lockTimeout = milliseconds; }
std::uint32_t ForegroundLockTimeout() { return P().lockTimeout; }
void FailForegroundLockTimeoutRead(bool fail) { P().lockTimeoutReadFails = fail; }
const std::vector<std::uint32_t>& ForegroundLockTimeoutSets() { return P().lockTimeoutSets; }

const std::vector<AttachCall>& AttachCalls() { return P().attachCalls; }
void FailAttachThreadInput(bool fail) { P().attachFails = fail; }
std::size_t AttachedPairs() { return P().attached.size(); }

void FailWorkAreaQuery(bool fail) { P().workAreaFails = fail; }
void SetDpiForMonitorResult(std::int32_t hresult) { P().dpiForMonitorResult = hresult; }
int GetDpiForMonitorCalls() { return P().dpiForMonitorCalls; }

const std::vector<SetWindowPosCall>& SetWindowPosCalls() { return P().setWindowPosCalls; }
const std::vector<ShowWindowCall>& ShowWindowCalls() { return P().showWindowCalls; }
int BringToTopCalls() { return P().bringToTopCalls; }
bool IsTopmost(os::WindowHandle window) { return P().topmost.count(window.value) != 0; }

os::WindowHandle Capture() { return os::WindowHandle{P().capture}; }

void StealCapture() {
    const os::WindowHandle previous{P().capture};
    P().capture = 0;
    if (previous) detail::SendToWindow(previous, os::WM_CAPTURECHANGED, 0, 0);
}

int SetCaptureCalls() { return P().setCaptureCalls; }
int ReleaseCaptureCalls() { return P().releaseCaptureCalls; }

}  // namespace fake

namespace os {

using fake::detail::Find;
using fake::detail::P;

bool GetWindowRect(WindowHandle window, Rect& rect) {
    fake::detail::CountForegroundCall("GetWindowRect");
    const fake::WindowRecord* record = Find(window);
    if (record == nullptr) {
        fake::detail::RecordBadUse(fake::HandleKind::Window, window.value, "GetWindowRect", "not a window");
        return false;
    }
    rect = Rect{record->x, record->y, record->x + record->width, record->y + record->height};
    return true;
}

bool SetWindowPos(WindowHandle window, WindowHandle insertAfter, std::int32_t x, std::int32_t y, std::int32_t width,
                  std::int32_t height, std::uint32_t flags) {
    P().setWindowPosCalls.push_back({window, insertAfter, x, y, width, height, flags});
    fake::WindowRecord* record = Find(window);
    if (record == nullptr) {
        fake::detail::RecordBadUse(fake::HandleKind::Window, window.value, "SetWindowPos", "not a window");
        return false;
    }
    if ((flags & SWP_NOMOVE) == 0) {
        record->x = x;
        record->y = y;
    }
    if ((flags & SWP_NOSIZE) == 0) {
        record->width = width;
        record->height = height;
    }
    if ((flags & SWP_SHOWWINDOW) != 0) record->visible = true;
    if ((flags & SWP_NOZORDER) == 0 && insertAfter == kTopmostWindow) P().topmost.insert(window.value);
    return true;
}

bool ShowWindow(WindowHandle window, int command) {
    P().showWindowCalls.push_back({window, command});
    fake::WindowRecord* record = Find(window);
    if (record == nullptr) return false;
    const bool wasVisible = record->visible;
    record->visible = command != SW_HIDE;
    // Windows activates another window when the one in front disappears.
    if (!record->visible && P().foreground == window.value) P().foreground = 0;
    return wasVisible;
}

bool IsWindowVisible(WindowHandle window) {
    fake::detail::CountForegroundCall("IsWindowVisible");
    const fake::WindowRecord* record = Find(window);
    return record != nullptr && record->visible;
}

bool BringWindowToTop(WindowHandle window) {
    ++P().bringToTopCalls;
    return Find(window) != nullptr;
}

bool SystemParametersInfoGetWorkArea(Rect& area) {
    if (P().workAreaFails) return false;
    for (const fake::MonitorRecord& r : fake::detail::M().monitors) {
        if (r.primary) {
            area = r.work;
            return true;
        }
    }
    return false;
}

std::int32_t CallGetDpiForMonitor(ProcHandle proc, MonitorHandle monitor, int dpiType, std::uint32_t& x,
                                  std::uint32_t& y) {
    if (!fake::CheckProc(proc, u"Shcore.dll", "GetDpiForMonitor", "CallGetDpiForMonitor")) return E_FAIL;
    ++P().dpiForMonitorCalls;
    if (P().dpiForMonitorResult && *P().dpiForMonitorResult < 0) return *P().dpiForMonitorResult;
    const fake::MonitorRecord* record = fake::FindMonitor(monitor);
    if (record == nullptr || dpiType != MDT_EFFECTIVE_DPI) return E_INVALIDARG;
    x = record->dpi;
    y = record->dpi;
    return S_OK;
}

Rect ReadMessageRect(std::intptr_t lParam) { return *reinterpret_cast<const Rect*>(lParam); }

WindowHandle GetForegroundWindow() {
    fake::detail::CountForegroundCall("GetForegroundWindow");
    return WindowHandle{P().foreground};
}

WindowHandle GetWindowOwner(WindowHandle window) {
    const auto it = P().owners.find(window.value);
    return it != P().owners.end() ? WindowHandle{it->second} : WindowHandle{};
}

std::uint32_t GetWindowThreadId(WindowHandle window) { return fake::detail::ThreadOf(window); }
std::uint32_t GetCurrentThreadId() { return fake::kOurThreadId; }

bool AttachThreadInput(std::uint32_t attachThread, std::uint32_t toThread, bool attach) {
    auto& p = P();
    bool ok = !p.attachFails && attachThread != 0 && toThread != 0 && attachThread != toThread;
    if (ok && attach) {
        p.attached.insert({attachThread, toThread});
    } else if (ok) {
        ok = p.attached.erase({attachThread, toThread}) != 0;
    }
    p.attachCalls.push_back({attachThread, toThread, attach, ok});
    return ok;
}

bool IsHungAppWindow(WindowHandle window) { return P().hung.count(window.value) != 0; }

bool SystemParametersInfoGetForegroundLockTimeout(std::uint32_t& milliseconds) {
    if (P().lockTimeoutReadFails) return false;
    milliseconds = P().lockTimeout;
    return true;
}

bool SystemParametersInfoSetForegroundLockTimeout(std::uint32_t milliseconds) {
    P().lockTimeoutSets.push_back(milliseconds);
    P().lockTimeout = milliseconds;
    return true;
}

WindowHandle SetCapture(WindowHandle window) {
    ++P().setCaptureCalls;
    const WindowHandle previous{P().capture};
    P().capture = window.value;
    if (previous && previous != window) fake::detail::SendToWindow(previous, WM_CAPTURECHANGED, 0,
                                                                   static_cast<std::intptr_t>(window.value));
    return previous;
}

bool ReleaseCapture() {
    ++P().releaseCaptureCalls;
    const WindowHandle previous{P().capture};
    P().capture = 0;
    if (previous) fake::detail::SendToWindow(previous, WM_CAPTURECHANGED, 0, 0);
    return true;
}

}  // namespace os
