// How wide the simulated machine's text is. GetTextExtentPoint32 and
// DrawText(DT_CALCRECT) measure with the font selected into the DC and the DC's
// mapping, the way GDI lays out a line: each glyph's advance is rounded to whole
// device pixels at the font's pixel size, and the sum is given back in the DC's
// logical units.
//
// "Segoe UI" is drawn in one of two faces:
// - LiberationSans, the default: what Wine substitutes. Liberation Sans keeps
//   Arial's (and Helvetica's) advance widths, and Wine has no weight above bold,
//   so 900 is drawn as 700.
// - SegoeUi: a stand-in for Windows' own face that is deliberately wider than the
//   first, 5 % for regular, 10 % for bold and 20 % for black text, so that a label
//   proven to fit here fits in either face. It is a model, not the real metrics.
// "Consolas" is a monospaced face of 0.6 em, "Segoe MDL2 Assets" one em per
// glyph; any other face is measured as Liberation Sans.
#include <cmath>
#include <cstdlib>

#include "fake_os/fake_draw.h"
#include "fake_os/fake_machine.h"
#include "os/win_constants.h"

namespace fake::detail {

namespace {

// Advance widths in thousandths of an em, ASCII 32 (space) to 126 (tilde): Helvetica and
// Helvetica-Bold, whose widths Arial and Liberation Sans share.
constexpr short kRegular[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,   // space .. /
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,   // 0 .. ?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,  // @ .. O
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,   // P .. _
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,   // ` .. o
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,        // p .. ~
};
constexpr short kBold[95] = {
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611,
    975, 722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333, 278, 333, 584, 556,
    333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611,
    611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584,
};
// Ascent plus descent of Arial's design: a cell of 12 units holds an em of 10.74.
constexpr double kSansCellPerEm = 1.117;
constexpr double kMonoCellPerEm = 1.133;
constexpr int kMonoAdvance = 600;
// A symbol the face lacks (U+26A0 in both) comes from a linked symbol face, about an em wide.
constexpr int kFallbackAdvance = 1000;
constexpr int kOtherAdvance = 556;

enum class Kind { Sans, Mono, Icons };

Kind KindOf(const std::u16string& face) {
    const std::u16string folded = Fold(face);
    if (folded == u"consolas") return Kind::Mono;
    if (folded == u"segoe mdl2 assets") return Kind::Icons;
    return Kind::Sans;
}

int SansAdvance(char16_t c, bool bold) {
    if (c >= 32 && c <= 126) return (bold ? kBold : kRegular)[c - 32];
    if (c == 0x26A0) return kFallbackAdvance;
    return kOtherAdvance;
}

// How much wider than Liberation Sans the face the machine draws "Segoe UI" in is.
double WidthScale(Kind kind, std::int32_t weight) {
    if (kind != Kind::Sans || M().draw.textFace != TextFace::SegoeUi) return 1.0;
    if (weight >= 800) return 1.20;
    if (weight >= 600) return 1.10;
    return 1.05;
}

double Scale(std::int32_t viewport, std::int32_t window, int mapMode) {
    if (mapMode != os::MM_ANISOTROPIC || viewport == 0 || window == 0) return 1.0;
    return std::fabs(static_cast<double>(viewport) / static_cast<double>(window));
}

}  // namespace

os::Size MeasureText(std::u16string_view text, const std::optional<os::FontSpec>& font, int mapMode,
                     os::Size windowExtent, os::Size viewportExtent) {
    os::FontSpec spec;
    spec.height = 16;  // the DC's own system font
    spec.weight = 700;
    spec.face = u"System";
    if (font) spec = *font;
    const std::int32_t cell = std::abs(spec.height) != 0 ? std::abs(spec.height) : 16;
    const auto length = static_cast<std::int32_t>(text.size());
    if (M().draw.unitsPerCharacter > 0) return {length * M().draw.unitsPerCharacter, cell};

    const double scaleX = Scale(viewportExtent.cx, windowExtent.cx, mapMode);
    const double scaleY = Scale(viewportExtent.cy, windowExtent.cy, mapMode);
    const Kind kind = KindOf(spec.face);
    const double cellPerEm = kind == Kind::Mono ? kMonoCellPerEm : kind == Kind::Icons ? 1.0 : kSansCellPerEm;
    const double emPixels = cell * scaleY / cellPerEm;
    const double widthScale = WidthScale(kind, spec.weight);
    // Wine draws 900 as bold; the stand-in for Segoe UI has its black cut, which
    // WidthScale widens.
    const bool bold = spec.weight >= 600;
    double pixels = 0;
    for (const char16_t c : text) {
        const int advance = kind == Kind::Mono ? kMonoAdvance : kind == Kind::Icons ? 1000 : SansAdvance(c, bold);
        pixels += std::round(advance * widthScale * emPixels / 1000.0);
    }
    return {static_cast<std::int32_t>(std::ceil(pixels / scaleX - 1e-9)), cell};
}

}  // namespace fake::detail

namespace fake {

void SetTextFace(TextFace face) { detail::M().draw.textFace = face; }

void SetTextUnitsPerCharacter(std::int32_t units) { detail::M().draw.unitsPerCharacter = units; }

std::int32_t MeasuredTextWidth(const DrawCall& call) {
    return detail::MeasureText(call.text, call.fontSpec, call.mapMode, call.windowExtent, call.viewportExtent).cx;
}

}  // namespace fake
