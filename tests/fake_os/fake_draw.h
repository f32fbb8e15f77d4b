#pragma once
// The simulated machine's drawing: every drawing call is recorded with the DC's
// state at that moment (selected pen, brush and font, text colour, mapping,
// clip), so a test can tell what was painted where and how. DCs, bitmaps, pens
// and regions are counted handles like any other (OpenHandles(HandleKind::Dc)).
//
// Deleting a pen, brush, region or bitmap while it is still selected into a DC
// is recorded as an invalid use: the object is then not deleted.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "os/draw.h"
#include "os/gdi.h"
#include "os/types.h"

namespace fake {

// A region or clip in device pixels, as given to CreateRectRgn / CreateRoundRectRgn.
struct RegionShape {
    bool rounded = false;
    os::Rect rect;
    std::int32_t ellipseWidth = 0;
    std::int32_t ellipseHeight = 0;
    friend bool operator==(const RegionShape& a, const RegionShape& b) {
        return a.rounded == b.rounded && a.rect.left == b.rect.left && a.rect.top == b.rect.top &&
               a.rect.right == b.rect.right && a.rect.bottom == b.rect.bottom && a.ellipseWidth == b.ellipseWidth &&
               a.ellipseHeight == b.ellipseHeight;
    }
};

struct PenState {
    bool null = false;  // NULL_PEN
    std::int32_t style = 0;
    std::int32_t width = 1;
    os::ColorRef color = 0;
};

struct BrushState {
    bool hollow = false;  // NULL_BRUSH
    bool known = true;    // false: a brush whose creation the machine no longer remembers
    os::ColorRef color = 0xFFFFFF;
};

enum class DrawKind : std::uint8_t { FillRect, GradientFill, RoundRect, Line, Text, Icon, BitBlt };

struct DrawCall {
    DrawKind kind = DrawKind::FillRect;
    os::DcHandle dc;
    bool memoryDc = false;
    // FillRect, RoundRect and Text: the rectangle given. GradientFill: vertex 0
    // to vertex 1. Line: from (left, top) to (right, bottom). Icon: x, y, x + width,
    // y + height. BitBlt: the destination rectangle.
    os::Rect rect;
    os::ColorRef color = 0;   // FillRect: the brush; Text: the text colour; Line: the pen; GradientFill: top
    os::ColorRef color2 = 0;  // GradientFill: bottom
    std::uint32_t mode = 0;   // GradientFill mode, DrawText format, icon flags, BitBlt raster operation
    std::int32_t cornerWidth = 0;
    std::int32_t cornerHeight = 0;
    PenState pen;             // RoundRect and Line
    BrushState brush;         // RoundRect
    std::u16string text;
    os::FontHandle font;      // Text: the selected font, null for the DC's own default font
    std::optional<os::FontSpec> fontSpec;  // Text: what that font was made with (it may be gone since)
    int bkMode = 0;
    os::IconHandle icon;
    os::TriVertex from;       // GradientFill: the two vertices as given
    os::TriVertex to;
    bool clipped = false;     // the clip in force, device pixels
    RegionShape clip;
    int mapMode = 1;
    os::Size windowExtent;
    os::Size viewportExtent;
    os::Point viewportOrigin;
    os::DcHandle source;      // BitBlt
    int sourceMapMode = 0;    // BitBlt
    std::int32_t sourceWidth = 0;  // BitBlt: the bitmap selected into the source
    std::int32_t sourceHeight = 0;
};

const std::vector<DrawCall>& DrawCalls();
// Forgets the drawing calls and the brush, font, region and bitmap creation logs
// (for long runs such as benchmarks); live objects stay as they are.
void ForgetDrawingHistory();
// BeginPaint calls that gave a DC, and EndPaint calls.
std::size_t PaintCount();
std::size_t EndPaintCount();

// DrawText(DT_CALCRECT) and GetTextExtentPoint32 calls since Reset(), failed ones included.
std::size_t TextMeasurements();

void FailBeginPaint(bool fail = true);
// The rectangle BeginPaint gives as rcPaint from now on (the whole client area
// until set); an empty one is a WM_PAINT with nothing invalid.
void SetPaintArea(const os::Rect& area);
void FailCompatibleDc(bool fail = true);
void FailCompatibleBitmap(bool fail = true);
void FailRegions(bool fail = true);
void FailPens(bool fail = true);
void FailTextExtent(bool fail = true);
// The face the machine draws "Segoe UI" in (fake_text_metrics.cpp): Wine's
// Liberation Sans after Reset(), or a model of Windows' wider Segoe UI.
enum class TextFace : std::uint8_t { LiberationSans, SegoeUi };
void SetTextFace(TextFace face);
// From now on GetTextExtentPoint32 and DrawText(DT_CALCRECT) answer length x
// this many units wide at any size and in any face (0: the faces again).
void SetTextUnitsPerCharacter(std::int32_t units);
// How wide, in logical units, the text of a recorded DrawText call is in its
// font and its DC's mapping, measured as DT_CALCRECT measures it.
std::int32_t MeasuredTextWidth(const DrawCall& call);

// The client area (and window size) of one of our windows; a popup has no frame.
void SetClientSize(os::WindowHandle window, std::int32_t width, std::int32_t height);

struct RegionCreation {
    os::RegionHandle handle;  // null when it failed
    RegionShape shape;
};
const std::vector<RegionCreation>& RegionCreations();
struct BitmapCreation {
    os::BitmapHandle handle;  // null when it failed
    std::int32_t width = 0;
    std::int32_t height = 0;
};
const std::vector<BitmapCreation>& BitmapCreations();

}  // namespace fake
