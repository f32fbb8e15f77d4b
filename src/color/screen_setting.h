#pragma once
// What reaches the screen for FilterState: the user's warmth and brightness
// carried toward neutral (warmth 0, brightness 1) by the veil level, both
// linearly. Level 1 is exactly the user's setting, level 0 exactly neutral.
// Both backends and the cursor tint take their factors from here, so the
// screen and the pointer always agree.
#include "color/warmth_model.h"
#include "core/app_state.h"

namespace color {

struct ScreenSetting {
    double warmth = 0.0;
    double brightness = 1.0;
};
ScreenSetting BlendedSetting(double warmth, double brightness, double level);
ScreenSetting ScreenSettingOf(const core::FilterState& filter);

// The channel factors of a setting: the warmth's gains times the brightness.
Rgb3 ChannelFactors(const ScreenSetting& setting);

}  // namespace color
