// GDI drawing, one port function per call.
#include "win32/windows_api.h"

#include <algorithm>
#include <string>
#include <vector>

#include "os/draw.h"
#include "win32/native.h"

using win32::FromNative;
using win32::ToNative;

namespace {

static_assert(sizeof(os::TriVertex) == sizeof(TRIVERTEX));
static_assert(sizeof(os::GradientRect) == sizeof(GRADIENT_RECT));

RECT ToRect(const os::Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
os::Rect FromRect(const RECT& r) { return os::Rect{r.left, r.top, r.right, r.bottom}; }

PAINTSTRUCT ToPaintStruct(const os::PaintStruct& p) {
    PAINTSTRUCT native{};
    native.hdc = ToNative<HDC>(p.dc);
    native.fErase = p.erase ? TRUE : FALSE;
    native.rcPaint = ToRect(p.paint);
    native.fRestore = p.restore ? TRUE : FALSE;
    native.fIncUpdate = p.incUpdate ? TRUE : FALSE;
    std::copy(std::begin(p.reserved), std::end(p.reserved), native.rgbReserved);
    return native;
}

template <class PortHandle>
PortHandle Select(os::DcHandle dc, HGDIOBJ object) {
    return FromNative<PortHandle>(::SelectObject(ToNative<HDC>(dc), object));
}

}  // namespace

namespace os {

DcHandle BeginPaint(WindowHandle window, PaintStruct& paint) {
    PAINTSTRUCT native{};
    const HDC dc = ::BeginPaint(ToNative<HWND>(window), &native);
    paint.dc = FromNative<DcHandle>(native.hdc);
    paint.erase = native.fErase != FALSE;
    paint.paint = FromRect(native.rcPaint);
    paint.restore = native.fRestore != FALSE;
    paint.incUpdate = native.fIncUpdate != FALSE;
    std::copy(std::begin(native.rgbReserved), std::end(native.rgbReserved), paint.reserved);
    return FromNative<DcHandle>(dc);
}

bool EndPaint(WindowHandle window, const PaintStruct& paint) {
    const PAINTSTRUCT native = ToPaintStruct(paint);
    return ::EndPaint(ToNative<HWND>(window), &native) != FALSE;
}

bool GetClientRect(WindowHandle window, Rect& rect) {
    RECT native{};
    if (::GetClientRect(ToNative<HWND>(window), &native) == FALSE) return false;
    rect = FromRect(native);
    return true;
}

DcHandle CreateCompatibleDC(DcHandle dc) { return FromNative<DcHandle>(::CreateCompatibleDC(ToNative<HDC>(dc))); }

bool DeleteDC(DcHandle dc) { return ::DeleteDC(ToNative<HDC>(dc)) != FALSE; }

BitmapHandle CreateCompatibleBitmap(DcHandle dc, std::int32_t width, std::int32_t height) {
    return FromNative<BitmapHandle>(::CreateCompatibleBitmap(ToNative<HDC>(dc), width, height));
}

bool DeleteObject(BitmapHandle bitmap) { return ::DeleteObject(ToNative<HBITMAP>(bitmap)) != FALSE; }

PenHandle CreatePen(std::int32_t style, std::int32_t width, ColorRef color) {
    return FromNative<PenHandle>(::CreatePen(style, width, color));
}

bool DeleteObject(PenHandle pen) { return ::DeleteObject(ToNative<HPEN>(pen)) != FALSE; }

BrushHandle GetStockBrush(int stockObject) { return FromNative<BrushHandle>(::GetStockObject(stockObject)); }

PenHandle GetStockPen(int stockObject) { return FromNative<PenHandle>(::GetStockObject(stockObject)); }

BrushHandle SelectObject(DcHandle dc, BrushHandle brush) {
    return Select<BrushHandle>(dc, ToNative<HBRUSH>(brush));
}

PenHandle SelectObject(DcHandle dc, PenHandle pen) { return Select<PenHandle>(dc, ToNative<HPEN>(pen)); }

FontHandle SelectObject(DcHandle dc, FontHandle font) { return Select<FontHandle>(dc, ToNative<HFONT>(font)); }

BitmapHandle SelectObject(DcHandle dc, BitmapHandle bitmap) {
    return Select<BitmapHandle>(dc, ToNative<HBITMAP>(bitmap));
}

int SetMapMode(DcHandle dc, int mode) { return ::SetMapMode(ToNative<HDC>(dc), mode); }

bool SetWindowExtEx(DcHandle dc, std::int32_t cx, std::int32_t cy) {
    return ::SetWindowExtEx(ToNative<HDC>(dc), cx, cy, nullptr) != FALSE;
}

bool SetViewportExtEx(DcHandle dc, std::int32_t cx, std::int32_t cy) {
    return ::SetViewportExtEx(ToNative<HDC>(dc), cx, cy, nullptr) != FALSE;
}

bool SetViewportOrgEx(DcHandle dc, std::int32_t x, std::int32_t y) {
    return ::SetViewportOrgEx(ToNative<HDC>(dc), x, y, nullptr) != FALSE;
}

int GetMapMode(DcHandle dc) { return ::GetMapMode(ToNative<HDC>(dc)); }

bool GetWindowExtEx(DcHandle dc, Size& extent) {
    SIZE native{};
    if (::GetWindowExtEx(ToNative<HDC>(dc), &native) == FALSE) return false;
    extent = Size{native.cx, native.cy};
    return true;
}

bool GetViewportExtEx(DcHandle dc, Size& extent) {
    SIZE native{};
    if (::GetViewportExtEx(ToNative<HDC>(dc), &native) == FALSE) return false;
    extent = Size{native.cx, native.cy};
    return true;
}

RegionHandle CreateRectRgn(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    return FromNative<RegionHandle>(::CreateRectRgn(left, top, right, bottom));
}

RegionHandle CreateRoundRectRgn(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                                std::int32_t ellipseWidth, std::int32_t ellipseHeight) {
    return FromNative<RegionHandle>(::CreateRoundRectRgn(left, top, right, bottom, ellipseWidth, ellipseHeight));
}

bool DeleteObject(RegionHandle region) { return ::DeleteObject(ToNative<HRGN>(region)) != FALSE; }

int GetClipRgn(DcHandle dc, RegionHandle region) { return ::GetClipRgn(ToNative<HDC>(dc), ToNative<HRGN>(region)); }

int SelectClipRgn(DcHandle dc, RegionHandle region) {
    return ::SelectClipRgn(ToNative<HDC>(dc), ToNative<HRGN>(region));
}

bool GdiGradientFill(DcHandle dc, std::span<const TriVertex> vertices, std::span<const GradientRect> rects,
                     std::uint32_t mode) {
    std::vector<TRIVERTEX> v(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i)
        v[i] = TRIVERTEX{vertices[i].x, vertices[i].y, vertices[i].red, vertices[i].green, vertices[i].blue,
                         vertices[i].alpha};
    std::vector<GRADIENT_RECT> m(rects.size());
    for (std::size_t i = 0; i < rects.size(); ++i) m[i] = GRADIENT_RECT{rects[i].upperLeft, rects[i].lowerRight};
    // gdi32's own entry point: msimg32's GradientFill only forwards to it, and
    // msimg32 is not a known system DLL, so importing it would let a file of that
    // name beside the executable load first.
    return ::GdiGradientFill(ToNative<HDC>(dc), v.data(), static_cast<ULONG>(v.size()), m.data(),
                          static_cast<ULONG>(m.size()), mode) != FALSE;
}

bool RoundRect(DcHandle dc, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
               std::int32_t width, std::int32_t height) {
    return ::RoundRect(ToNative<HDC>(dc), left, top, right, bottom, width, height) != FALSE;
}

bool MoveToEx(DcHandle dc, std::int32_t x, std::int32_t y) {
    return ::MoveToEx(ToNative<HDC>(dc), x, y, nullptr) != FALSE;
}

bool LineTo(DcHandle dc, std::int32_t x, std::int32_t y) { return ::LineTo(ToNative<HDC>(dc), x, y) != FALSE; }

int FillRect(DcHandle dc, const Rect& rect, BrushHandle brush) {
    const RECT native = ToRect(rect);
    return ::FillRect(ToNative<HDC>(dc), &native, ToNative<HBRUSH>(brush));
}

int SetBkMode(DcHandle dc, int mode) { return ::SetBkMode(ToNative<HDC>(dc), mode); }

ColorRef SetTextColor(DcHandle dc, ColorRef color) { return ::SetTextColor(ToNative<HDC>(dc), color); }

int DrawText(DcHandle dc, std::u16string_view text, Rect& rect, std::uint32_t format) {
    const std::wstring wide = win32::ToWide(text);
    RECT native = ToRect(rect);
    const int height = ::DrawTextW(ToNative<HDC>(dc), wide.c_str(), -1, &native, format);
    rect = FromRect(native);
    return height;
}

bool GetTextExtentPoint32(DcHandle dc, std::u16string_view text, Size& size) {
    const std::wstring wide = win32::ToWide(text);
    SIZE native{};
    if (::GetTextExtentPoint32W(ToNative<HDC>(dc), wide.c_str(), static_cast<int>(wide.size()), &native) == FALSE)
        return false;
    size = Size{native.cx, native.cy};
    return true;
}

bool DrawIconEx(DcHandle dc, std::int32_t x, std::int32_t y, IconHandle icon, std::int32_t width, std::int32_t height,
                std::uint32_t step, BrushHandle flickerFreeBrush, std::uint32_t flags) {
    return ::DrawIconEx(ToNative<HDC>(dc), x, y, ToNative<HICON>(icon), width, height, step,
                        ToNative<HBRUSH>(flickerFreeBrush), flags) != FALSE;
}

bool BitBlt(DcHandle dest, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, DcHandle source,
            std::int32_t sourceX, std::int32_t sourceY, std::uint32_t rop) {
    return ::BitBlt(ToNative<HDC>(dest), x, y, width, height, ToNative<HDC>(source), sourceX, sourceY, rop) != FALSE;
}

}  // namespace os
