#include "ui/pointer_input.h"

#include <algorithm>

#include "brightness/pwm_safe_controller.h"
#include "color/gamma_range.h"
#include "color/magnification_backend.h"
#include "color/warmth_model.h"
#include "core/brightness_clamp.h"
#include "core/requests.h"
#include "os/foreground.h"
#include "pause/foreground_watch.h"
#include "persist/autostart.h"
#include "persist/settings_file.h"
#include "schedule/schedule.h"
#include "ui/dpi_scale.h"
#include "ui/hotkeys_row.h"
#include "ui/main_panel.h"
#include "ui/panel_layout.h"

namespace ui {

namespace {

using core::PanelElement;

PanelElement HitMainPage(std::int32_t x, std::int32_t y) {
    const core::AppState& s = core::State();
    // The thumb is drawn 14 units beyond the travel at either end; a press on any
    // of it grabs it there as much as on the track.
    if (Contains(kWarmthSliderRect, x, y) || Contains(SliderThumbRect(kWarmthSliderCentre, s.filter.warmth), x, y))
        return PanelElement::WarmthSlider;
    if (Contains(kBrightnessSliderRect, x, y) ||
        Contains(SliderThumbRect(kBrightnessSliderCentre, s.filter.brightness), x, y))
        return PanelElement::BrightnessSlider;
    // The banner takes the status strip's place, so the row under it is not clickable.
    PanelElement strip = PanelElement::None;
    switch (StatusStripContent()) {
        case StripContent::Banner: strip = PanelElement::GammaFixBanner; break;
        case StripContent::PwmSafeRow: strip = PanelElement::PwmSafeRow; break;
        case StripContent::Hint: break;
    }
    if (strip != PanelElement::None && Contains(ElementRect(strip), x, y)) return strip;
    for (PanelElement e : {PanelElement::PresetDay, PanelElement::PresetEvening, PanelElement::PresetNight,
                           PanelElement::VeilButton, PanelElement::SettingsButton}) {
        if (Contains(ElementRect(e), x, y)) return e;
    }
    return PanelElement::None;
}

PanelElement HitSettingsPage(std::int32_t x, std::int32_t y) {
    for (PanelElement e : {PanelElement::CloseButton, PanelElement::LaunchAtStartupRow, PanelElement::ExtremeDimRow,
                           PanelElement::LegacyModeRow, PanelElement::AutoAtNightRow, PanelElement::HotkeysRow,
                           PanelElement::PauseFullScreenRow, PanelElement::CopyFeedbackButton}) {
        if (Contains(ElementRect(e), x, y)) return e;
    }
    return PanelElement::None;
}

}  // namespace

void ChoosePreset(color::Preset preset) {
    core::AppState& s = core::State();
    const color::PresetInfo& p = color::PresetEntry(preset);
    s.filter.warmth = p.warmth;
    s.filter.brightness = p.brightness;
    s.filter.enabled = true;
    schedule::NoteManualChoice();
    color::ApplyFilter();
    core::RequestRepaint();
    core::RequestDeferredSave();
}

namespace {

void StartDrag(PanelElement slider, std::int32_t y) {
    core::AppState& s = core::State();
    s.dragElement = slider;
    s.lastSlider = slider;
    s.dragStartY = y;
    s.dragStartValue = SliderValue(slider);
    os::SetCapture(s.mainWindow);
}

}  // namespace

std::int32_t LowWord(std::intptr_t param) { return static_cast<std::int16_t>(param & 0xFFFF); }
std::int32_t HighWord(std::intptr_t param) { return static_cast<std::int16_t>((param >> 16) & 0xFFFF); }

PanelElement HitTest(std::int32_t x, std::int32_t y) {
    return core::State().panelPage == core::PanelPage::MainPage ? HitMainPage(x, y) : HitSettingsPage(x, y);
}

void HandleLeftButtonDown(std::intptr_t lParam) {
    const std::int32_t x = ScaleToLogical(LowWord(lParam));
    const std::int32_t y = ScaleToLogical(HighWord(lParam));
    const PanelElement e = HitTest(x, y);
    // A press alone moves nothing: the slider follows the pointer's travel, not its position.
    if (e == PanelElement::WarmthSlider || e == PanelElement::BrightnessSlider) {
        StartDrag(e, y);
    } else {
        ActivateElement(e);
    }
}

void ActivateElement(PanelElement element) {
    core::AppState& s = core::State();
    switch (element) {
        case PanelElement::WarmthSlider:
        case PanelElement::BrightnessSlider:
            // Moved by a drag, the wheel or the keys; a click alone does nothing.
            break;
        case PanelElement::VeilButton: ToggleVeil(); break;
        case PanelElement::PresetDay: ChoosePreset(color::Preset::Day); break;
        case PanelElement::PresetEvening: ChoosePreset(color::Preset::Evening); break;
        case PanelElement::PresetNight: ChoosePreset(color::Preset::Night); break;
        case PanelElement::SettingsButton:
            s.panelPage = core::PanelPage::SettingsPage;
            core::RequestRepaint();
            break;
        case PanelElement::CloseButton:
            s.panelPage = core::PanelPage::MainPage;
            // Back on the main page the PWM-safe row shows the displays as they are now.
            brightness::RefreshLockStatus(false);
            core::RequestRepaint();
            break;
        case PanelElement::PwmSafeRow:
            brightness::HandleUserToggle();
            core::RequestRepaint();
            break;
        case PanelElement::LaunchAtStartupRow:
            persist::SetLaunchAtStartup(!s.launchAtStartup);
            persist::SaveSettings();
            core::RequestRepaint();
            break;
        case PanelElement::ExtremeDimRow:
            s.allowExtremeDim = !s.allowExtremeDim;
            // Turning it off lifts a brightness below the normal floor back to it.
            s.filter.brightness = core::ClampBrightness(s.filter.brightness);
            if (s.filter.enabled) color::ApplyFilter();
            persist::SaveSettings();
            core::RequestRepaint();
            break;
        case PanelElement::LegacyModeRow:
            color::ToggleLegacyMode();
            core::RequestRepaint();
            break;
        case PanelElement::AutoAtNightRow:
            schedule::CycleScheduleMode();
            break;
        case PanelElement::HotkeysRow:
            SwitchHotkeys();
            break;
        case PanelElement::PauseFullScreenRow:
            pausing::ToggleFullScreenPause();
            core::RequestRepaint();
            break;
        case PanelElement::CopyFeedbackButton:
            core::RequestSupportCopy();
            break;
        case PanelElement::GammaFixBanner:
            // Its dialogues are modal; the poll that follows repaints.
            color::StartGammaRangeFix();
            break;
        case PanelElement::None:
            break;
    }
}

void HandleMouseMove(std::intptr_t lParam) {
    core::AppState& s = core::State();
    if (s.dragElement == PanelElement::None) return;
    // Always measured from where the drag began, so a pointer that went past the
    // end must come back to that point before the value moves again.
    const std::int32_t y = ScaleToLogical(HighWord(lParam));
    MoveSliderTo(s.dragElement, (s.dragStartY - y) / static_cast<double>(kSliderTravel) + s.dragStartValue);
}

void ToggleVeil() {
    core::AppState& s = core::State();
    s.filter.enabled = !s.filter.enabled;
    // With the schedule on, the choice holds until the next dusk or dawn.
    schedule::NoteManualChoice();
    color::ApplyFilter();  // off now: the filter comes off the screen
    core::RequestRepaint();
    core::RequestDeferredSave();
}

void MoveSliderTo(PanelElement slider, double value) {
    core::AppState& s = core::State();
    if (slider == PanelElement::WarmthSlider) {
        s.filter.warmth = std::clamp(value, 0.0, 1.0);
    } else {
        s.filter.brightness = core::ClampBrightness(value);
    }
    // Every step, unthrottled, whether or not the filter is on: the screen follows the thumb.
    color::ApplyFilter();
    core::RequestRepaint();
}

double SliderValue(PanelElement slider) {
    const core::AppState& s = core::State();
    return slider == PanelElement::WarmthSlider ? s.filter.warmth : s.filter.brightness;
}

void HandleLeftButtonUp() {
    core::AppState& s = core::State();
    if (s.dragElement == PanelElement::None) return;
    // Cleared first: releasing the capture sends WM_CAPTURECHANGED at once.
    s.dragElement = PanelElement::None;
    os::ReleaseCapture();
    core::RequestDeferredSave();
}

void HandleCaptureChanged() {
    core::AppState& s = core::State();
    if (s.dragElement == PanelElement::None) return;
    // A drag cut short (another window took the mouse) keeps its values, so they
    // are saved as after a release, not left for a save that may never come.
    s.dragElement = PanelElement::None;
    core::RequestDeferredSave();
}

}  // namespace ui
