#pragma once
// Painting the popup: the canvas mapping shared by both pages, and the
// double-buffered WM_PAINT (which the hotkeys' indicator paints with too).
#include <cstdint>

#include "os/draw.h"
#include "os/types.h"

namespace ui {

// Maps the 320 x 540 canvas over the popup's client area, fills the background
// and paints the current page.
void PaintPanel(os::DcHandle dc);

// Stretches a canvas of width x height units over the window's client area.
void MapCanvas(os::DcHandle dc, os::WindowHandle window, std::int32_t width, std::int32_t height);

// The WM_PAINT branch: the panel is painted into a memory bitmap and copied to
// the window in one BitBlt, so a drag repaints without flicker.
void PaintPopupWindow(os::WindowHandle window);
// The same for any of the program's windows, painted by `paint`.
void PaintWindowBuffered(os::WindowHandle window, void (*paint)(os::DcHandle dc));

}  // namespace ui
