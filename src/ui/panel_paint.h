#pragma once
// Painting the popup: the canvas mapping shared by both pages, and the
// double-buffered WM_PAINT.
#include "os/draw.h"
#include "os/types.h"

namespace ui {

// Maps the 320 x 540 canvas over the popup's client area, fills the background
// and paints the current page.
void PaintPanel(os::DcHandle dc);

// The WM_PAINT branch: the panel is painted into a memory bitmap and copied to
// the window in one BitBlt, so a drag repaints without flicker.
void PaintPopupWindow(os::WindowHandle window);

}  // namespace ui
