#pragma once
// The main page: header, the two sliders with their readouts, the status strip,
// the presets and the VEIL button. Stateless: it shows what AppState holds.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/app_state.h"
#include "os/draw.h"

namespace ui {

void PaintMainPage(os::DcHandle dc);
// One slider column centred on centreX; value in 0..1.
void DrawSlider(os::DcHandle dc, std::int32_t centreX, double value, os::ColorRef accent, bool enabled,
                std::u16string_view caption, std::u16string_view valueText, std::int32_t valueBoxWidth);
void DrawPresetButton(os::DcHandle dc, core::PanelElement element, std::u16string_view caption, bool active);
void DrawPwmSafeRow(os::DcHandle dc);

// The readouts under the sliders: "6,500K" / "650K", and "28%".
std::u16string WarmthReadout(double warmth);
std::u16string BrightnessReadout(double brightness);

}  // namespace ui
