#include "ui/draw_kit.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/app_state.h"
#include "os/gdi_scope.h"
#include "os/win_constants.h"
#include "ui/dpi_scale.h"
#include "ui/panel_layout.h"
#include "ui/theme.h"

namespace ui {

namespace {

constexpr std::uint32_t kCentred = os::DT_CENTER | os::DT_VCENTER | os::DT_SINGLELINE;
constexpr char16_t kGearGlyph[] = u"\uE713";
constexpr os::Rect kVeilGlow{23, 478, 297, 528};
constexpr std::int32_t kVeilInnerWidth = 272;
constexpr std::int32_t kVeilIconUnits = 22;
constexpr std::int32_t kVeilIconTop = 492;
constexpr std::int32_t kVeilIconGap = 30;  // the icon's 22 units and 8 between icon and label

// An 8-bit channel as a 16-bit TRIVERTEX channel.
std::uint16_t Channel16(os::ColorRef color, int shift) {
    return static_cast<std::uint16_t>(((color >> shift) & 0xFFu) * 256u);
}

os::TriVertex Vertex(std::int32_t x, std::int32_t y, os::ColorRef color) {
    return {x, y, Channel16(color, 0), Channel16(color, 8), Channel16(color, 16), 0xFFFF};
}

// The width DrawText gives the text in the DC's font (DT_CALCRECT); -1 when it cannot tell.
std::int32_t MeasuredTextWidth(os::DcHandle dc, std::u16string_view text, const os::Rect& rect, std::uint32_t format) {
    os::Rect box = rect;
    if (os::DrawText(dc, text, box, format | os::DT_CALCRECT) == 0) return -1;
    return box.right - box.left;
}

// Readouts change with every step of a slider, so the memo is bounded: a full
// one starts again rather than grow through a night of drags.
constexpr std::size_t kRememberedLabels = 256;

core::LabelFitKey FitKey(os::DcHandle dc, std::u16string_view text, os::FontHandle font, std::int32_t room,
                         std::uint32_t format) {
    core::LabelFitKey key{std::u16string(text), font.value, room, format, os::GetMapMode(dc)};
    os::Size extent;
    if (os::GetWindowExtEx(dc, extent)) key.windowCx = extent.cx, key.windowCy = extent.cy;
    if (os::GetViewportExtEx(dc, extent)) key.viewportCx = extent.cx, key.viewportCy = extent.cy;
    return key;
}

const std::int32_t* Remembered(const core::LabelFitKey& key) {
    const auto& fits = core::State().labelFits;
    const auto it = fits.find(key);
    return it != fits.end() ? &it->second : nullptr;
}

void Remember(core::LabelFitKey key, std::int32_t value) {
    auto& fits = core::State().labelFits;
    if (fits.size() >= kRememberedLabels) fits.clear();
    fits.emplace(std::move(key), value);
}

// What fitting a single line into the rectangle's width found: 0 units when it
// fits in the DC's font as it is, else the largest smaller size of the same face
// that fits (kSmallestTextUnits when none does), with that font made for the
// caller. Nothing when a measurement or a font failed, so no guess is remembered.
struct Fit {
    std::int32_t units = 0;
    os::FontHandle font;
};

std::optional<Fit> MeasureFit(os::DcHandle dc, std::u16string_view text, const os::Rect& rect, os::FontHandle font,
                              std::uint32_t format) {
    const std::int32_t room = rect.right - rect.left;
    const std::int32_t width = MeasuredTextWidth(dc, text, rect, format);
    if (width < 0) return std::nullopt;
    if (width <= room) return Fit{};
    os::FontSpec spec;
    if (!os::GetFontSpec(font, spec)) return std::nullopt;
    // A negative height asks for the character height rather than the cell's;
    // either way a smaller magnitude is a smaller font.
    const std::int32_t sign = spec.height < 0 ? -1 : 1;
    for (std::int32_t units = sign * spec.height - 1; units >= kSmallestTextUnits; --units) {
        spec.height = sign * units;
        os::ScopedFont candidate(os::CreateFont(spec));
        if (!candidate) return std::nullopt;
        std::int32_t fitted = -1;
        {
            const os::ScopedSelection<os::FontHandle> trial(dc, candidate.get());
            fitted = MeasuredTextWidth(dc, text, rect, format);
        }
        if (fitted < 0) return std::nullopt;
        // Below the floor text stops being legible; cut there rather than shrink on.
        if (fitted <= room || units == kSmallestTextUnits) return Fit{units, candidate.release()};
    }
    return Fit{};
}

// A font of the same face as `font` in the size the line fits in, for the
// caller to delete; null when the line fits as it is, is not a single line, or
// the font cannot be read or made. What the measuring found is remembered, so
// a label whose text, box and mapping stay the same is measured once.
os::FontHandle FontToFit(os::DcHandle dc, std::u16string_view text, const os::Rect& rect, os::FontHandle font,
                         std::uint32_t format) {
    if (!font || (format & os::DT_SINGLELINE) == 0) return {};
    core::LabelFitKey key = FitKey(dc, text, font, rect.right - rect.left, format);
    if (const std::int32_t* units = Remembered(key)) {
        os::FontSpec spec;
        if (*units == 0 || !os::GetFontSpec(font, spec)) return {};
        spec.height = spec.height < 0 ? -*units : *units;
        return os::CreateFont(spec);
    }
    std::optional<Fit> fit;
    {
        const os::ScopedSelection<os::FontHandle> own(dc, font);
        fit = MeasureFit(dc, text, rect, font, format);
    }
    if (!fit) return {};
    Remember(std::move(key), fit->units);
    return fit->font;
}

// The text's width in the DC's font (GetTextExtentPoint32), remembered as the
// labels' fits are; 0 when it cannot be measured.
std::int32_t TextWidth(os::DcHandle dc, std::u16string_view text, os::FontHandle font) {
    core::LabelFitKey key = FitKey(dc, text, font, -1, 0);
    if (const std::int32_t* known = Remembered(key)) return *known;
    os::Size extent;
    if (!os::GetTextExtentPoint32(dc, text, extent)) return 0;
    Remember(std::move(key), extent.cx);
    return extent.cx;
}

}  // namespace

void FillGradientV(os::DcHandle dc, const os::Rect& rect, os::ColorRef top, os::ColorRef bottom) {
    const os::TriVertex vertices[2] = {Vertex(rect.left, rect.top, theme::Surface(top)),
                                       Vertex(rect.right, rect.bottom, theme::Surface(bottom))};
    const os::GradientRect mesh{0, 1};
    os::GdiGradientFill(dc, vertices, {&mesh, 1}, os::GRADIENT_FILL_RECT_V);
}

RoundedClip::RoundedClip(os::DcHandle dc, const os::Rect& rect, std::int32_t radius)
    : dc_(dc), saved_(os::CreateRectRgn(0, 0, 0, 0)) {
    hadClip_ = saved_ && os::GetClipRgn(dc, saved_.get()) == 1;
    // Clip regions ignore the mapping mode, so the rounded shape is built in
    // device pixels; a radius that scales to nothing still rounds by one pixel.
    const std::int32_t r = std::max(ScaleToDevice(radius), 1);
    rounded_ = os::ScopedRegion(os::CreateRoundRectRgn(ScaleToDevice(rect.left), ScaleToDevice(rect.top),
                                                       ScaleToDevice(rect.right) + 1, ScaleToDevice(rect.bottom) + 1,
                                                       2 * r, 2 * r));
    if (rounded_) clipped_ = os::SelectClipRgn(dc, rounded_.get()) != 0;
}

RoundedClip::~RoundedClip() {
    // The regions are deleted after this, the rounded one first: SelectClipRgn
    // took a copy, so neither is still in use by the DC.
    if (clipped_) os::SelectClipRgn(dc_, hadClip_ ? saved_.get() : os::RegionHandle{});
}

void FillRoundedGradient(os::DcHandle dc, const os::Rect& rect, std::int32_t radius, os::ColorRef top,
                         os::ColorRef bottom) {
    const RoundedClip clip(dc, rect, radius);
    FillGradientV(dc, rect, top, bottom);
}

void FillSolid(os::DcHandle dc, const os::Rect& rect, os::ColorRef color) {
    const os::ScopedBrush brush(os::CreateSolidBrush(theme::Surface(color)));
    if (brush) os::FillRect(dc, rect, brush.get());
}

void DrawLine(os::DcHandle dc, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
              std::int32_t width, os::ColorRef color) {
    const os::ScopedPen pen(os::CreatePen(os::PS_SOLID, width, theme::Ink(color)));
    const os::ScopedSelection<os::PenHandle> selected(dc, pen.get());
    os::MoveToEx(dc, x0, y0);
    os::LineTo(dc, x1, y1);
}

void DrawBevelLines(os::DcHandle dc, const os::Rect& rect, std::int32_t inset, os::ColorRef top, os::ColorRef bottom) {
    DrawLine(dc, rect.left + inset, rect.top + 1, rect.right - inset, rect.top + 1, 1, top);
    DrawLine(dc, rect.left + inset, rect.bottom - 2, rect.right - inset, rect.bottom - 2, 1, bottom);
}

void OutlineRoundRect(os::DcHandle dc, const os::Rect& rect, std::int32_t corner, std::int32_t penWidth,
                      os::ColorRef penColor) {
    const os::ScopedPen pen(os::CreatePen(os::PS_SOLID, penWidth, theme::Ink(penColor)));
    const os::ScopedSelection<os::PenHandle> selectedPen(dc, pen.get());
    const os::ScopedSelection<os::BrushHandle> selectedBrush(dc, os::GetStockBrush(os::HOLLOW_BRUSH));
    os::RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, corner, corner);
}

void FillRoundRect(os::DcHandle dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                   std::int32_t radius, os::ColorRef fill, os::ColorRef outline) {
    const os::ScopedBrush brush(os::CreateSolidBrush(theme::Surface(fill)));
    // Pure black cannot be an outline here: 0 asks for none.
    const os::ScopedPen pen(outline != 0 ? os::CreatePen(os::PS_SOLID, 1, theme::Ink(outline)) : os::PenHandle{});
    const os::ScopedSelection<os::BrushHandle> selectedBrush(dc, brush.get());
    const os::ScopedSelection<os::PenHandle> selectedPen(dc, pen ? pen.get() : os::GetStockPen(os::NULL_PEN));
    os::RoundRect(dc, x, y, x + width, y + height, 2 * radius, 2 * radius);
}

void DrawLabel(os::DcHandle dc, std::u16string_view text, const os::Rect& rect, os::FontHandle font,
               os::ColorRef color, std::uint32_t format) {
    // DrawText clips a line to its box, and a cut-off label can lose the one
    // part that matters (the support address at the end of the COPIED line);
    // the faces differ between Windows and Wine, so no size fits everywhere.
    const os::ScopedFont fitted(FontToFit(dc, text, rect, font, format));
    const os::ScopedSelection<os::FontHandle> selected(dc, fitted ? fitted.get() : font);
    os::SetTextColor(dc, theme::Ink(color));
    os::SetBkMode(dc, os::TRANSPARENT);
    os::Rect box = rect;
    os::DrawText(dc, text, box, format);
}

void DrawHeader(os::DcHandle dc) {
    const core::AppState& s = core::State();
    FillSolid(dc, {0, 0, theme::kCanvasWidth, 56}, theme::kHeaderBand);
    DrawLabel(dc, u"DUSKVEIL", {22, 20, 180, 40}, s.fontTitle, theme::kInactiveText, os::DT_SINGLELINE);
    DrawLabel(dc, kGearGlyph, ElementRect(core::PanelElement::SettingsButton), s.fontIcons ? s.fontIcons : s.fontRow,
              theme::kInactiveText, kCentred);
}

void DrawVeilButton(os::DcHandle dc) {
    const core::AppState& s = core::State();
    const bool on = s.filter.enabled;
    const os::Rect body = ElementRect(core::PanelElement::VeilButton);
    // In high contrast the glow would only double the border, and on is told
    // by the highlight rather than by red.
    const bool contrast = theme::HighContrast();
    if (!contrast) OutlineRoundRect(dc, kVeilGlow, 22, 1, on ? os::Rgb(120, 0, 0) : os::Rgb(34, 34, 34));
    if (contrast) {
        const os::ColorRef face = on ? theme::Highlight() : theme::ButtonFace();
        FillRoundedGradient(dc, body, 10, face, face);
    } else if (on) {
        FillRoundedGradient(dc, body, 10, os::Rgb(204, 0, 0), os::Rgb(153, 0, 0));
    } else {
        FillRoundedGradient(dc, body, 10, os::Rgb(38, 38, 38), os::Rgb(26, 26, 26));
    }
    OutlineRoundRect(dc, body, 20, 1, on ? os::Rgb(80, 0, 0) : os::Rgb(45, 45, 45));

    // Icon and label are centred together on the button's inner width; the
    // label is measured in its own font, so the font stays selected for both.
    const os::ScopedSelection<os::FontHandle> font(dc, s.fontVeil);
    const std::int32_t w = TextWidth(dc, u"VEIL", s.fontVeil);
    const std::int32_t g = s.veilIcon ? kVeilIconGap : 0;
    const std::int32_t start = body.left + (kVeilInnerWidth - g - w) / 2;
    if (s.veilIcon)
        os::DrawIconEx(dc, start, kVeilIconTop, s.veilIcon, kVeilIconUnits, kVeilIconUnits, 0, {}, os::DI_NORMAL);
    DrawLabel(dc, u"VEIL", {start + g, body.top, start + g + 6 + w, body.bottom}, {},
              contrast && on ? theme::HighlightText() : theme::kPrimaryText,
              os::DT_LEFT | os::DT_VCENTER | os::DT_SINGLELINE);
}

}  // namespace ui
