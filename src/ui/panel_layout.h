#pragma once
// Where each clickable element of the popup sits, in 96-dpi units of the
// 320 x 540 canvas. Painting and hit testing read the same table.
#include <cstdint>

#include "core/app_state.h"
#include "os/types.h"

namespace ui {

// Units between a slider thumb's lowest and highest centre: the whole range of
// the value, for the thumb drawn and for the pointer's travel in a drag alike.
inline constexpr std::int32_t kSliderTravel = 198;
// The thumb's centre at the value 0, the foot of the track's travel.
inline constexpr std::int32_t kTrackBottom = 305;
// The thumb is 52 x 28 units.
inline constexpr std::int32_t kThumbHalfWidth = 26;
inline constexpr std::int32_t kThumbHalfHeight = 14;
inline constexpr std::int32_t kWarmthSliderCentre = 80;
inline constexpr std::int32_t kBrightnessSliderCentre = 240;

// A slider's hit area: the thumb's width over the track's travel.
constexpr os::Rect SliderTrackRect(std::int32_t centreX) {
    return {centreX - kThumbHalfWidth, kTrackBottom - kSliderTravel, centreX + kThumbHalfWidth, kTrackBottom};
}
inline constexpr os::Rect kWarmthSliderRect = SliderTrackRect(kWarmthSliderCentre);
inline constexpr os::Rect kBrightnessSliderRect = SliderTrackRect(kBrightnessSliderCentre);

// A slider value as the geometry sees it: NaN and values outside 0..1 would put
// the thumb off its track (and a NaN through an integer conversion is
// undefined), so it is limited to 0..1 first.
double SliderUnit(double value);
// How far the thumb's centre has risen from the track's foot at that value, in units.
std::int32_t ThumbRise(double value);
// The thumb as drawn at that value, centred on the value's point. It reaches
// kThumbHalfHeight units beyond either end of the travel, and all of it can be grabbed.
os::Rect SliderThumbRect(std::int32_t centreX, double value);

// The element's rectangle; the empty rectangle for elements without one here.
os::Rect ElementRect(core::PanelElement element);

// PtInRect: left and top inside, right and bottom outside.
bool Contains(const os::Rect& rect, std::int32_t x, std::int32_t y);

}  // namespace ui
