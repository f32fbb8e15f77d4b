#pragma once
// What the hotkeys' indicator shows for a moment after a hotkey or a command
// line changed the filter: the veil's state, the warmth in K and the
// brightness in %, in the popup's style, on a canvas of its own that is
// stretched over the indicator's window as the popup's is over the popup.
#include <cstdint>

#include "os/draw.h"
#include "os/types.h"

namespace ui {

inline constexpr std::int32_t kIndicatorWidth = 200;
inline constexpr std::int32_t kIndicatorHeight = 44;

// Maps the canvas over the indicator's window and paints it.
void PaintIndicator(os::DcHandle dc);
// The indicator's WM_PAINT, double-buffered as the popup's.
void PaintIndicatorWindow(os::WindowHandle window);

}  // namespace ui
