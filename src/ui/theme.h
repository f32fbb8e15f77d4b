#pragma once
// The popup's palette: near-black greys, one red accent, white and mid-grey text.
// Colours used by one element only stand beside that element's drawing code.
#include <cstdint>

#include "os/gdi.h"

namespace ui::theme {

inline constexpr os::ColorRef kBackground = os::Rgb(13, 13, 13);
inline constexpr os::ColorRef kHeaderBand = os::Rgb(25, 25, 25);
inline constexpr os::ColorRef kInactiveText = os::Rgb(102, 102, 102);  // header title, gear, OFF
inline constexpr os::ColorRef kPrimaryText = os::Rgb(255, 255, 255);
inline constexpr os::ColorRef kAccent = os::Rgb(255, 0, 0);
inline constexpr os::ColorRef kAttention = os::Rgb(255, 210, 0);
inline constexpr os::ColorRef kConfirmed = os::Rgb(0, 214, 124);
inline constexpr os::ColorRef kBlack = os::Rgb(0, 0, 0);
inline constexpr os::ColorRef kLowerPanel = os::Rgb(26, 26, 26);  // behind the strip, presets and VEIL

// The canvas every page is drawn on, stretched over the client area.
inline constexpr std::int32_t kCanvasWidth = 320;
inline constexpr std::int32_t kCanvasHeight = 540;

}  // namespace ui::theme
