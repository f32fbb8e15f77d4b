#include "ui/indicator_panel.h"

#include "core/app_state.h"
#include "os/win_constants.h"
#include "ui/draw_kit.h"
#include "ui/main_panel.h"
#include "ui/panel_paint.h"
#include "ui/theme.h"

namespace ui {

namespace {

constexpr std::uint32_t kCentred = os::DT_CENTER | os::DT_VCENTER | os::DT_SINGLELINE;
constexpr os::Rect kVeilPill{10, 9, 86, 35};
constexpr os::Rect kWarmthBox{92, 0, 146, kIndicatorHeight};
constexpr os::Rect kBrightnessBox{146, 0, 190, kIndicatorHeight};

}  // namespace

void PaintIndicator(os::DcHandle dc) {
    const core::AppState& s = core::State();
    const core::FilterState& f = s.filter;
    MapCanvas(dc, s.indicator.window, kIndicatorWidth, kIndicatorHeight);
    FillSolid(dc, {0, 0, kIndicatorWidth, kIndicatorHeight}, theme::kBackground);
    OutlineRoundRect(dc, {0, 0, kIndicatorWidth, kIndicatorHeight}, 12, 1, os::Rgb(44, 44, 44));
    // The VEIL button's colours: red while the filter is on, grey while off.
    const os::Rect& p = kVeilPill;
    if (f.enabled)
        FillRoundRect(dc, p.left, p.top, p.right - p.left, p.bottom - p.top, 6, os::Rgb(204, 0, 0), os::Rgb(80, 0, 0));
    else
        FillRoundRect(dc, p.left, p.top, p.right - p.left, p.bottom - p.top, 6, os::Rgb(38, 38, 38),
                      os::Rgb(45, 45, 45));
    DrawLabel(dc, f.enabled ? u"VEIL ON" : u"VEIL OFF", kVeilPill, s.fontPreset,
              f.enabled ? theme::kPrimaryText : theme::kInactiveText, kCentred);
    // The readouts in the sliders' colours, greyed while the filter is off as the sliders' are.
    DrawLabel(dc, WarmthReadout(f.warmth), kWarmthBox, s.fontRow, f.enabled ? theme::kAccent : theme::kInactiveText,
              kCentred);
    DrawLabel(dc, BrightnessReadout(f.brightness), kBrightnessBox, s.fontRow,
              f.enabled ? theme::kPrimaryText : theme::kInactiveText, os::DT_RIGHT | os::DT_VCENTER | os::DT_SINGLELINE);
}

void PaintIndicatorWindow(os::WindowHandle window) { PaintWindowBuffered(window, PaintIndicator); }

}  // namespace ui
