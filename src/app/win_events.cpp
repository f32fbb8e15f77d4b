#include "app/win_events.h"

#include <optional>
#include <vector>

#include "core/app_state.h"
#include "os/accessibility.h"
#include "os/win_constants.h"
#include "ui/keyboard_focus.h"
#include "ui/panel_controls.h"

namespace app {

namespace {

void Tell(std::uint32_t event, std::int32_t child) {
    os::NotifyWinEvent(event, core::State().mainWindow, os::OBJID_CLIENT, child);
}

void TellFocus(core::PanelElement focus) {
    if (const std::optional<std::size_t> place = ui::PlaceOf(focus))
        Tell(os::EVENT_OBJECT_FOCUS, static_cast<std::int32_t>(*place) + 1);
}

// Takes what the page shows now as what screen readers know.
void Remember(const std::vector<ui::PanelControl>& controls, core::PanelElement focus) {
    core::AppState& s = core::State();
    s.announcedPage = s.panelPage;
    s.announcedFocus = focus;
    s.announced.resize(controls.size());
    for (std::size_t i = 0; i < controls.size(); ++i)
        s.announced[i] = {controls[i].shown, controls[i].name, controls[i].value, controls[i].checked};
}

}  // namespace

void StartAnnouncing() {
    const core::PanelElement focus = ui::FocusedElement();
    Remember(ui::PageControls(), focus);
    TellFocus(focus);
}

void AnnounceChanges() {
    const core::AppState& s = core::State();
    if (!s.popupShown) return;
    const std::vector<ui::PanelControl> controls = ui::PageControls();
    const core::PanelElement focus = ui::FocusedElement();
    if (s.announcedPage != s.panelPage || s.announced.size() != controls.size()) {
        // Other children altogether: screen readers read the tree again.
        Remember(controls, focus);
        Tell(os::EVENT_OBJECT_REORDER, os::CHILDID_SELF);
        TellFocus(focus);
        return;
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const core::AnnouncedControl& was = s.announced[i];
        const ui::PanelControl& now = controls[i];
        const auto child = static_cast<std::int32_t>(i) + 1;
        if (was.shown != now.shown) Tell(now.shown ? os::EVENT_OBJECT_SHOW : os::EVENT_OBJECT_HIDE, child);
        if (!now.shown) continue;
        if (was.name != now.name) Tell(os::EVENT_OBJECT_NAMECHANGE, child);
        if (was.value != now.value) Tell(os::EVENT_OBJECT_VALUECHANGE, child);
        if (was.checked != now.checked) Tell(os::EVENT_OBJECT_STATECHANGE, child);
    }
    const bool focusMoved = focus != s.announcedFocus;
    Remember(controls, focus);
    if (focusMoved) TellFocus(focus);
}

}  // namespace app
