#pragma once
// GDI drawing: paint sessions, device contexts, the objects selected into them,
// mapping modes, clip regions and the drawing calls themselves. One function is
// one GDI call, with its result as GDI gives it; what to create, select, restore
// and delete, and in which order, is the core's business.
//
// Coordinates are the DC's logical units except where a call says "device":
// regions and clip regions live in device pixels whatever the mapping mode.
#include <cstdint>
#include <span>
#include <string_view>

#include "os/gdi.h"
#include "os/types.h"

namespace os {

using PenHandle = Handle<struct PenTag>;
using RegionHandle = Handle<struct RegionTag>;

struct Size {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
};

// PAINTSTRUCT, carried unchanged from BeginPaint to EndPaint.
struct PaintStruct {
    DcHandle dc;
    bool erase = false;
    Rect paint;
    bool restore = false;
    bool incUpdate = false;
    std::uint8_t reserved[32] = {};
};

// BeginPaint; a null DC when the window cannot be painted.
DcHandle BeginPaint(WindowHandle window, PaintStruct& paint);
bool EndPaint(WindowHandle window, const PaintStruct& paint);
bool GetClientRect(WindowHandle window, Rect& rect);

DcHandle CreateCompatibleDC(DcHandle dc);
bool DeleteDC(DcHandle dc);
BitmapHandle CreateCompatibleBitmap(DcHandle dc, std::int32_t width, std::int32_t height);
bool DeleteObject(BitmapHandle bitmap);

// PS_SOLID and friends, a width in logical units.
PenHandle CreatePen(std::int32_t style, std::int32_t width, ColorRef color);
bool DeleteObject(PenHandle pen);

// GetStockObject for the stock brushes (NULL_BRUSH, BLACK_BRUSH...) and pens
// (NULL_PEN, BLACK_PEN...); stock objects are never deleted.
BrushHandle GetStockBrush(int stockObject);
PenHandle GetStockPen(int stockObject);

// SelectObject: the object that was selected before, null on failure.
BrushHandle SelectObject(DcHandle dc, BrushHandle brush);
PenHandle SelectObject(DcHandle dc, PenHandle pen);
FontHandle SelectObject(DcHandle dc, FontHandle font);
BitmapHandle SelectObject(DcHandle dc, BitmapHandle bitmap);

// Mapping. Each returns what GDI returns: the previous mode, or success.
int SetMapMode(DcHandle dc, int mode);
bool SetWindowExtEx(DcHandle dc, std::int32_t cx, std::int32_t cy);
bool SetViewportExtEx(DcHandle dc, std::int32_t cx, std::int32_t cy);
bool SetViewportOrgEx(DcHandle dc, std::int32_t x, std::int32_t y);
// The mapping in force: GetMapMode (0 on failure), GetWindowExtEx, GetViewportExtEx.
int GetMapMode(DcHandle dc);
bool GetWindowExtEx(DcHandle dc, Size& extent);
bool GetViewportExtEx(DcHandle dc, Size& extent);

// Regions, in device pixels.
RegionHandle CreateRectRgn(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
RegionHandle CreateRoundRectRgn(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                                std::int32_t ellipseWidth, std::int32_t ellipseHeight);
bool DeleteObject(RegionHandle region);
// GetClipRgn: 1 and the clip copied into `region`, 0 when the DC has no clip, -1 on error.
int GetClipRgn(DcHandle dc, RegionHandle region);
// SelectClipRgn with a copy of `region`, or no clip at all for a null region;
// the region's complexity (NULLREGION, SIMPLEREGION, COMPLEXREGION) or ERROR (0).
int SelectClipRgn(DcHandle dc, RegionHandle region);

// TRIVERTEX and GRADIENT_RECT of GDI's gradient fill.
struct TriVertex {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;
    std::uint16_t alpha = 0;
};
struct GradientRect {
    std::uint32_t upperLeft = 0;
    std::uint32_t lowerRight = 0;
};
bool GdiGradientFill(DcHandle dc, std::span<const TriVertex> vertices, std::span<const GradientRect> rects,
                     std::uint32_t mode);

bool RoundRect(DcHandle dc, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
               std::int32_t width, std::int32_t height);
bool MoveToEx(DcHandle dc, std::int32_t x, std::int32_t y);
bool LineTo(DcHandle dc, std::int32_t x, std::int32_t y);
int FillRect(DcHandle dc, const Rect& rect, BrushHandle brush);

// Text. DrawText is given the text with length -1 (it ends at its terminator);
// it returns the height of the text, 0 on failure.
int SetBkMode(DcHandle dc, int mode);
ColorRef SetTextColor(DcHandle dc, ColorRef color);
int DrawText(DcHandle dc, std::u16string_view text, Rect& rect, std::uint32_t format);
bool GetTextExtentPoint32(DcHandle dc, std::u16string_view text, Size& size);

bool DrawIconEx(DcHandle dc, std::int32_t x, std::int32_t y, IconHandle icon, std::int32_t width, std::int32_t height,
                std::uint32_t step, BrushHandle flickerFreeBrush, std::uint32_t flags);
bool BitBlt(DcHandle dest, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, DcHandle source,
            std::int32_t sourceX, std::int32_t sourceY, std::uint32_t rop);

}  // namespace os
