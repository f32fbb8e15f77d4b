#include "ui/panel_layout.h"

namespace ui {

os::Rect ElementRect(core::PanelElement element) {
    using core::PanelElement;
    switch (element) {
        case PanelElement::PwmSafeRow: return {24, 384, 296, 418};
        case PanelElement::PresetDay: return {30, 429, 110, 465};
        case PanelElement::PresetEvening: return {120, 429, 200, 465};
        case PanelElement::PresetNight: return {210, 429, 290, 465};
        case PanelElement::VeilButton: return {24, 479, 296, 527};
        case PanelElement::SettingsButton: return {280, 17, 304, 41};
        case PanelElement::CloseButton: return {252, 18, 300, 42};
        case PanelElement::LaunchAtStartupRow: return {24, 132, 296, 174};
        case PanelElement::ExtremeDimRow: return {24, 182, 296, 224};
        case PanelElement::LegacyModeRow: return {24, 232, 296, 274};
        case PanelElement::AutoAtNightRow: return {24, 282, 296, 324};
        case PanelElement::HotkeysRow: return {24, 332, 296, 374};
        case PanelElement::PauseFullScreenRow: return {24, 382, 296, 424};
        case PanelElement::CopyFeedbackButton: return {24, 462, 296, 516};
        case PanelElement::GammaFixBanner: return {22, 380, 298, 410};
        case PanelElement::None:
        case PanelElement::WarmthSlider:
        case PanelElement::BrightnessSlider: break;
    }
    return {};
}

double SliderUnit(double value) { return value >= 0.0 ? (value <= 1.0 ? value : 1.0) : 0.0; }

std::int32_t ThumbRise(double value) { return static_cast<std::int32_t>(SliderUnit(value) * kSliderTravel); }

os::Rect SliderThumbRect(std::int32_t centreX, double value) {
    const std::int32_t centreY = kTrackBottom - ThumbRise(value);
    return {centreX - kThumbHalfWidth, centreY - kThumbHalfHeight, centreX + kThumbHalfWidth,
            centreY + kThumbHalfHeight};
}

bool Contains(const os::Rect& rect, std::int32_t x, std::int32_t y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

}  // namespace ui
