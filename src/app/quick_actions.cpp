#include "app/quick_actions.h"

#include "app/hotkey_indicator.h"
#include "app/popup.h"
#include "color/warmth_model.h"
#include "core/app_state.h"
#include "os/window_placement.h"
#include "schedule/schedule.h"
#include "ui/keyboard_focus.h"
#include "ui/pointer_input.h"
#include "ui/wheel_and_keys.h"

namespace app {

namespace {

using core::PanelElement;

// The wheel's step. A step asked for with the veil off asks for the veil as
// well: it comes on at the new value, the user's own choice as a VEIL click is.
void Step(PanelElement slider, double by) {
    core::AppState& s = core::State();
    if (!s.filter.enabled) {
        s.filter.enabled = true;
        schedule::NoteManualChoice();
    }
    ui::StepSlider(slider, by);
}

void SetVeil(bool on) {
    if (core::State().filter.enabled != on) ui::ToggleVeil();
}

}  // namespace

void PerformQuickAction(QuickAction action) {
    const core::AppState& s = core::State();
    switch (action) {
        case QuickAction::Open:
            // Shown through the tray click's own path: placed, brought forward, given the
            // keyboard, with its focus on VEIL and, as it came from the keyboard, the ring.
            if (os::IsWindowVisible(s.mainWindow)) {
                HidePopup(s.mainWindow);
            } else {
                ShowPopup();
                ui::ShowFocusCues();
            }
            return;
        case QuickAction::Toggle: ui::ToggleVeil(); break;
        case QuickAction::On: SetVeil(true); break;
        case QuickAction::Off: SetVeil(false); break;
        case QuickAction::Warmer: Step(PanelElement::WarmthSlider, kQuickStep); break;
        case QuickAction::Cooler: Step(PanelElement::WarmthSlider, -kQuickStep); break;
        case QuickAction::Dimmer: Step(PanelElement::BrightnessSlider, -kQuickStep); break;
        case QuickAction::Brighter: Step(PanelElement::BrightnessSlider, kQuickStep); break;
        case QuickAction::Day: ui::ChoosePreset(color::Preset::Day); break;
        case QuickAction::Evening: ui::ChoosePreset(color::Preset::Evening); break;
        case QuickAction::Night: ui::ChoosePreset(color::Preset::Night); break;
    }
    ShowIndicator();
}

}  // namespace app
