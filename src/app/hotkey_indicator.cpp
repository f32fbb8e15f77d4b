#include "app/hotkey_indicator.h"

#include <algorithm>

#include "app/popup.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "core/monitor_dpi.h"
#include "core/product.h"
#include "os/layered_window.h"
#include "os/monitors.h"
#include "os/win_constants.h"
#include "os/window.h"
#include "os/window_placement.h"
#include "ui/dpi_scale.h"
#include "ui/indicator_panel.h"

namespace app {

namespace {

constexpr char16_t kIndicatorClassName[] = u"Duskveil2Indicator";
// A little of what lies beneath shows through: a glance, not a window.
constexpr std::uint8_t kIndicatorAlpha = 235;

bool EnsureIndicatorWindow() {
    core::AppState& s = core::State();
    if (s.indicator.window) return true;
    if (!s.indicator.classRegistered) {
        os::WindowClassSpec wc;
        wc.instance = s.instance;
        wc.className = kIndicatorClassName;
        s.indicator.classRegistered = os::RegisterClass(wc) != 0;
        if (!s.indicator.classRegistered) return false;
    }
    os::WindowSpec ws;
    // Clicks pass through a layered window that is also transparent; a
    // no-activate window is never given the foreground, nor the keyboard.
    ws.exStyle = os::WS_EX_LAYERED | os::WS_EX_TRANSPARENT | os::WS_EX_TOPMOST | os::WS_EX_TOOLWINDOW |
                 os::WS_EX_NOACTIVATE;
    ws.className = kIndicatorClassName;
    ws.title = core::kProductName;
    ws.style = os::WS_POPUP;
    ws.width = ui::kIndicatorWidth;
    ws.height = ui::kIndicatorHeight;
    ws.instance = s.instance;
    const os::WindowHandle window = os::CreateWindowEx(ws);
    if (!window) return false;
    // A layered window shows nothing until its layering is set.
    os::SetLayeredWindowAttributes(window, 0, kIndicatorAlpha, os::LWA_ALPHA);
    s.indicator.window = window;
    return true;
}

// The corner of the primary display's work area next to the notification
// area: the taskbar's end, at the bottom or right unless it sits at the top or left.
void PlaceIndicator(os::WindowHandle window) {
    const os::MonitorHandle primary = os::MonitorFromPoint(os::Point{0, 0}, os::MONITOR_DEFAULTTOPRIMARY);
    os::MonitorInfo info;
    if (!primary || !os::GetMonitorInfo(primary, info)) {
        if (!os::SystemParametersInfoGetWorkArea(info.work)) info.work = os::Rect{};
        info.monitor = info.work;
    }
    std::uint32_t dpi = primary ? core::QueryMonitorDpi(primary) : 0;
    if (dpi == 0) dpi = 96;
    const auto scale = [dpi](std::int32_t units) { return ui::MulDiv(units, static_cast<std::int32_t>(dpi), 96); };
    const std::int32_t w = scale(ui::kIndicatorWidth);
    const std::int32_t h = scale(ui::kIndicatorHeight);
    const std::int32_t m = scale(kPopupMargin);
    const os::Rect& work = info.work;
    // Too small a work area (or none known): the corner stays on it, as the popup's does.
    const std::int32_t x = std::max(work.left > info.monitor.left ? work.left + m : work.right - w - m, work.left + m);
    const std::int32_t y = std::max(work.top > info.monitor.top ? work.top + m : work.bottom - h - m, work.top + m);
    os::SetWindowPos(window, os::kTopmostWindow, x, y, w, h, os::SWP_NOACTIVATE | os::SWP_SHOWWINDOW);
}

}  // namespace

void ShowIndicator() {
    core::AppState& s = core::State();
    if (s.popupShown || !EnsureIndicatorWindow()) return;
    // Placed when it appears; while it stays up (a held key) only its content changes.
    if (!s.indicator.shown) {
        PlaceIndicator(s.indicator.window);
        s.indicator.shown = true;
    }
    os::InvalidateRect(s.indicator.window, false);
    os::KillTimer(s.mainWindow, core::TIMER_HOTKEY_INDICATOR);
    os::SetTimer(s.mainWindow, core::TIMER_HOTKEY_INDICATOR, kIndicatorShowMs);
}

void HideIndicator() {
    core::AppState& s = core::State();
    if (!s.indicator.shown) return;
    os::KillTimer(s.mainWindow, core::TIMER_HOTKEY_INDICATOR);
    os::ShowWindow(s.indicator.window, os::SW_HIDE);
    s.indicator.shown = false;
}

void HandleIndicatorTimer() { HideIndicator(); }

void DestroyIndicator() {
    core::AppState& s = core::State();
    if (s.indicator.window) os::DestroyWindow(s.indicator.window);
    s.indicator.window = {};
    s.indicator.shown = false;
}

std::intptr_t IndicatorWindowProc(os::WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                  std::intptr_t lParam) {
    switch (message) {
        case os::WM_PAINT:
            ui::PaintIndicatorWindow(window);
            return 0;
        case os::WM_ERASEBKGND:
            return 1;
        case os::WM_MOUSEACTIVATE:
            return os::MA_NOACTIVATE;
        default:
            return os::DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace app
