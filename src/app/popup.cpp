#include "app/popup.h"

#include "app/hotkey_indicator.h"
#include "app/startup.h"
#include "app/win_events.h"
#include "brightness/pwm_safe_controller.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "core/monitor_dpi.h"
#include "core/product.h"
#include "os/foreground.h"
#include "os/monitors.h"
#include "os/system.h"
#include "os/win_constants.h"
#include "os/window.h"
#include "os/window_placement.h"
#include "ui/dpi_scale.h"
#include "ui/keyboard_focus.h"

namespace app {

namespace {

std::uint32_t WindowDpiOr96(os::WindowHandle window) {
    if (!window) return 96;
    const std::uint32_t dpi = os::GetDpiForWindow(window);
    return dpi == 0 ? 96 : dpi;
}

struct Placement {
    os::MonitorHandle monitor;
    os::Rect work;
};

Placement WorkAreaAt(std::optional<os::Point> anchor) {
    Placement p;
    os::Point cursor;
    if (anchor) p.monitor = os::MonitorFromPoint(*anchor, os::MONITOR_DEFAULTTONEAREST);
    else if (os::GetCursorPos(cursor)) p.monitor = os::MonitorFromPoint(cursor, os::MONITOR_DEFAULTTONEAREST);
    os::MonitorInfo info;
    if (p.monitor && os::GetMonitorInfo(p.monitor, info)) {
        p.work = info.work;
    } else if (!os::SystemParametersInfoGetWorkArea(p.work)) {
        // Nothing to place by: the popup lands one margin from the origin.
        p.work = os::Rect{};
    }
    return p;
}

bool IsOurs(os::WindowHandle window) {
    const os::WindowHandle main = core::State().mainWindow;
    return window == main || os::GetWindowOwner(window) == main;
}

bool HasForeground() { return os::GetForegroundWindow() == core::State().mainWindow; }

// Windows gives the foreground only to the program the user last worked in, so
// a flyout opened from the tray may be refused. Lifting the lock time-out and
// borrowing the foreground thread's input for a moment makes the request that
// thread's own.
void ForceForeground(os::WindowHandle window) {
    const os::WindowHandle front = os::GetForegroundWindow();
    const std::uint32_t frontThread = front ? os::GetWindowThreadId(front) : 0;
    const std::uint32_t ownThread = os::GetCurrentThreadId();

    std::uint32_t savedTimeout = 0;
    // A machine-wide setting: it is only changed when it can be put back.
    const bool timeoutRead = os::SystemParametersInfoGetForegroundLockTimeout(savedTimeout);
    if (timeoutRead) os::SystemParametersInfoSetForegroundLockTimeout(0);
    os::AllowSetForegroundWindow(os::ASFW_ANY);

    // A hung program's queue must not be joined: our thread would hang with it.
    bool attached = false;
    if (frontThread != 0 && frontThread != ownThread && !os::IsHungAppWindow(front))
        attached = os::AttachThreadInput(frontThread, ownThread, true);
    os::BringWindowToTop(window);
    os::SetForegroundWindow(window);
    if (attached) os::AttachThreadInput(frontThread, ownThread, false);
    if (timeoutRead) os::SystemParametersInfoSetForegroundLockTimeout(savedTimeout);
}

}  // namespace

void ApplyPopupSize(os::WindowHandle window, std::optional<os::Point> topLeft) {
    if (!window) return;
    std::uint32_t flags = os::SWP_NOZORDER | os::SWP_NOACTIVATE;
    if (!topLeft) {
        os::Rect current;
        if (os::GetWindowRect(window, current)) {
            topLeft = os::Point{current.left, current.top};
        } else {
            flags |= os::SWP_NOMOVE;
        }
    }
    const os::Point at = topLeft.value_or(os::Point{});
    os::SetWindowPos(window, {}, at.x, at.y, ui::ScaleToDevice(core::kPopupWidth),
                     ui::ScaleToDevice(core::kPopupHeight), flags);
}

void UpdateDpiForMonitor(os::WindowHandle window, os::MonitorHandle monitor) {
    core::AppState& s = core::State();
    std::uint32_t dpi = 0;
    if (monitor) {
        dpi = core::QueryMonitorDpi(monitor);
        if (dpi == 0) dpi = WindowDpiOr96(s.mainWindow);
    } else {
        dpi = WindowDpiOr96(window);
    }
    if (dpi != s.dpi) {
        s.dpi = dpi;
        ReloadVeilIcon();
    }
}

void ShowPopup(std::optional<os::Point> anchor) {
    core::AppState& s = core::State();
    const os::WindowHandle window = s.mainWindow;
    // The popup shows all the indicator would, and may sit where it does.
    HideIndicator();
    // The panel shows the displays as they are now; re-asserting is the poll's job.
    brightness::RefreshLockStatus(false);
    const Placement place = WorkAreaAt(anchor);
    UpdateDpiForMonitor(window, place.monitor);

    const std::int32_t m = ui::ScaleToDevice(kPopupMargin);
    const std::int32_t w = ui::ScaleToDevice(core::kPopupWidth);
    const std::int32_t h = ui::ScaleToDevice(core::kPopupHeight);
    // Scaling may have changed while the popup was hidden without a WM_DPICHANGED;
    // a window of the wrong size would clip the panel and misplace every click.
    os::Rect current;
    if (os::GetWindowRect(window, current) &&
        (current.right - current.left != w || current.bottom - current.top != h))
        ApplyPopupSize(window, std::nullopt);

    std::int32_t x = place.work.right - w - m;
    std::int32_t y = place.work.bottom - h - m;
    // Too small a work area: keep the top-left corner on it, never shrink.
    if (x < place.work.left + m) x = place.work.left + m;
    if (y < place.work.top + m) y = place.work.top + m;
    os::SetWindowPos(window, os::kTopmostWindow, x, y, 0, 0, os::SWP_NOSIZE | os::SWP_SHOWWINDOW);
    // A new showing starts on VEIL, without a focus ring; one brought back keeps its focus.
    if (!s.popupShown) ui::ResetKeyboardFocus();
    s.popupShown = true;
    s.lastShowTick = os::GetTickCount64();

    os::BringWindowToTop(window);
    os::SetForegroundWindow(window);
    if (HasForeground()) {
        s.popupHadFocus = true;
    } else {
        ForceForeground(window);
        s.popupHadFocus = HasForeground();
    }

    os::InvalidateRect(window, false);
    os::SetTimer(window, core::TIMER_FOCUS_WATCH, kFocusWatchMs);
    // The popup has the keyboard now: screen readers hear where its focus is.
    StartAnnouncing();
}

void HidePopup(os::WindowHandle window) {
    core::AppState& s = core::State();
    os::KillTimer(s.mainWindow, core::TIMER_FOCUS_WATCH);
    s.popupShown = false;
    s.popupHadFocus = false;
    s.lastHideTick = os::GetTickCount64();
    os::ShowWindow(window, os::SW_HIDE);
}

void HandleDeactivation(os::WindowHandle activated) {
    const core::AppState& s = core::State();
    const os::WindowHandle other = activated ? activated : os::GetForegroundWindow();
    if (s.menuTracking) return;
    if (!other) {
        HidePopup(s.mainWindow);
        return;
    }
    // The program's own message boxes and menus are owned by the popup or live on its thread.
    if (IsOurs(other) || os::GetWindowThreadId(other) == os::GetCurrentThreadId()) return;
    HidePopup(s.mainWindow);
}

void HandleFocusWatchTimer() {
    core::AppState& s = core::State();
    if (!s.popupShown || !os::IsWindowVisible(s.mainWindow)) {
        os::KillTimer(s.mainWindow, core::TIMER_FOCUS_WATCH);
        s.popupShown = false;
        s.popupHadFocus = false;
        return;
    }
    if (s.menuTracking) return;
    const os::WindowHandle front = os::GetForegroundWindow();
    if (!front) return;
    if (IsOurs(front) || os::GetWindowThreadId(front) == os::GetCurrentThreadId()) {
        s.popupHadFocus = true;
        return;
    }
    // A popup that never got the foreground stays open until it has had it once.
    if (s.popupHadFocus) HidePopup(s.mainWindow);
}

void TogglePopupFromTray(std::optional<os::Point> anchor, bool byKeyboard) {
    const core::AppState& s = core::State();
    const std::uint64_t now = os::GetTickCount64();
    if (os::IsWindowVisible(s.mainWindow)) {
        // Windows may deliver one Enter's selection twice; the second, this soon, is the same key.
        if (byKeyboard && now - s.lastShowTick < kReopenGuardMs) return;
        HidePopup(s.mainWindow);
        return;
    }
    if (now - s.lastHideTick < kReopenGuardMs) return;
    ShowPopup(anchor);
    if (byKeyboard) ui::ShowFocusCues();
}

}  // namespace app
