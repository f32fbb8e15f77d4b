#include "color/screen_setting.h"

#include <algorithm>

namespace color {

ScreenSetting BlendedSetting(double warmth, double brightness, double level) {
    const double l = std::clamp(level, 0.0, 1.0);
    // Written so that both ends are exact: l x b + (1 - l) is b at 1 and 1 at 0.
    return {l * warmth, l * brightness + (1.0 - l)};
}

ScreenSetting ScreenSettingOf(const core::FilterState& filter) {
    return BlendedSetting(filter.warmth, filter.brightness, filter.level);
}

Rgb3 ChannelFactors(const ScreenSetting& setting) {
    const Rgb3 gains = WarmthToGains(setting.warmth);
    return {gains.r * setting.brightness, gains.g * setting.brightness, gains.b * setting.brightness};
}

}  // namespace color
