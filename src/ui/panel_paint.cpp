#include "ui/panel_paint.h"

#include "core/app_state.h"
#include "os/gdi_scope.h"
#include "os/win_constants.h"
#include "ui/draw_kit.h"
#include "ui/keyboard_focus.h"
#include "ui/main_panel.h"
#include "ui/settings_panel.h"
#include "ui/theme.h"

namespace ui {

void MapCanvas(os::DcHandle dc, os::WindowHandle window, std::int32_t width, std::int32_t height) {
    os::Rect client;
    os::GetClientRect(window, client);
    // The canvas is stretched over whatever client area the window has; fonts
    // and geometry then scale with the DPI by themselves.
    os::SetMapMode(dc, os::MM_ANISOTROPIC);
    os::SetWindowExtEx(dc, width, height);
    os::SetViewportExtEx(dc, client.right - client.left, client.bottom - client.top);
    os::SetViewportOrgEx(dc, 0, 0);
}

void PaintPanel(os::DcHandle dc) {
    const core::AppState& s = core::State();
    MapCanvas(dc, s.mainWindow, theme::kCanvasWidth, theme::kCanvasHeight);
    FillSolid(dc, {0, 0, theme::kCanvasWidth, theme::kCanvasHeight}, theme::kBackground);
    if (s.panelPage == core::PanelPage::SettingsPage)
        PaintSettingsPage(dc);
    else
        PaintMainPage(dc);
    DrawFocusRing(dc);
}

void PaintPopupWindow(os::WindowHandle window) { PaintWindowBuffered(window, PaintPanel); }

void PaintWindowBuffered(os::WindowHandle window, void (*paint)(os::DcHandle dc)) {
    const os::ScopedPaint session(window);
    if (!session.dc()) return;
    // Nothing is invalid when this WM_PAINT comes after another paint already
    // validated the window (RedrawWindow from another process races the queued
    // WM_PAINT): the paint DC's clip is empty, so a whole frame would be drawn
    // only to be thrown away.
    const os::Rect& area = session.area();
    if (area.right <= area.left || area.bottom <= area.top) return;
    os::Rect client;
    os::GetClientRect(window, client);
    const std::int32_t width = client.right - client.left;
    const std::int32_t height = client.bottom - client.top;

    const os::ScopedMemoryDc memory(session.dc());
    const os::ScopedBitmap bitmap(memory ? os::CreateCompatibleBitmap(session.dc(), width, height) : os::BitmapHandle{});
    if (!memory || !bitmap) {
        // Out of GDI resources: a frame drawn straight onto the window (it may
        // flicker) beats leaving whatever was there before.
        paint(session.dc());
        return;
    }
    const os::ScopedSelection<os::BitmapHandle> selected(memory.get(), bitmap.get());
    paint(memory.get());
    os::SetMapMode(memory.get(), os::MM_TEXT);
    os::BitBlt(session.dc(), 0, 0, width, height, memory.get(), 0, 0, os::SRCCOPY);
}

}  // namespace ui
