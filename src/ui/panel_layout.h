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

// The sliders' hit areas: the thumb's width over the track's travel.
inline constexpr os::Rect kWarmthSliderRect{54, 107, 106, 305};
inline constexpr os::Rect kBrightnessSliderRect{214, 107, 266, 305};

// The element's rectangle; the empty rectangle for elements without one here.
os::Rect ElementRect(core::PanelElement element);

// PtInRect: left and top inside, right and bottom outside.
bool Contains(const os::Rect& rect, std::int32_t x, std::int32_t y);

}  // namespace ui
