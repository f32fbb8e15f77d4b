#include "app/accessible_tree.h"

#include <optional>

#include "core/app_state.h"
#include "core/event_log.h"
#include "core/messages.h"
#include "core/product.h"
#include "os/accessibility.h"
#include "os/system.h"
#include "os/win_constants.h"
#include "os/window.h"
#include "os/window_placement.h"
#include "ui/dpi_scale.h"
#include "ui/keyboard_focus.h"
#include "ui/panel_controls.h"
#include "ui/panel_layout.h"
#include "ui/pointer_input.h"

namespace app {

namespace {

using ui::ControlKind;

std::uint32_t RoleOf(ControlKind kind) {
    switch (kind) {
        case ControlKind::PushButton: return os::ROLE_SYSTEM_PUSHBUTTON;
        case ControlKind::CheckButton: return os::ROLE_SYSTEM_CHECKBUTTON;
        case ControlKind::Slider: return os::ROLE_SYSTEM_SLIDER;
        case ControlKind::StaticText: break;
    }
    return os::ROLE_SYSTEM_STATICTEXT;
}

bool Pressable(ControlKind kind) { return kind == ControlKind::PushButton || kind == ControlKind::CheckButton; }

// The place on the page of child `id`, when it is one.
std::optional<std::size_t> PlaceOfChild(std::int32_t id) {
    if (id < 1 || static_cast<std::size_t>(id) > ui::PageControlCount()) return std::nullopt;
    return static_cast<std::size_t>(id - 1);
}

std::int32_t ChildOfPlace(std::size_t place) { return static_cast<std::int32_t>(place) + 1; }

// The popup has no frame, so its window's corner is its client area's.
bool PopupOrigin(os::Point& origin) {
    os::Rect window;
    if (!os::GetWindowRect(core::State().mainWindow, window)) return false;
    origin = {window.left, window.top};
    return true;
}

bool ChildShown(std::int32_t id) {
    const std::optional<std::size_t> place = PlaceOfChild(id);
    return place && ui::PageControl(*place).shown;
}

void LoadOleacc() {
    core::AppState& s = core::State();
    if (s.oleaccTried) return;
    s.oleaccTried = true;
    const os::LibraryLoad load = os::LoadLibraryEx(u"oleacc.dll", os::LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!load.module) {
        core::LogEvent(u"Screen readers get the default view: oleacc.dll did not load (error %d)", load.lastError);
        return;
    }
    s.oleaccModule = load.module;
    s.lresultFromObject = os::GetProcAddress(load.module, "LresultFromObject");
    s.createStdAccessibleObject = os::GetProcAddress(load.module, "CreateStdAccessibleObject");
    if (!s.lresultFromObject || !s.createStdAccessibleObject) {
        core::LogEvent(u"Screen readers get the default view: oleacc.dll lacks LresultFromObject or "
                       u"CreateStdAccessibleObject");
        ReleaseAccessibility();
    }
}

}  // namespace

std::int32_t AccessibleChildCount() { return static_cast<std::int32_t>(ui::PageControlCount()); }

bool DescribeAccessible(std::int32_t id, AccessibleItem& item) {
    const core::AppState& s = core::State();
    const std::uint32_t hidden = s.popupShown ? 0 : os::STATE_SYSTEM_INVISIBLE;
    if (id == os::CHILDID_SELF) {
        item = {os::ROLE_SYSTEM_CLIENT, core::kProductName, u"", os::STATE_SYSTEM_FOCUSABLE | hidden, u""};
        return true;
    }
    const std::optional<std::size_t> place = PlaceOfChild(id);
    if (!place) return false;
    const ui::PanelControl c = ui::PageControl(*place);
    item.role = RoleOf(c.kind);
    item.name = c.name;
    item.value = c.value;
    item.state = c.shown ? hidden : os::STATE_SYSTEM_INVISIBLE;
    if (c.kind == ControlKind::StaticText) {
        item.state |= os::STATE_SYSTEM_READONLY;
    } else {
        item.state |= os::STATE_SYSTEM_FOCUSABLE;
        if (s.popupShown && c.shown && c.element == ui::FocusedElement()) item.state |= os::STATE_SYSTEM_FOCUSED;
    }
    if (c.checked) item.state |= os::STATE_SYSTEM_CHECKED;
    item.defaultAction.clear();
    if (c.kind == ControlKind::PushButton) item.defaultAction = u"Press";
    if (c.kind == ControlKind::CheckButton) item.defaultAction = c.checked ? u"Uncheck" : u"Check";
    return true;
}

bool LocateAccessible(std::int32_t id, os::Rect& screen) {
    os::Point origin;
    if (id == os::CHILDID_SELF) return os::GetWindowRect(core::State().mainWindow, screen);
    const std::optional<std::size_t> place = PlaceOfChild(id);
    if (!place || !PopupOrigin(origin)) return false;
    const os::Rect r = ui::PageControlRect(*place);
    screen = {origin.x + ui::ScaleToDevice(r.left), origin.y + ui::ScaleToDevice(r.top),
              origin.x + ui::ScaleToDevice(r.right), origin.y + ui::ScaleToDevice(r.bottom)};
    return true;
}

std::int32_t AccessibleAt(std::int32_t screenX, std::int32_t screenY) {
    os::Rect window;
    if (!os::GetWindowRect(core::State().mainWindow, window)) return -1;
    if (screenX < window.left || screenX >= window.right || screenY < window.top || screenY >= window.bottom)
        return -1;
    const std::int32_t x = ui::ScaleToLogical(screenX - window.left);
    const std::int32_t y = ui::ScaleToLogical(screenY - window.top);
    // What a click there would reach, else the text under the point.
    if (const std::optional<std::size_t> place = ui::PlaceOf(ui::HitTest(x, y))) return ChildOfPlace(*place);
    for (std::size_t place = 0; place < ui::PageControlCount(); ++place) {
        const ui::PanelControl c = ui::PageControl(place);
        if (c.kind == ControlKind::StaticText && c.shown && ui::Contains(c.rect, x, y)) return ChildOfPlace(place);
    }
    return os::CHILDID_SELF;
}

std::int32_t AccessibleFocus() {
    if (!core::State().popupShown) return -1;
    const std::optional<std::size_t> place = ui::PlaceOf(ui::FocusedElement());
    return place ? ChildOfPlace(*place) : os::CHILDID_SELF;
}

std::int32_t NavigateAccessible(std::int32_t from, std::int32_t direction) {
    const std::int32_t count = AccessibleChildCount();
    std::int32_t id = -1;
    std::int32_t step = 0;
    if (from == os::CHILDID_SELF && direction == os::NAVDIR_FIRSTCHILD) id = 0, step = 1;
    if (from == os::CHILDID_SELF && direction == os::NAVDIR_LASTCHILD) id = count + 1, step = -1;
    if (PlaceOfChild(from) && direction == os::NAVDIR_NEXT) id = from, step = 1;
    if (PlaceOfChild(from) && direction == os::NAVDIR_PREVIOUS) id = from, step = -1;
    if (step == 0) return -1;
    for (id += step; id >= 1 && id <= count; id += step)
        if (ChildShown(id)) return id;
    return -1;
}

bool DoAccessibleDefaultAction(std::int32_t id) {
    const core::AppState& s = core::State();
    const std::optional<std::size_t> place = PlaceOfChild(id);
    if (!place) return false;
    const ui::PanelControl c = ui::PageControl(*place);
    if (!c.shown || !Pressable(c.kind)) return false;
    return os::PostMessage(s.mainWindow, core::WM_APP_ACCESSIBLE_ACTION, static_cast<std::uintptr_t>(c.element),
                           static_cast<std::intptr_t>(s.panelPage));
}

bool SelectAccessible(std::int32_t id, std::int32_t flags) {
    const std::optional<std::size_t> place = PlaceOfChild(id);
    if (!place || flags != os::SELFLAG_TAKEFOCUS) return false;
    return ui::FocusElement(ui::PageControl(*place).element);
}

std::intptr_t HandleGetObject(os::WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam) {
    // The object id is a DWORD: some senders extend it with its sign, some with zeros.
    if (static_cast<std::int32_t>(lParam) != os::OBJID_CLIENT) {
        return os::DefWindowProc(window, os::WM_GETOBJECT, wParam, lParam);
    }
    LoadOleacc();
    const core::AppState& s = core::State();
    if (s.lresultFromObject && s.createStdAccessibleObject) {
        const std::intptr_t result =
            os::CallLresultFromObject(s.lresultFromObject, s.createStdAccessibleObject, window, wParam);
        if (result >= 0) return result;
    }
    // The default proxy still gives the client area's role and the window's title.
    return os::DefWindowProc(window, os::WM_GETOBJECT, wParam, lParam);
}

void HandleAccessibleAction(std::uintptr_t element, std::intptr_t page) {
    const core::AppState& s = core::State();
    // Any program can post this message: numbers that are no element or page go nowhere.
    if (element > 0xFF || (page != 0 && page != 1)) return;
    const auto e = static_cast<core::PanelElement>(element);
    // The page may have changed since the press was queued; a press meant for
    // a control that is gone goes nowhere.
    if (static_cast<core::PanelPage>(page) != s.panelPage) return;
    const std::optional<std::size_t> place = ui::PlaceOf(e);
    if (!place || !ui::PageControl(*place).shown) return;
    ui::ActivateElement(e);
}

void ReleaseAccessibility() {
    core::AppState& s = core::State();
    if (s.oleaccModule) os::FreeLibrary(s.oleaccModule);
    s.oleaccModule = {};
    s.lresultFromObject = {};
    s.createStdAccessibleObject = {};
}

}  // namespace app
