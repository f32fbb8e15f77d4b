#include "ui/theme.h"

#include "core/app_state.h"
#include "os/accessibility.h"
#include "os/win_constants.h"

namespace ui::theme {

namespace {

// A system colour a page picked carries this mark, which no RGB value has, so
// that the primitives draw it as it is; they take the mark off before GDI sees it.
constexpr os::ColorRef kPicked = 0x40000000u;

os::ColorRef Picked(std::uint32_t color) { return color | kPicked; }

bool IsPicked(os::ColorRef color) { return (color & kPicked) != 0; }

os::ColorRef Resolve(os::ColorRef color, std::uint32_t systemDefault) {
    if (IsPicked(color)) return color & ~kPicked;
    return core::State().contrast.on ? systemDefault : color;
}

}  // namespace

void ReadContrastSetting() {
    core::ContrastColors& c = core::State().contrast;
    std::uint32_t flags = 0;
    c = {};
    if (!os::SystemParametersInfoGetHighContrast(flags) || (flags & os::HCF_HIGHCONTRASTON) == 0) return;
    c.on = true;
    c.window = os::GetSysColor(os::COLOR_WINDOW);
    c.windowText = os::GetSysColor(os::COLOR_WINDOWTEXT);
    c.highlight = os::GetSysColor(os::COLOR_HIGHLIGHT);
    c.highlightText = os::GetSysColor(os::COLOR_HIGHLIGHTTEXT);
    c.buttonFace = os::GetSysColor(os::COLOR_BTNFACE);
    c.grayText = os::GetSysColor(os::COLOR_GRAYTEXT);
}

bool HighContrast() { return core::State().contrast.on; }

os::ColorRef Highlight() { return Picked(core::State().contrast.highlight); }
os::ColorRef HighlightText() { return Picked(core::State().contrast.highlightText); }
os::ColorRef ButtonFace() { return Picked(core::State().contrast.buttonFace); }
os::ColorRef GrayText() { return Picked(core::State().contrast.grayText); }

os::ColorRef Surface(os::ColorRef color) { return Resolve(color, core::State().contrast.window); }
os::ColorRef Ink(os::ColorRef color) { return Resolve(color, core::State().contrast.windowText); }

}  // namespace ui::theme
