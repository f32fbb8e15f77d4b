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

// What the status strip shows, exactly one of: the gamma-fix banner while it is
// active, else the PWM-safe row while the controller is available or on, else
// the flicker hint.
enum class StripContent : std::uint8_t { Banner, PwmSafeRow, Hint };
StripContent StatusStripContent();
// The banner's text, by whether the fix is applied; the hint's.
std::u16string_view GammaFixBannerText();
std::u16string_view FlickerHintText();

// The readouts under the sliders: "6,500K" / "650K", and "28%".
std::u16string WarmthReadout(double warmth);
std::u16string BrightnessReadout(double brightness);

}  // namespace ui
