#pragma once
// The wheel and the keys on the popup, as on Windows' own flyouts: the wheel
// over a slider moves it, Esc hides the popup, Tab and Shift+Tab move the
// keyboard focus (ui/keyboard_focus.h), Space or Enter act on the focused
// control, Up/Down and PageUp/PageDown move the focused slider, or with the
// focus on no slider the one under the pointer, else the one used last.
#include <cstdint>

#include "core/app_state.h"

namespace ui {

// A slider step per wheel notch (WHEEL_DELTA) or per Up/Down, and per PageUp/PageDown.
inline constexpr double kSliderStep = 0.01;
inline constexpr double kSliderPage = 0.10;

// One step of a slider by `by` the way a drag makes one, then the save a
// drag's release starts; the global hotkeys' steps are these too.
void StepSlider(core::PanelElement slider, double by);

// WM_MOUSEWHEEL: wParam's high word the signed delta, lParam the pointer in
// screen pixels. False when the wheel was not over a slider of the main page.
bool HandleMouseWheel(std::uintptr_t wParam, std::intptr_t lParam);
// WM_KEYDOWN: wParam the virtual key, lParam's bit 30 set for a key held down.
// False for keys the popup does not take.
bool HandleKeyDown(std::uintptr_t wParam, std::intptr_t lParam);

}  // namespace ui
