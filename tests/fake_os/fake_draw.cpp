// Drawing on the simulated machine: DCs with their selections, mapping and clip,
// and a record of every call that puts something on a surface.
#include <algorithm>

#include "fake_os/fake_draw.h"
#include "fake_os/fake_machine.h"
#include "os/draw.h"
#include "os/win_constants.h"

namespace fake::detail {
namespace {

// Stock objects sit outside the id space NewId hands out, so the program
// deleting one is reported as a release of a handle never issued.
constexpr std::uintptr_t kStockBase = std::uintptr_t{1} << 40;
constexpr std::uintptr_t kDefaultBitmap = kStockBase | 0xFF;
constexpr int kWhiteBrush = 0;
constexpr int kWhitePen = 6;

std::uintptr_t StockId(int index) { return kStockBase | static_cast<std::uintptr_t>(index); }
bool IsStock(std::uintptr_t value) { return (value & ~std::uintptr_t{0xFF}) == kStockBase; }

DrawState& D() { return M().draw; }

DcState NewDc(bool memory) {
    DcState s;
    s.memory = memory;
    s.pen = StockId(os::BLACK_PEN);
    s.brush = StockId(kWhiteBrush);
    s.font = StockId(os::SYSTEM_FONT);
    s.bitmap = memory ? kDefaultBitmap : 0;
    return s;
}

BrushState BrushOf(std::uintptr_t value) {
    if (IsStock(value)) {
        const int index = static_cast<int>(value & 0xFF);
        if (index == os::NULL_BRUSH) return {true, true, 0};
        if (index == os::BLACK_BRUSH) return {false, true, os::Rgb(0, 0, 0)};
        return {false, true, os::Rgb(255, 255, 255)};
    }
    // Brushes are made in fake_gdi.cpp; the one in use was nearly always made last.
    const auto& made = M().brushCreations;
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        if (it->handle.value == value) return {false, true, it->color};
    return {false, false, 0};
}

PenState PenOf(std::uintptr_t value) {
    if (IsStock(value)) {
        const int index = static_cast<int>(value & 0xFF);
        if (index == os::NULL_PEN) return {true, 0, 0, 0};
        return {false, os::PS_SOLID, 1, index == kWhitePen ? os::Rgb(255, 255, 255) : os::Rgb(0, 0, 0)};
    }
    const auto it = D().pens.find(value);
    return it == D().pens.end() ? PenState{} : it->second;
}

DrawCall& Record(DrawKind kind, os::DcHandle dc, const DcState& s) {
    DrawCall call;
    call.kind = kind;
    call.dc = dc;
    call.memoryDc = s.memory;
    call.clipped = s.clipped;
    call.clip = s.clip;
    call.mapMode = s.mapMode;
    call.windowExtent = s.windowExtent;
    call.viewportExtent = s.viewportExtent;
    call.viewportOrigin = s.viewportOrigin;
    return D().calls.emplace_back(std::move(call));
}

template <class H>
H SelectInto(os::DcHandle dc, H object, HandleKind kind, std::uintptr_t DcState::*slot) {
    DcState* s = FindDc(dc, "SelectObject");
    if (s == nullptr) return {};
    if (!IsStock(object.value) && !CheckUse(kind, object.value, "SelectObject")) return {};
    const std::uintptr_t previous = s->*slot;
    s->*slot = object.value;
    return H{previous};
}

bool ReleaseUnlessSelected(HandleKind kind, std::uintptr_t value, std::uintptr_t DcState::*slot) {
    for (const auto& [id, s] : D().dcs) {
        if (s.*slot == value && value != 0) {
            RecordBadUse(kind, value, "DeleteObject", "deleted while still selected into a DC");
            return false;
        }
    }
    return Release(kind, value, "DeleteObject");
}

os::RegionHandle MakeRegion(const RegionShape& shape) {
    os::RegionHandle region{D().failRegions ? 0 : Acquire(HandleKind::Region)};
    if (region) D().regions[region.value] = shape;
    D().regionCreations.push_back({region, shape});
    return region;
}

}  // namespace

std::optional<os::FontSpec> SelectedFontSpec(const DcState& dc) {
    if (IsStock(dc.font)) return std::nullopt;
    return fake::LiveFont(os::FontHandle{dc.font});
}

bool BrushSelectedAnywhere(std::uintptr_t value) {
    for (const auto& [id, s] : D().dcs)
        if (s.brush == value) return true;
    return false;
}

DcState* FindDc(os::DcHandle dc, const char* operation) {
    if (!CheckUse(HandleKind::Dc, dc.value, operation)) return nullptr;
    auto it = D().dcs.find(dc.value);
    return it == D().dcs.end() ? nullptr : &it->second;
}

os::DcHandle NewScreenDc() {
    const os::DcHandle dc{Acquire(HandleKind::Dc)};
    DcState s = NewDc(false);
    s.screen = true;
    s.deviceName = PrimaryDisplayName();
    D().dcs[dc.value] = s;
    return dc;
}

os::DcHandle NewDisplayDc(std::u16string_view deviceName) {
    const os::DcHandle dc{Acquire(HandleKind::Dc)};
    DcState s = NewDc(false);
    s.display = true;
    s.deviceName = std::u16string(deviceName);
    D().dcs[dc.value] = s;
    return dc;
}

}  // namespace fake::detail

using fake::DrawKind;
using fake::HandleKind;
using fake::detail::D;
using fake::detail::DcState;
using fake::detail::FindDc;
using fake::detail::M;

namespace os {

DcHandle BeginPaint(WindowHandle window, PaintStruct& paint) {
    paint = PaintStruct{};
    if (!fake::detail::IsOurWindow(window)) {
        fake::detail::RecordBadUse(HandleKind::Window, window.value, "BeginPaint", "not one of our windows");
        return {};
    }
    if (D().failBeginPaint) return {};
    const DcHandle dc{fake::detail::Acquire(HandleKind::Dc)};
    DcState s = fake::detail::NewDc(false);
    s.window = window;
    D().dcs[dc.value] = s;
    const fake::WindowRecord* w = fake::Window(window);
    paint.dc = dc;
    paint.paint = D().paintArea.value_or(Rect{0, 0, w->width, w->height});
    ++D().paints;
    return dc;
}

bool EndPaint(WindowHandle window, const PaintStruct& paint) {
    ++D().endPaints;
    if (!paint.dc) return true;
    const auto it = D().dcs.find(paint.dc.value);
    if (it == D().dcs.end() || it->second.memory || !(it->second.window == window)) {
        fake::detail::RecordBadUse(HandleKind::Dc, paint.dc.value, "EndPaint", "not this window's paint DC");
        return false;
    }
    D().dcs.erase(it);
    return fake::detail::Release(HandleKind::Dc, paint.dc.value, "EndPaint");
}

bool GetClientRect(WindowHandle window, Rect& rect) {
    const fake::WindowRecord* w = fake::Window(window);
    if (w == nullptr) {
        fake::detail::RecordBadUse(HandleKind::Window, window.value, "GetClientRect", "not a window");
        return false;
    }
    rect = Rect{0, 0, w->width, w->height};
    return true;
}

DcHandle CreateCompatibleDC(DcHandle dc) {
    if (dc && FindDc(dc, "CreateCompatibleDC") == nullptr) return {};
    if (D().failCompatibleDc) return {};
    const DcHandle memory{fake::detail::Acquire(HandleKind::Dc)};
    D().dcs[memory.value] = fake::detail::NewDc(true);
    return memory;
}

bool DeleteDC(DcHandle dc) {
    const auto it = D().dcs.find(dc.value);
    if (it != D().dcs.end() && !it->second.memory && !it->second.display) {
        fake::detail::RecordBadUse(HandleKind::Dc, dc.value, "DeleteDC",
                                   it->second.screen ? "the screen's DC (ReleaseDC releases it)"
                                                     : "a paint DC (EndPaint releases it)");
        return false;
    }
    if (!fake::detail::Release(HandleKind::Dc, dc.value, "DeleteDC")) return false;
    D().dcs.erase(dc.value);
    return true;
}

BitmapHandle CreateCompatibleBitmap(DcHandle dc, std::int32_t width, std::int32_t height) {
    BitmapHandle bitmap;
    if (FindDc(dc, "CreateCompatibleBitmap") != nullptr && !D().failCompatibleBitmap) {
        bitmap = BitmapHandle{fake::detail::Acquire(HandleKind::Bitmap)};
        D().bitmaps[bitmap.value] = fake::detail::BitmapState{width, height, 32, {}};
    }
    D().bitmapCreations.push_back({bitmap, width, height});
    return bitmap;
}

bool DeleteObject(BitmapHandle bitmap) {
    if (!fake::detail::ReleaseUnlessSelected(HandleKind::Bitmap, bitmap.value, &DcState::bitmap)) return false;
    D().bitmaps.erase(bitmap.value);
    return true;
}

PenHandle CreatePen(std::int32_t style, std::int32_t width, ColorRef color) {
    if (D().failPens) return {};
    const PenHandle pen{fake::detail::Acquire(HandleKind::Pen)};
    D().pens[pen.value] = fake::PenState{false, style, width, color};
    return pen;
}

bool DeleteObject(PenHandle pen) {
    if (!fake::detail::ReleaseUnlessSelected(HandleKind::Pen, pen.value, &DcState::pen)) return false;
    D().pens.erase(pen.value);
    return true;
}

BrushHandle GetStockBrush(int stockObject) { return BrushHandle{fake::detail::StockId(stockObject)}; }
PenHandle GetStockPen(int stockObject) { return PenHandle{fake::detail::StockId(stockObject)}; }

BrushHandle SelectObject(DcHandle dc, BrushHandle brush) {
    return fake::detail::SelectInto(dc, brush, HandleKind::Brush, &DcState::brush);
}

PenHandle SelectObject(DcHandle dc, PenHandle pen) {
    return fake::detail::SelectInto(dc, pen, HandleKind::Pen, &DcState::pen);
}

FontHandle SelectObject(DcHandle dc, FontHandle font) {
    return fake::detail::SelectInto(dc, font, HandleKind::Font, &DcState::font);
}

BitmapHandle SelectObject(DcHandle dc, BitmapHandle bitmap) {
    DcState* s = FindDc(dc, "SelectObject");
    if (s == nullptr) return {};
    if (!s->memory) {
        fake::detail::RecordBadUse(HandleKind::Dc, dc.value, "SelectObject", "a bitmap selected into a window DC");
        return {};
    }
    if (bitmap.value != fake::detail::kDefaultBitmap) {
        if (!fake::detail::CheckUse(HandleKind::Bitmap, bitmap.value, "SelectObject")) return {};
        for (const auto& [id, other] : D().dcs)
            if (other.bitmap == bitmap.value) return {};  // a bitmap is in one DC at a time
    }
    const std::uintptr_t previous = s->bitmap;
    s->bitmap = bitmap.value;
    return BitmapHandle{previous};
}

int SetMapMode(DcHandle dc, int mode) {
    DcState* s = FindDc(dc, "SetMapMode");
    if (s == nullptr) return 0;
    const int previous = s->mapMode;
    s->mapMode = mode;
    if (mode == MM_TEXT) {
        s->windowExtent = Size{1, 1};
        s->viewportExtent = Size{1, 1};
    }
    return previous;
}

bool SetWindowExtEx(DcHandle dc, std::int32_t cx, std::int32_t cy) {
    DcState* s = FindDc(dc, "SetWindowExtEx");
    if (s == nullptr || s->mapMode != MM_ANISOTROPIC || cx == 0 || cy == 0) return false;
    s->windowExtent = Size{cx, cy};
    return true;
}

bool SetViewportExtEx(DcHandle dc, std::int32_t cx, std::int32_t cy) {
    DcState* s = FindDc(dc, "SetViewportExtEx");
    if (s == nullptr || s->mapMode != MM_ANISOTROPIC || cx == 0 || cy == 0) return false;
    s->viewportExtent = Size{cx, cy};
    return true;
}

int GetMapMode(DcHandle dc) {
    const DcState* s = FindDc(dc, "GetMapMode");
    return s != nullptr ? s->mapMode : 0;
}

bool GetWindowExtEx(DcHandle dc, Size& extent) {
    const DcState* s = FindDc(dc, "GetWindowExtEx");
    if (s == nullptr) return false;
    extent = s->windowExtent;
    return true;
}

bool GetViewportExtEx(DcHandle dc, Size& extent) {
    const DcState* s = FindDc(dc, "GetViewportExtEx");
    if (s == nullptr) return false;
    extent = s->viewportExtent;
    return true;
}

bool SetViewportOrgEx(DcHandle dc, std::int32_t x, std::int32_t y) {
    DcState* s = FindDc(dc, "SetViewportOrgEx");
    if (s == nullptr) return false;
    s->viewportOrigin = Point{x, y};
    return true;
}

RegionHandle CreateRectRgn(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    return fake::detail::MakeRegion({false, Rect{left, top, right, bottom}, 0, 0});
}

RegionHandle CreateRoundRectRgn(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                                std::int32_t ellipseWidth, std::int32_t ellipseHeight) {
    return fake::detail::MakeRegion({true, Rect{left, top, right, bottom}, ellipseWidth, ellipseHeight});
}

bool DeleteObject(RegionHandle region) {
    // A DC keeps its own copy of a clip region, so a region is never "selected".
    if (!fake::detail::Release(HandleKind::Region, region.value, "DeleteObject")) return false;
    D().regions.erase(region.value);
    return true;
}

int GetClipRgn(DcHandle dc, RegionHandle region) {
    DcState* s = FindDc(dc, "GetClipRgn");
    if (s == nullptr || !fake::detail::CheckUse(HandleKind::Region, region.value, "GetClipRgn")) return -1;
    if (!s->clipped) return 0;
    D().regions[region.value] = s->clip;
    return 1;
}

int SelectClipRgn(DcHandle dc, RegionHandle region) {
    DcState* s = FindDc(dc, "SelectClipRgn");
    if (s == nullptr) return 0;
    if (!region) {
        s->clipped = false;
        return SIMPLEREGION;
    }
    if (!fake::detail::CheckUse(HandleKind::Region, region.value, "SelectClipRgn")) return 0;
    s->clipped = true;
    s->clip = D().regions[region.value];
    return s->clip.rounded ? COMPLEXREGION : SIMPLEREGION;
}

bool GdiGradientFill(DcHandle dc, std::span<const TriVertex> vertices, std::span<const GradientRect> rects,
                     std::uint32_t mode) {
    DcState* s = FindDc(dc, "GdiGradientFill");
    if (s == nullptr || rects.empty()) return false;
    for (const GradientRect& r : rects) {
        if (r.upperLeft >= vertices.size() || r.lowerRight >= vertices.size()) return false;
        const TriVertex& a = vertices[r.upperLeft];
        const TriVertex& b = vertices[r.lowerRight];
        fake::DrawCall& call = fake::detail::Record(DrawKind::GradientFill, dc, *s);
        call.rect = Rect{a.x, a.y, b.x, b.y};
        call.color = Rgb(static_cast<std::uint8_t>(a.red >> 8), static_cast<std::uint8_t>(a.green >> 8),
                         static_cast<std::uint8_t>(a.blue >> 8));
        call.color2 = Rgb(static_cast<std::uint8_t>(b.red >> 8), static_cast<std::uint8_t>(b.green >> 8),
                          static_cast<std::uint8_t>(b.blue >> 8));
        call.from = a;
        call.to = b;
        call.mode = mode;
    }
    return true;
}

bool RoundRect(DcHandle dc, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
               std::int32_t width, std::int32_t height) {
    DcState* s = FindDc(dc, "RoundRect");
    if (s == nullptr) return false;
    fake::DrawCall& call = fake::detail::Record(DrawKind::RoundRect, dc, *s);
    call.rect = Rect{left, top, right, bottom};
    call.cornerWidth = width;
    call.cornerHeight = height;
    call.pen = fake::detail::PenOf(s->pen);
    call.brush = fake::detail::BrushOf(s->brush);
    return true;
}

bool MoveToEx(DcHandle dc, std::int32_t x, std::int32_t y) {
    DcState* s = FindDc(dc, "MoveToEx");
    if (s == nullptr) return false;
    s->position = Point{x, y};
    return true;
}

bool LineTo(DcHandle dc, std::int32_t x, std::int32_t y) {
    DcState* s = FindDc(dc, "LineTo");
    if (s == nullptr) return false;
    fake::DrawCall& call = fake::detail::Record(DrawKind::Line, dc, *s);
    call.rect = Rect{s->position.x, s->position.y, x, y};
    call.pen = fake::detail::PenOf(s->pen);
    call.color = call.pen.color;
    s->position = Point{x, y};
    return true;
}

int FillRect(DcHandle dc, const Rect& rect, BrushHandle brush) {
    DcState* s = FindDc(dc, "FillRect");
    if (s == nullptr) return 0;
    if (!fake::detail::IsStock(brush.value) && !fake::detail::CheckUse(HandleKind::Brush, brush.value, "FillRect"))
        return 0;
    fake::DrawCall& call = fake::detail::Record(DrawKind::FillRect, dc, *s);
    call.rect = rect;
    call.brush = fake::detail::BrushOf(brush.value);
    call.color = call.brush.color;
    return 1;
}

int SetBkMode(DcHandle dc, int mode) {
    DcState* s = FindDc(dc, "SetBkMode");
    if (s == nullptr) return 0;
    const int previous = s->bkMode;
    s->bkMode = mode;
    return previous;
}

ColorRef SetTextColor(DcHandle dc, ColorRef color) {
    DcState* s = FindDc(dc, "SetTextColor");
    if (s == nullptr) return 0xFFFFFFFFu;  // CLR_INVALID
    const ColorRef previous = s->textColor;
    s->textColor = color;
    return previous;
}

int DrawText(DcHandle dc, std::u16string_view text, Rect& rect, std::uint32_t format) {
    DcState* s = FindDc(dc, "DrawText");
    if (s == nullptr) return 0;
    if ((format & DT_CALCRECT) != 0) {
        // Measures and draws nothing: the rectangle grows or shrinks to the text.
        ++D().textMeasurements;
        const Size size = fake::detail::MeasureText(text, fake::detail::SelectedFontSpec(*s), s->mapMode,
                                                    s->windowExtent, s->viewportExtent);
        rect.right = rect.left + size.cx;
        rect.bottom = rect.top + size.cy;
        return size.cy;
    }
    fake::DrawCall& call = fake::detail::Record(DrawKind::Text, dc, *s);
    call.rect = rect;
    call.text = std::u16string(text);
    call.mode = format;
    call.color = s->textColor;
    call.bkMode = s->bkMode;
    call.font = fake::detail::IsStock(s->font) ? FontHandle{} : FontHandle{s->font};
    call.fontSpec = fake::detail::SelectedFontSpec(*s);
    return rect.bottom - rect.top;
}

bool GetTextExtentPoint32(DcHandle dc, std::u16string_view text, Size& size) {
    DcState* s = FindDc(dc, "GetTextExtentPoint32");
    if (s == nullptr) return false;
    ++D().textMeasurements;
    if (D().failTextExtent) return false;
    size = fake::detail::MeasureText(text, fake::detail::SelectedFontSpec(*s), s->mapMode, s->windowExtent,
                                     s->viewportExtent);
    return true;
}

bool DrawIconEx(DcHandle dc, std::int32_t x, std::int32_t y, IconHandle icon, std::int32_t width, std::int32_t height,
                std::uint32_t, BrushHandle, std::uint32_t flags) {
    if (fake::detail::IsCursorId(icon.value))
        return fake::detail::DrawCursor(dc, x, y, icon.value, width, height, flags);
    DcState* s = FindDc(dc, "DrawIconEx");
    if (s == nullptr || !fake::detail::CheckUse(HandleKind::Icon, icon.value, "DrawIconEx")) return false;
    fake::DrawCall& call = fake::detail::Record(DrawKind::Icon, dc, *s);
    call.rect = Rect{x, y, x + width, y + height};
    call.icon = icon;
    call.mode = flags;
    return true;
}

bool BitBlt(DcHandle dest, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, DcHandle source,
            std::int32_t sourceX, std::int32_t sourceY, std::uint32_t rop) {
    DcState* d = FindDc(dest, "BitBlt");
    DcState* s = FindDc(source, "BitBlt");
    if (d == nullptr || s == nullptr) return false;
    fake::DrawCall& call = fake::detail::Record(DrawKind::BitBlt, dest, *d);
    call.rect = Rect{x, y, x + width, y + height};
    call.mode = rop;
    call.source = source;
    call.sourceMapMode = s->mapMode;
    const auto bitmap = D().bitmaps.find(s->bitmap);
    if (bitmap != D().bitmaps.end()) {
        call.sourceWidth = bitmap->second.width;
        call.sourceHeight = bitmap->second.height;
    }
    (void)sourceX;
    (void)sourceY;
    return true;
}

}  // namespace os

namespace fake {

const std::vector<DrawCall>& DrawCalls() { return D().calls; }

void ForgetDrawingHistory() {
    D().calls.clear();
    D().regionCreations.clear();
    D().bitmapCreations.clear();
    M().fontCreations.clear();  // a line too wide for its box makes fonts in every paint
    // Only brushes still alive need their colour remembered.
    auto& made = M().brushCreations;
    made.erase(std::remove_if(made.begin(), made.end(),
                              [](const BrushCreation& b) { return !b.handle || !detail::IsOpen(HandleKind::Brush, b.handle.value); }),
               made.end());
}

std::size_t PaintCount() { return D().paints; }
std::size_t EndPaintCount() { return D().endPaints; }
std::size_t TextMeasurements() { return D().textMeasurements; }

void FailBeginPaint(bool fail) { D().failBeginPaint = fail; }
void SetPaintArea(const os::Rect& area) { D().paintArea = area; }
void FailCompatibleDc(bool fail) { D().failCompatibleDc = fail; }
void FailCompatibleBitmap(bool fail) { D().failCompatibleBitmap = fail; }
void FailRegions(bool fail) { D().failRegions = fail; }
void FailPens(bool fail) { D().failPens = fail; }
void FailTextExtent(bool fail) { D().failTextExtent = fail; }

void SetClientSize(os::WindowHandle window, std::int32_t width, std::int32_t height) {
    const auto it = M().windows.find(window.value);
    if (it == M().windows.end()) return;
    it->second.width = width;
    it->second.height = height;
}

const std::vector<RegionCreation>& RegionCreations() { return D().regionCreations; }
const std::vector<BitmapCreation>& BitmapCreations() { return D().bitmapCreations; }

}  // namespace fake
