#include "ui/wheel_and_keys.h"

#include "core/app_state.h"
#include "core/requests.h"
#include "os/accessibility.h"
#include "os/win_constants.h"
#include "os/window.h"
#include "os/window_placement.h"
#include "ui/dpi_scale.h"
#include "ui/keyboard_focus.h"
#include "ui/pointer_input.h"

namespace ui {

namespace {

using core::PanelElement;

bool IsSlider(PanelElement e) { return e == PanelElement::WarmthSlider || e == PanelElement::BrightnessSlider; }

// The slider under a point in screen pixels, None elsewhere. The popup has no
// frame, so its window's corner is its client area's.
PanelElement SliderAt(std::int32_t screenX, std::int32_t screenY) {
    os::Rect window;
    if (!os::GetWindowRect(core::State().mainWindow, window)) return PanelElement::None;
    const PanelElement e = HitTest(ScaleToLogical(screenX - window.left), ScaleToLogical(screenY - window.top));
    return IsSlider(e) ? e : PanelElement::None;
}

// The slider the keys move: the focused one, else the one under the pointer,
// else the one used last, else the first of the two.
PanelElement KeyedSlider() {
    if (const PanelElement focused = FocusedElement(); IsSlider(focused)) return focused;
    os::Point pointer;
    if (os::GetCursorPos(pointer)) {
        if (const PanelElement under = SliderAt(pointer.x, pointer.y); under != PanelElement::None) return under;
    }
    const PanelElement last = core::State().lastSlider;
    return IsSlider(last) ? last : PanelElement::WarmthSlider;
}

}  // namespace

void StepSlider(PanelElement slider, double by) {
    core::State().lastSlider = slider;
    MoveSliderTo(slider, SliderValue(slider) + by);
    core::RequestDeferredSave();
}

namespace {

bool OnMainPageWithoutDrag() {
    const core::AppState& s = core::State();
    return s.panelPage == core::PanelPage::MainPage && s.dragElement == PanelElement::None;
}

// The arrows and the page keys, on the main page only.
bool StepKeyedSlider(double by) {
    if (core::State().panelPage != core::PanelPage::MainPage) return false;
    ShowFocusCues();
    StepSlider(KeyedSlider(), by);
    return true;
}

// Space and Enter: the focused control's click step; a slider has none.
void ActOnFocus() {
    const PanelElement focused = FocusedElement();
    if (!IsSlider(focused)) ActivateElement(focused);
}

}  // namespace

bool HandleMouseWheel(std::uintptr_t wParam, std::intptr_t lParam) {
    if (!OnMainPageWithoutDrag()) return false;
    const PanelElement slider = SliderAt(LowWord(lParam), HighWord(lParam));
    if (slider == PanelElement::None) return false;
    // High-resolution wheels send fractions of a notch; each moves its share.
    const std::int32_t delta = HighWord(static_cast<std::intptr_t>(wParam));
    if (delta == 0) return true;
    StepSlider(slider, kSliderStep * delta / os::WHEEL_DELTA);
    return true;
}

bool HandleKeyDown(std::uintptr_t wParam, std::intptr_t lParam) {
    // A held key repeats; a switch must not flicker with it.
    const bool repeat = (static_cast<std::uintptr_t>(lParam) & (std::uintptr_t{1} << 30)) != 0;
    if (wParam == os::VK_ESCAPE) {
        if (!repeat) core::RequestHidePopup();
        return true;
    }
    if (core::State().dragElement != PanelElement::None) return false;
    switch (wParam) {
        case os::VK_TAB:
            MoveFocus((os::GetKeyState(os::VK_SHIFT) & 0x8000) != 0);
            return true;
        case os::VK_SPACE:
        case os::VK_RETURN:
            ShowFocusCues();
            if (!repeat) ActOnFocus();
            return true;
        case os::VK_UP: return StepKeyedSlider(kSliderStep);
        case os::VK_DOWN: return StepKeyedSlider(-kSliderStep);
        case os::VK_PRIOR: return StepKeyedSlider(kSliderPage);
        case os::VK_NEXT: return StepKeyedSlider(-kSliderPage);
        default: return false;
    }
}

}  // namespace ui
