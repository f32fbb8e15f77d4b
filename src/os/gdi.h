#pragma once
// GDI objects, icons and cursors.
#include <cstdint>
#include <string>

#include "os/types.h"

namespace os {

using ColorRef = std::uint32_t;  // 0x00BBGGRR
constexpr ColorRef Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<ColorRef>(r) | (static_cast<ColorRef>(g) << 8) | (static_cast<ColorRef>(b) << 16);
}

BrushHandle CreateSolidBrush(ColorRef color);
bool DeleteObject(BrushHandle brush);

// CreateFontW with width 0, no escapement or orientation, not italic, underlined
// or struck out, and default output and clipping precision.
struct FontSpec {
    std::int32_t height = 0;
    std::int32_t weight = 0;
    std::uint8_t charSet = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::u16string face;
};
FontHandle CreateFont(const FontSpec& spec);
bool DeleteObject(FontHandle font);
// GetObjectW on a font (LOGFONTW): what it was created with, in the fields above.
bool GetFontSpec(FontHandle font, FontSpec& spec);

// LoadIconW from the module's resources: a shared icon, never destroyed.
IconHandle LoadIcon(ModuleHandle instance, int resourceId);
// LoadImageW(IMAGE_ICON, cx, cy, default flags): an icon the caller destroys.
IconHandle LoadImageIcon(ModuleHandle instance, int resourceId, std::int32_t cx, std::int32_t cy);
bool DestroyIcon(IconHandle icon);
// LoadCursorW(null, IDC_ARROW).
CursorHandle LoadArrowCursor();

}  // namespace os
