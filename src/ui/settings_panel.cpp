#include "ui/settings_panel.h"

#include <string>

#include "core/app_state.h"
#include "core/product.h"
#include "os/system.h"
#include "os/win_constants.h"
#include "schedule/schedule.h"
#include "ui/draw_kit.h"
#include "ui/hotkeys_row.h"
#include "ui/panel_layout.h"
#include "ui/theme.h"

namespace ui {

namespace {

constexpr std::uint32_t kCentred = os::DT_CENTER | os::DT_VCENTER | os::DT_SINGLELINE;
constexpr std::uint32_t kLeftMiddle = os::DT_LEFT | os::DT_VCENTER | os::DT_SINGLELINE;
constexpr std::uint32_t kRightMiddle = os::DT_RIGHT | os::DT_VCENTER | os::DT_SINGLELINE;

struct SettingRow {
    core::PanelElement element;
    const char16_t* label;
    bool (*on)(const core::AppState&);
};

constexpr SettingRow kRows[] = {
    {core::PanelElement::LaunchAtStartupRow, u"LAUNCH AT STARTUP",
     [](const core::AppState& s) { return s.launchAtStartup; }},
    {core::PanelElement::ExtremeDimRow, u"ALLOW EXTREME DIM",
     [](const core::AppState& s) { return s.allowExtremeDim; }},
    {core::PanelElement::LegacyModeRow, u"LEGACY MODE", [](const core::AppState& s) { return s.useLegacyGamma; }},
    {core::PanelElement::PauseFullScreenRow, u"PAUSE FOR FULL SCREEN",
     [](const core::AppState& s) { return s.pauseSettings.fullScreen; }},
};

std::u16string UpperAscii(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& ch : out)
        if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - u'a' + u'A');
    return out;
}

// The face of a row or of the copy button: in high contrast the system's button face.
os::ColorRef Face(os::ColorRef fixed) { return theme::HighContrast() ? theme::ButtonFace() : fixed; }

void DrawRowFrame(os::DcHandle dc, const os::Rect& r) {
    FillRoundRect(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 6, Face(os::Rgb(22, 22, 22)),
                  os::Rgb(44, 44, 44));
}

// A row with a line beneath its label and value; without that line it looks
// like the on/off rows.
void DrawTwoLineRow(os::DcHandle dc, core::PanelElement row, std::u16string_view label, std::u16string_view value,
                    std::u16string_view detail, os::ColorRef detailColor) {
    const core::AppState& s = core::State();
    const os::Rect r = ElementRect(row);
    const bool twoLines = !detail.empty();
    // With a line beneath, label and value move up to leave it room.
    const std::int32_t top = twoLines ? r.top + 4 : r.top;
    const std::int32_t bottom = twoLines ? r.top + 22 : r.bottom;
    DrawLabel(dc, label, {36, top, 180, bottom}, s.fontRow, theme::kPrimaryText, kLeftMiddle);
    DrawLabel(dc, value, {180, top, 284, bottom}, s.fontRow, theme::kPrimaryText, kRightMiddle);
    if (twoLines) DrawLabel(dc, detail, {36, r.top + 22, 284, r.bottom - 4}, s.fontSmall, detailColor, kLeftMiddle);
}

// AUTO AT NIGHT: the mode, and while it is on today's times beneath, so the
// user sees when the veil will come and go without opening anything else.
void DrawScheduleRow(os::DcHandle dc) {
    const core::AppState& s = core::State();
    const bool on = s.schedule.mode != core::ScheduleMode::Off;
    DrawTwoLineRow(dc, core::PanelElement::AutoAtNightRow, u"AUTO AT NIGHT", schedule::ModeLabel(s.schedule.mode),
                   on ? schedule::TodayTimesText() : std::u16string(), theme::kDetailText);
}

// HOTKEYS: on or off, and while on the combination that switches the veil, or
// the first one that does not work because another program holds it.
void DrawHotkeysRow(os::DcHandle dc) {
    const bool on = core::State().hotkeys.enabled;
    const HotkeysRowDetail detail = on ? HotkeysDetailLine() : HotkeysRowDetail{};
    DrawTwoLineRow(dc, core::PanelElement::HotkeysRow, u"HOTKEYS", on ? u"ON" : u"OFF", detail.text,
                   detail.attention ? theme::kAttention : theme::kDetailText);
}

void DrawCopyButton(os::DcHandle dc, bool copied) {
    const core::AppState& s = core::State();
    const os::Rect r = ElementRect(core::PanelElement::CopyFeedbackButton);
    if (!copied) {
        FillRoundRect(dc, r.left, r.top, 272, 54, 8, Face(os::Rgb(22, 22, 22)), os::Rgb(12, 12, 12));
        DrawLabel(dc, u"COPY FEEDBACK FOR SUPPORT", r, s.fontRow, theme::kPrimaryText, kCentred);
        return;
    }
    FillRoundRect(dc, r.left, r.top, 272, 54, 8, Face(os::Rgb(18, 36, 22)), os::Rgb(10, 24, 14));
    DrawLabel(dc, u"COPIED", {36, 468, 284, 490}, s.fontRow, os::Rgb(120, 230, 150), kLeftMiddle);
    DrawLabel(dc, u"PASTE INTO AN EMAIL TO " + UpperAscii(core::kSupportEmail), {36, 490, 284, 510}, s.fontSmall,
              os::Rgb(110, 200, 130), kLeftMiddle);
}

}  // namespace

bool CopiedLookActive(std::uint64_t copiedUntil, std::uint64_t now) { return copiedUntil != 0 && now < copiedUntil; }

void PaintSettingsPage(os::DcHandle dc) {
    const core::AppState& s = core::State();
    FillSolid(dc, {0, 0, theme::kCanvasWidth, 56}, theme::kHeaderBand);
    DrawLabel(dc, u"SETTINGS", {22, 0, 240, 56}, s.fontTitle, theme::kPrimaryText, kLeftMiddle);
    DrawLabel(dc, u"CLOSE", ElementRect(core::PanelElement::CloseButton), s.fontSmall, theme::kAccent, kCentred);

    for (const SettingRow& row : kRows) DrawRowFrame(dc, ElementRect(row.element));
    DrawRowFrame(dc, ElementRect(core::PanelElement::AutoAtNightRow));
    DrawRowFrame(dc, ElementRect(core::PanelElement::HotkeysRow));
    for (const SettingRow& row : kRows) {
        const os::Rect r = ElementRect(row.element);
        DrawLabel(dc, row.label, {36, r.top, 226, r.bottom}, s.fontRow, theme::kPrimaryText, kLeftMiddle);
        DrawLabel(dc, row.on(s) ? u"ON" : u"OFF", {226, r.top, 284, r.bottom}, s.fontRow, theme::kPrimaryText,
                  kRightMiddle);
    }
    DrawScheduleRow(dc);
    DrawHotkeysRow(dc);

    DrawCopyButton(dc, CopiedLookActive(s.copiedUntil, os::GetTickCount64()));
}

}  // namespace ui
