#pragma once
// The primitives every page is composed of. Each takes the DC being painted,
// creates the pens, brushes and regions it needs, and leaves the DC with the
// objects and clip it had. Coordinates are 96-dpi units of the canvas.
#include <cstdint>
#include <string_view>

#include "os/draw.h"
#include "os/gdi_scope.h"

namespace ui {

// One vertical two-colour gradient fill over the rectangle.
void FillGradientV(os::DcHandle dc, const os::Rect& rect, os::ColorRef top, os::ColorRef bottom);
// FillGradientV clipped to a rounded rectangle of that radius; the clip is built
// in device pixels so that it meets a RoundRect outline of corner size 2 x radius.
void FillRoundedGradient(os::DcHandle dc, const os::Rect& rect, std::int32_t radius, os::ColorRef top,
                         os::ColorRef bottom);
// Two 1-px lines, one just below the top edge and one just above the bottom.
void DrawBevelLines(os::DcHandle dc, const os::Rect& rect, std::int32_t inset, os::ColorRef top, os::ColorRef bottom);
// A filled RoundRect; an outline colour of 0 draws no outline.
void FillRoundRect(os::DcHandle dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                   std::int32_t radius, os::ColorRef fill, os::ColorRef outline);
// The main page's header band with its title and the settings gear.
void DrawHeader(os::DcHandle dc);
// The large on/off button at the foot of the main page.
void DrawVeilButton(os::DcHandle dc);

// Smaller pieces the pages share.
void FillSolid(os::DcHandle dc, const os::Rect& rect, os::ColorRef color);
void DrawLine(os::DcHandle dc, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
              std::int32_t width, os::ColorRef color);
// A RoundRect outline only: hollow brush, solid pen.
void OutlineRoundRect(os::DcHandle dc, const os::Rect& rect, std::int32_t corner, std::int32_t penWidth,
                      os::ColorRef penColor);
// DrawText in the font (none: the DC's current one) and colour, transparent
// background. A single line that would not fit the rectangle's width in the
// font is drawn in the largest smaller size of the same face that fits, never
// below kSmallestTextUnits.
void DrawLabel(os::DcHandle dc, std::u16string_view text, const os::Rect& rect, os::FontHandle font,
               os::ColorRef color, std::uint32_t format);
inline constexpr std::int32_t kSmallestTextUnits = 8;

// The rounded clip of FillRoundedGradient, held for a scope: the DC's earlier
// clip (or none) is put back at the end.
class RoundedClip {
public:
    RoundedClip(os::DcHandle dc, const os::Rect& rect, std::int32_t radius);
    ~RoundedClip();
    RoundedClip(const RoundedClip&) = delete;
    RoundedClip& operator=(const RoundedClip&) = delete;

private:
    os::DcHandle dc_;
    os::ScopedRegion saved_;
    os::ScopedRegion rounded_;
    bool hadClip_ = false;
    bool clipped_ = false;
};

}  // namespace ui
