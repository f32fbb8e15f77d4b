#pragma once
// How far the user may dim. The settings file, the brightness slider and the
// extreme-dim row all clamp a brightness the same way, so the rule lives below
// all three.

namespace core {

inline constexpr double kBrightnessFloor = 0.1;
inline constexpr double kExtremeDimBrightnessFloor = 0.0;

// At most 1.0, then raised to the floor: 0.0 with extreme dimming, 0.1 otherwise.
// A NaN becomes full brightness rather than the floor, because with extreme
// dimming allowed the floor is a black screen.
constexpr double ClampBrightnessToFloor(double v, bool allowExtremeDim) {
    if (v != v) return 1.0;
    const double floor = allowExtremeDim ? kExtremeDimBrightnessFloor : kBrightnessFloor;
    const double capped = v > 1.0 ? 1.0 : v;
    return capped < floor ? floor : capped;
}

// ClampBrightnessToFloor with the floor chosen by State().allowExtremeDim.
double ClampBrightness(double v);

}  // namespace core
