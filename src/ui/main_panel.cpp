#include "ui/main_panel.h"

#include "brightness/pwm_safe_controller.h"
#include "color/gamma_range.h"
#include "color/warmth_model.h"
#include "core/format.h"
#include "os/gdi_scope.h"
#include "os/win_constants.h"
#include "ui/draw_kit.h"
#include "ui/panel_layout.h"
#include "ui/pause_notice.h"
#include "ui/theme.h"

namespace ui {

namespace {

constexpr std::uint32_t kCentred = os::DT_CENTER | os::DT_VCENTER | os::DT_SINGLELINE;
constexpr std::uint32_t kLeftMiddle = os::DT_LEFT | os::DT_VCENTER | os::DT_SINGLELINE;
constexpr os::Rect kStripText{22, 385, 298, 405};
constexpr std::int32_t kThumbRows = 28;

// The brushed-metal grey of thumb row k: 89 at the top, 56 at 30 %, 46 at 70 %,
// rising to 61 at the bottom.
std::int32_t ThumbRowGrey(int k) {
    const float s = static_cast<float>(k) / static_cast<float>(kThumbRows);
    float g;
    if (s < 0.3f) {
        g = (s / 0.3f) * 56 + (1 - s / 0.3f) * 89;
    } else if (s < 0.7f) {
        const float t = (s - 0.3f) / 0.4f;
        g = t * 46 + (1 - t) * 56;
    } else {
        const float t = (s - 0.7f) / 0.3f;
        g = t * 64 + (1 - t) * 46;
    }
    return static_cast<std::int32_t>(g);
}

// A RoundRect on black with a solid pen of the width: the track's well and the
// value box. Black is the stock brush; in high contrast the window colour.
void BlackWell(os::DcHandle dc, const os::Rect& r, std::int32_t corner, std::int32_t penWidth, os::ColorRef pen) {
    const os::ScopedPen outline(os::CreatePen(os::PS_SOLID, penWidth, theme::Ink(pen)));
    const os::ScopedBrush window(theme::HighContrast() ? os::CreateSolidBrush(theme::Surface(theme::kBlack))
                                                       : os::BrushHandle{});
    const os::ScopedSelection<os::PenHandle> selectedPen(dc, outline.get());
    const os::ScopedSelection<os::BrushHandle> selectedBrush(dc, window ? window.get()
                                                                        : os::GetStockBrush(os::BLACK_BRUSH));
    os::RoundRect(dc, r.left, r.top, r.right, r.bottom, corner, corner);
}

void DrawTicks(os::DcHandle dc, std::int32_t c) {
    // Ticks are marks, drawn in ink: in high contrast the minor ones recede to grey text.
    const os::ScopedBrush major(os::CreateSolidBrush(theme::Ink(os::Rgb(100, 100, 100))));
    const os::ScopedBrush minor(
        os::CreateSolidBrush(theme::Ink(theme::HighContrast() ? theme::GrayText() : os::Rgb(40, 40, 40))));
    for (int i = 0; i <= 10; ++i) {
        const auto t = static_cast<std::int32_t>(i / 10.0 * kSliderTravel);
        const bool isMajor = i % 5 == 0;
        const std::int32_t length = isMajor ? 20 : 10;
        const std::int32_t top = isMajor ? 304 - t : 305 - t;
        const std::int32_t bottom = 306 - t;
        const os::BrushHandle brush = isMajor ? major.get() : minor.get();
        if (!brush) continue;
        os::FillRect(dc, {c - 45, top, c - 45 + length, bottom}, brush);
        os::FillRect(dc, {c + 45 - length, top, c + 45, bottom}, brush);
    }
}

void DrawStatusStrip(os::DcHandle dc) {
    const core::AppState& s = core::State();
    switch (StatusStripContent()) {
        case StripContent::Banner:
            DrawLabel(dc, GammaFixBannerText(), kStripText, s.fontSmall, theme::kAccent,
                      os::DT_CENTER | os::DT_SINGLELINE);
            break;
        case StripContent::PwmSafeRow: DrawPwmSafeRow(dc); break;
        case StripContent::Hint: {
            // Nearly invisible from 90 % up; in high contrast it recedes to grey text.
            const os::ColorRef faint = theme::HighContrast() ? theme::GrayText() : os::Rgb(30, 30, 30);
            DrawLabel(dc, FlickerHintText(), kStripText, s.fontSmall,
                      s.filter.brightness < 0.9 ? theme::kAttention : faint, os::DT_CENTER | os::DT_SINGLELINE);
            break;
        }
    }
}

}  // namespace

StripContent StatusStripContent() {
    const core::AppState& s = core::State();
    if (color::GammaFixBannerActive()) return StripContent::Banner;
    if (s.pwmSafe.available || s.pwmSafe.modeOn) return StripContent::PwmSafeRow;
    return StripContent::Hint;
}

std::u16string_view GammaFixBannerText() {
    return core::State().gammaRangeExpanded ? u"\u26A0 FIX APPLIED. RESTART YOUR COMPUTER"
                                            : u"\u26A0 COLORS BLOCKED BY WINDOWS. CLICK TO FIX";
}

std::u16string_view FlickerHintText() { return u"\u26A0 FOR LOWEST FLICKER, KEEP DISPLAY BRIGHTNESS AT 100%"; }

std::u16string WarmthReadout(double warmth) {
    const int k = color::DisplayKelvin(warmth);
    if (k >= 1000) return core::Format(u"%d,%03dK", k / 1000, k % 1000);
    return core::Format(u"%dK", k);
}

std::u16string BrightnessReadout(double brightness) {
    return core::Format(u"%d%%", static_cast<int>(SliderUnit(brightness) * 100.0));
}

void DrawSlider(os::DcHandle dc, std::int32_t c, double value, os::ColorRef accent, bool enabled,
                std::u16string_view caption, std::u16string_view valueText, std::int32_t valueBoxWidth) {
    const core::AppState& s = core::State();
    const std::int32_t off = ThumbRise(value);
    // In high contrast track and thumb are outlines over the window colour, and
    // the value is shown in the highlight (grey text while the filter is off).
    const bool contrast = theme::HighContrast();
    const os::ColorRef valueColor = contrast ? (enabled ? theme::Highlight() : theme::GrayText()) : accent;

    BlackWell(dc, {c - 7, 102, c + 7, 310}, 4, 2, theme::kBlack);
    FillRoundRect(dc, c - 4, 107, 8, kSliderTravel, 1, os::Rgb(30, 30, 30), 0);
    DrawTicks(dc, c);
    if (off > 0)
        FillSolid(dc, {c - 4, kTrackBottom - off, c + 4, kTrackBottom},
                  enabled || contrast ? valueColor : os::Rgb(40, 40, 40));

    const os::Rect thumb = SliderThumbRect(c, value);
    {
        const RoundedClip clip(dc, thumb, 4);
        if (contrast) {
            FillSolid(dc, thumb, theme::kBackground);
        } else {
            for (int k = 0; k < kThumbRows; ++k) {
                const std::int32_t g = ThumbRowGrey(k);
                FillSolid(dc, {thumb.left, thumb.top + k, thumb.right, thumb.top + k + 1},
                          os::Rgb(static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(g),
                                  static_cast<std::uint8_t>(g)));
            }
        }
        FillSolid(dc, {c - 12, 304 - off, c + 12, 307 - off},
                  enabled || contrast ? valueColor : os::Rgb(80, 80, 80));
    }
    OutlineRoundRect(dc, thumb, 8, 1, os::Rgb(60, 60, 60));

    const bool red = accent == theme::kAccent;
    const os::ColorRef text = red ? theme::kAccent : theme::kPrimaryText;
    DrawLabel(dc, caption, {c - 70, 65, c + 70, 87}, s.fontSliderLabel ? s.fontSliderLabel : s.fontSmall, text,
              kCentred);

    const os::Rect box{c - valueBoxWidth / 2, 330, c - valueBoxWidth / 2 + valueBoxWidth, 354};
    BlackWell(dc, box, 8, 1, red ? os::Rgb(160, 0, 0) : os::Rgb(55, 55, 55));
    DrawLabel(dc, valueText, box, s.fontMono, text, kCentred);
}

void DrawPresetButton(os::DcHandle dc, core::PanelElement element, std::u16string_view caption, bool active) {
    const core::AppState& s = core::State();
    const os::Rect r = ElementRect(element);
    const bool contrast = theme::HighContrast();
    if (!contrast)
        OutlineRoundRect(dc, {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}, 22, 1,
                         active ? os::Rgb(70, 70, 70) : os::Rgb(34, 34, 34));
    if (contrast) {
        const os::ColorRef face = active ? theme::Highlight() : theme::ButtonFace();
        FillRoundedGradient(dc, r, 10, face, face);
    } else if (active) {
        FillRoundedGradient(dc, r, 10, os::Rgb(70, 70, 70), os::Rgb(40, 40, 40));
    } else {
        FillRoundedGradient(dc, r, 10, os::Rgb(45, 45, 45), os::Rgb(22, 22, 22));
    }
    OutlineRoundRect(dc, r, 20, 1, active ? os::Rgb(110, 110, 110) : os::Rgb(55, 55, 55));
    const os::ColorRef text = active ? (contrast ? theme::HighlightText() : theme::kPrimaryText) : theme::kInactiveText;
    DrawLabel(dc, caption, r, s.fontPreset ? s.fontPreset : s.fontRow, text, kCentred);
}

void DrawPwmSafeRow(os::DcHandle dc) {
    const core::AppState& s = core::State();
    const core::PwmSafeController& c = s.pwmSafe;
    const os::Rect r = ElementRect(core::PanelElement::PwmSafeRow);

    os::ColorRef status, top, bottom;
    const bool short_ = static_cast<std::int32_t>(c.atFullCount) < static_cast<std::int32_t>(c.targetCount);
    if (c.modeOn && c.locked) {
        status = theme::kConfirmed, top = os::Rgb(18, 32, 22), bottom = os::Rgb(10, 20, 14);
    } else if (c.modeOn || short_) {
        status = theme::kAttention, top = os::Rgb(28, 24, 12), bottom = os::Rgb(18, 15, 8);
    } else {
        status = os::Rgb(110, 110, 110), top = os::Rgb(22, 22, 22), bottom = os::Rgb(12, 12, 12);
    }

    if (theme::HighContrast()) {
        // A plain button face: the bevel is decoration the outline already gives.
        FillRoundedGradient(dc, r, 8, theme::ButtonFace(), theme::ButtonFace());
    } else {
        FillRoundedGradient(dc, r, 8, top, bottom);
        DrawBevelLines(dc, r, 8, c.modeOn ? os::Rgb(120, 120, 120) : os::Rgb(80, 80, 80), theme::kBlack);
    }
    OutlineRoundRect(dc, r, 16, 1, status);
    DrawLabel(dc, u"PWM-SAFE MODE", {36, 387, 226, 402}, s.fontRow, theme::kPrimaryText, kLeftMiddle);
    DrawLabel(dc, brightness::LockStatusLabel(), {36, 400, 226, 414}, s.fontSmall, status, kLeftMiddle);
    DrawLabel(dc, c.modeOn ? u"ON" : u"OFF", {234, 384, 284, 418}, s.fontRow,
              c.modeOn ? theme::kPrimaryText : theme::kInactiveText,
              os::DT_RIGHT | os::DT_VCENTER | os::DT_SINGLELINE);
}

void PaintMainPage(os::DcHandle dc) {
    const core::AppState& s = core::State();
    const core::FilterState& f = s.filter;
    DrawHeader(dc);
    DrawPauseNotice(dc);
    DrawSlider(dc, kWarmthSliderCentre, f.warmth, theme::kAccent, f.enabled, u"WARMTH", WarmthReadout(f.warmth), 84);
    DrawSlider(dc, kBrightnessSliderCentre, f.brightness, theme::kPrimaryText, f.enabled, u"BRIGHTNESS",
               BrightnessReadout(f.brightness), 64);
    DrawLine(dc, 160, 117, 160, 295, 2, os::Rgb(28, 28, 28));
    FillSolid(dc, {0, 374, theme::kCanvasWidth, theme::kCanvasHeight}, theme::kLowerPanel);
    DrawLine(dc, 0, 374, theme::kCanvasWidth, 374, 1, theme::kBlack);
    DrawStatusStrip(dc);
    DrawPresetButton(dc, core::PanelElement::PresetDay, u"DAY", color::IsPresetActive(color::Preset::Day, f.warmth));
    DrawPresetButton(dc, core::PanelElement::PresetEvening, u"EVENING",
                     color::IsPresetActive(color::Preset::Evening, f.warmth));
    DrawPresetButton(dc, core::PanelElement::PresetNight, u"NIGHT",
                     color::IsPresetActive(color::Preset::Night, f.warmth));
    DrawVeilButton(dc);
}

}  // namespace ui
