#include "ui/keyboard_focus.h"

#include <algorithm>
#include <vector>

#include "core/requests.h"
#include "ui/draw_kit.h"
#include "ui/panel_controls.h"
#include "ui/theme.h"

namespace ui {

namespace {

using core::PanelElement;

// Where a page's focus starts: VEIL keeps Space and Enter switching the veil
// as they always have; the settings page starts at its top.
PanelElement FirstStop(core::PanelPage page) {
    return page == core::PanelPage::SettingsPage ? PanelElement::CloseButton : PanelElement::VeilButton;
}

constexpr std::int32_t kRingGap = 2;
constexpr std::int32_t kRingCorner = 8;

}  // namespace

PanelElement FocusedElement() {
    const core::AppState& s = core::State();
    const std::vector<PanelElement> stops = FocusStops();
    if (std::find(stops.begin(), stops.end(), s.keyboardFocus) != stops.end()) return s.keyboardFocus;
    return FirstStop(s.panelPage);
}

void MoveFocus(bool backwards) {
    const std::vector<PanelElement> stops = FocusStops();
    if (stops.empty()) return;
    const auto at = std::find(stops.begin(), stops.end(), FocusedElement());
    const auto n = static_cast<std::ptrdiff_t>(stops.size());
    const std::ptrdiff_t here = at - stops.begin();
    const std::ptrdiff_t next = ((backwards ? here - 1 : here + 1) % n + n) % n;
    core::State().keyboardFocus = stops[static_cast<std::size_t>(next)];
    core::State().focusCuesShown = true;
    core::RequestRepaint();
}

bool FocusElement(PanelElement element) {
    const std::vector<PanelElement> stops = FocusStops();
    if (std::find(stops.begin(), stops.end(), element) == stops.end()) return false;
    core::State().keyboardFocus = element;
    core::RequestRepaint();
    return true;
}

void ResetKeyboardFocus() {
    core::AppState& s = core::State();
    s.keyboardFocus = PanelElement::None;
    s.focusCuesShown = false;
}

void ShowFocusCues() {
    core::AppState& s = core::State();
    if (s.focusCuesShown) return;
    s.focusCuesShown = true;
    core::RequestRepaint();
}

void DrawFocusRing(os::DcHandle dc) {
    if (!core::State().focusCuesShown) return;
    const std::optional<std::size_t> place = PlaceOf(FocusedElement());
    if (!place) return;
    const os::Rect r = PageControlRect(*place);
    OutlineRoundRect(dc, {r.left - kRingGap, r.top - kRingGap, r.right + kRingGap, r.bottom + kRingGap}, kRingCorner,
                     1, theme::kPrimaryText);
}

}  // namespace ui
