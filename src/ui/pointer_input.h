#pragma once
// The popup is worked with the left mouse button alone: a press picks an
// element of the panel, a press on a slider starts a drag that follows the
// pointer with the mouse captured, and the release ends it.
#include <cstdint>

#include "color/warmth_model.h"
#include "core/app_state.h"

namespace ui {

// The element under a point in 96-dpi units on the page shown; None between elements.
core::PanelElement HitTest(std::int32_t x, std::int32_t y);

// The signed 16-bit halves of a message parameter: a mouse message's pointer,
// where captured moves outside the window arrive with negative coordinates, or
// WM_MOUSEWHEEL's delta.
std::int32_t LowWord(std::intptr_t param);
std::int32_t HighWord(std::intptr_t param);

// The window procedure's mouse branches; lParam holds the pointer in device pixels.
void HandleLeftButtonDown(std::intptr_t lParam);
void HandleMouseMove(std::intptr_t lParam);
void HandleLeftButtonUp();
void HandleCaptureChanged();

// The click step of an element, whatever clicked it (the mouse, Space or Enter
// on the focused control, a screen reader's default action); nothing for a
// slider, whose press only starts a drag, and for None.
void ActivateElement(core::PanelElement element);

// VEIL: the filter on or off, applied, repainted, saved later.
void ToggleVeil();
// DAY, EVENING, NIGHT: both values set and the filter on, applied, repainted, saved later.
void ChoosePreset(color::Preset preset);
// One step of a slider, the drag's: the value limited to the slider's range,
// the filter applied, the panel repainted. Nothing is saved here.
void MoveSliderTo(core::PanelElement slider, double value);
// Warmth for the warmth slider, brightness for the brightness slider.
double SliderValue(core::PanelElement slider);

}  // namespace ui
