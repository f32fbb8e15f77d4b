#pragma once
// The popup's accessible tree as screen readers see it through its own
// IAccessible (src/win32/popup_accessible.cpp): the client area, child id 0
// (CHILDID_SELF), and as its children the controls of the page shown in
// reading order (ui/panel_controls.h), ids 1 to n. What the object answers is
// decided here; it only converts to VARIANTs and HRESULTs.
#include <cstdint>
#include <string>

#include "os/types.h"

namespace app {

struct AccessibleItem {
    std::uint32_t role = 0;          // ROLE_SYSTEM_*
    std::u16string name;
    std::u16string value;            // empty: none
    std::uint32_t state = 0;         // STATE_SYSTEM_*
    std::u16string defaultAction;    // empty: none
};

std::int32_t AccessibleChildCount();
// The client area (0) or one of its children; false for any other id.
bool DescribeAccessible(std::int32_t id, AccessibleItem& item);
// Where it is on the screen, in device pixels; false for an unknown id.
bool LocateAccessible(std::int32_t id, os::Rect& screen);
// The child at a point of the screen, 0 for the client area between its
// children, -1 outside the popup.
std::int32_t AccessibleAt(std::int32_t screenX, std::int32_t screenY);
// The child with the keyboard focus; -1 while the popup is hidden.
std::int32_t AccessibleFocus();
// accNavigate over the children shown: NAVDIR_FIRSTCHILD and NAVDIR_LASTCHILD
// from the client area, NAVDIR_NEXT and NAVDIR_PREVIOUS from a child; -1 when
// there is none that way or the direction is not one of these.
std::int32_t NavigateAccessible(std::int32_t from, std::int32_t direction);
// accDoDefaultAction: a push or check button that is shown presses as a
// click does. The press runs from the message loop (WM_APP_ACCESSIBLE_ACTION)
// rather than inside the screen reader's call, which a message box of the
// click would otherwise hold up. False when the child has no default action.
bool DoAccessibleDefaultAction(std::int32_t id);
// accSelect with SELFLAG_TAKEFOCUS on a child that takes the focus; false otherwise.
bool SelectAccessible(std::int32_t id, std::int32_t flags);

// WM_GETOBJECT: for the client area the popup's own object, through oleacc
// (loaded from the system folder at the first such message and kept while the
// window lives); for anything else, or without oleacc, DefWindowProc's default.
std::intptr_t HandleGetObject(os::WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam);
// WM_APP_ACCESSIBLE_ACTION: the press queued by DoAccessibleDefaultAction,
// when its control is still on the page shown.
void HandleAccessibleAction(std::uintptr_t element, std::intptr_t page);
// The window goes: oleacc is freed.
void ReleaseAccessibility();

}  // namespace app
