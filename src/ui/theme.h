#pragma once
// The popup's palette: near-black greys, one red accent, white and mid-grey text.
// Colours used by one element only stand beside that element's drawing code.
//
// While high contrast is on, the popup draws in the system's colours instead:
// the drawing kit's primitives show every surface in the window colour and
// every text, line and outline in the window-text colour, unless a page picked
// one of the system's colours for it (the highlighted VEIL, a slider's value).
// So a page drawn through the primitives honours high contrast without
// knowing of it.
#include <cstdint>

#include "os/gdi.h"

namespace ui::theme {

inline constexpr os::ColorRef kBackground = os::Rgb(13, 13, 13);
inline constexpr os::ColorRef kHeaderBand = os::Rgb(25, 25, 25);
inline constexpr os::ColorRef kInactiveText = os::Rgb(102, 102, 102);  // header title, gear, OFF
inline constexpr os::ColorRef kPrimaryText = os::Rgb(255, 255, 255);
// A second line under a value: the schedule's times, the hotkey, the pause's reason.
inline constexpr os::ColorRef kDetailText = os::Rgb(150, 150, 150);
inline constexpr os::ColorRef kAccent = os::Rgb(255, 0, 0);
inline constexpr os::ColorRef kAttention = os::Rgb(255, 210, 0);
inline constexpr os::ColorRef kConfirmed = os::Rgb(0, 214, 124);
inline constexpr os::ColorRef kBlack = os::Rgb(0, 0, 0);
inline constexpr os::ColorRef kLowerPanel = os::Rgb(26, 26, 26);  // behind the strip, presets and VEIL

// The canvas every page is drawn on, stretched over the client area.
inline constexpr std::int32_t kCanvasWidth = 320;
inline constexpr std::int32_t kCanvasHeight = 540;

// Reads SPI_GETHIGHCONTRAST and, while it is on, the system's colours; a
// setting that cannot be read counts as off.
void ReadContrastSetting();
bool HighContrast();

// The system's colours, for a page to pick while high contrast is on.
os::ColorRef Highlight();
os::ColorRef HighlightText();
os::ColorRef ButtonFace();
os::ColorRef GrayText();

// What a primitive draws for the colour a page gave it: the colour itself, or
// while high contrast is on the window colour (a surface) or the window-text
// colour (text, lines and outlines), unless the page picked a system colour.
os::ColorRef Surface(os::ColorRef color);
os::ColorRef Ink(os::ColorRef color);

}  // namespace ui::theme
