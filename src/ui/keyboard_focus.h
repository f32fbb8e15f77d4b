#pragma once
// The keyboard focus on the popup: the control Space, Enter and the arrows
// work on, moved by Tab and Shift+Tab through the page's controls in reading
// order. Each showing of the popup starts on VEIL (on the settings page on
// CLOSE); a focus ring is drawn only once the keyboard has been used in that
// showing, as Windows' own focus cues are.
#include "core/app_state.h"
#include "os/draw.h"

namespace ui {

// The control the keyboard works on now: the one it was moved to while that
// is shown on the page, else the page's first stop.
core::PanelElement FocusedElement();
// Tab (forwards) and Shift+Tab, wrapping; shows the focus ring.
void MoveFocus(bool backwards);
// Moves the focus to a control the page shows that takes it; false otherwise.
bool FocusElement(core::PanelElement element);
// A new showing of the popup: the page's first stop, no ring.
void ResetKeyboardFocus();
// The keyboard was used: from now on the ring is drawn.
void ShowFocusCues();

// The ring, 1 unit in the text colour 2 units outside the focused control,
// once the keyboard has been used.
void DrawFocusRing(os::DcHandle dc);

}  // namespace ui
