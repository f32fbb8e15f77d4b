#include "ui/panel_controls.h"

#include <span>

#include "brightness/pwm_safe_controller.h"
#include "core/product.h"
#include "os/system.h"
#include "pause/pause_layer.h"
#include "schedule/schedule.h"
#include "ui/hotkeys_row.h"
#include "ui/main_panel.h"
#include "ui/panel_layout.h"
#include "ui/pause_notice.h"
#include "ui/settings_panel.h"

namespace ui {

namespace {

using core::PanelElement;

// One control of a page. Only what differs from a plain push button that is
// always shown and named once is given: a name that follows the state, a
// value, an on state, a condition for being shown, a rectangle other than
// the element's own.
struct ControlEntry {
    PanelElement element = PanelElement::None;
    ControlKind kind = ControlKind::PushButton;
    const char16_t* name = nullptr;
    std::u16string (*nameNow)() = nullptr;
    std::u16string (*value)() = nullptr;
    bool (*on)() = nullptr;
    bool (*shown)() = nullptr;
    os::Rect (*rect)() = nullptr;
};

// The thumb can be grabbed anywhere it can be: the track's travel and half a
// thumb beyond either end.
os::Rect SliderReach(std::int32_t centreX) {
    const os::Rect track = SliderTrackRect(centreX);
    return {track.left, track.top - kThumbHalfHeight, track.right, track.bottom + kThumbHalfHeight};
}

bool BannerShown() { return StatusStripContent() == StripContent::Banner; }
bool RowShown() { return StatusStripContent() == StripContent::PwmSafeRow; }
bool StatusTextShown() { return !BannerShown(); }

std::u16string StatusText() {
    return std::u16string(RowShown() ? brightness::LockStatusLabel() : FlickerHintText());
}

os::Rect StatusTextRect() { return RowShown() ? os::Rect{36, 400, 226, 414} : os::Rect{22, 385, 298, 405}; }

std::u16string CopyButtonName() {
    if (!CopiedLookActive(core::State().copiedUntil, os::GetTickCount64())) return u"Copy feedback for support";
    return u"Copied. Paste into an email to " + std::u16string(core::kSupportEmail);
}

std::u16string ScheduleValue() {
    const core::ScheduleMode mode = core::State().schedule.mode;
    if (mode == core::ScheduleMode::Off) return schedule::ModeLabel(mode);
    return schedule::ModeLabel(mode) + u", " + schedule::TodayTimesText();
}

// The header's notice, read as one line: "Paused, until 14:32".
std::u16string PauseNoticeText() {
    const std::u16string reason = pausing::PauseReasonText();
    return reason.empty() ? std::u16string(u"Paused") : u"Paused, " + reason;
}
bool PauseNoticeShown() { return core::PauseActive(core::State().pause); }

std::u16string HotkeysValue() {
    if (!core::State().hotkeys.enabled) return {};
    return HotkeysDetailLine().text;
}

constexpr ControlEntry kMainPage[] = {
    {.element = PanelElement::SettingsButton, .name = u"Settings"},
    {.element = PanelElement::WarmthSlider,
     .kind = ControlKind::Slider,
     .name = u"Warmth",
     .value = [] { return WarmthReadout(core::State().filter.warmth); },
     .rect = [] { return SliderReach(kWarmthSliderCentre); }},
    {.element = PanelElement::BrightnessSlider,
     .kind = ControlKind::Slider,
     .name = u"Brightness",
     .value = [] { return BrightnessReadout(core::State().filter.brightness); },
     .rect = [] { return SliderReach(kBrightnessSliderCentre); }},
    {.element = PanelElement::GammaFixBanner,
     .nameNow = [] { return std::u16string(GammaFixBannerText()); },
     .shown = BannerShown},
    {.element = PanelElement::PwmSafeRow,
     .kind = ControlKind::CheckButton,
     .name = u"PWM-safe mode",
     .on = [] { return core::State().pwmSafe.modeOn; },
     .shown = RowShown},
    {.kind = ControlKind::StaticText, .nameNow = StatusText, .shown = StatusTextShown, .rect = StatusTextRect},
    {.element = PanelElement::PresetDay, .name = u"Day"},
    {.element = PanelElement::PresetEvening, .name = u"Evening"},
    {.element = PanelElement::PresetNight, .name = u"Night"},
    {.element = PanelElement::VeilButton,
     .kind = ControlKind::CheckButton,
     .name = u"Veil",
     .on = [] { return core::State().filter.enabled; }},
    // Last, so that the children keep their numbers whether or not a pause is on;
    // it is read right after VEIL, whose setting it holds back.
    {.kind = ControlKind::StaticText,
     .nameNow = PauseNoticeText,
     .shown = PauseNoticeShown,
     .rect = [] { return kPauseNoticeRect; }},
};

constexpr ControlEntry kSettingsPage[] = {
    {.element = PanelElement::CloseButton, .name = u"Close"},
    {.element = PanelElement::LaunchAtStartupRow,
     .kind = ControlKind::CheckButton,
     .name = u"Launch at startup",
     .on = [] { return core::State().launchAtStartup; }},
    {.element = PanelElement::ExtremeDimRow,
     .kind = ControlKind::CheckButton,
     .name = u"Allow extreme dim",
     .on = [] { return core::State().allowExtremeDim; }},
    {.element = PanelElement::LegacyModeRow,
     .kind = ControlKind::CheckButton,
     .name = u"Legacy mode",
     .on = [] { return core::State().useLegacyGamma; }},
    {.element = PanelElement::AutoAtNightRow, .name = u"Auto at night", .value = ScheduleValue},
    {.element = PanelElement::HotkeysRow,
     .kind = ControlKind::CheckButton,
     .name = u"Hotkeys",
     .value = HotkeysValue,
     .on = [] { return core::State().hotkeys.enabled; }},
    {.element = PanelElement::PauseFullScreenRow,
     .kind = ControlKind::CheckButton,
     .name = u"Pause for full screen",
     .on = [] { return core::State().pauseSettings.fullScreen; }},
    {.element = PanelElement::CopyFeedbackButton, .nameNow = CopyButtonName},
};

std::span<const ControlEntry> PageTable() {
    if (core::State().panelPage == core::PanelPage::SettingsPage) return kSettingsPage;
    return kMainPage;
}

bool Shown(const ControlEntry& e) { return e.shown == nullptr || e.shown(); }

}  // namespace

std::size_t PageControlCount() { return PageTable().size(); }

PanelControl PageControl(std::size_t place) {
    const ControlEntry& e = PageTable()[place];
    PanelControl c;
    c.element = e.element;
    c.kind = e.kind;
    c.shown = Shown(e);
    c.name = e.nameNow != nullptr ? e.nameNow() : std::u16string(e.name);
    if (e.value != nullptr) c.value = e.value();
    c.checked = e.on != nullptr && e.on();
    c.rect = PageControlRect(place);
    return c;
}

os::Rect PageControlRect(std::size_t place) {
    const ControlEntry& e = PageTable()[place];
    return e.rect != nullptr ? e.rect() : ElementRect(e.element);
}

std::vector<PanelControl> PageControls() {
    std::vector<PanelControl> out;
    out.reserve(PageControlCount());
    for (std::size_t place = 0; place < PageControlCount(); ++place) out.push_back(PageControl(place));
    return out;
}

std::optional<std::size_t> PlaceOf(PanelElement element) {
    const std::span<const ControlEntry> table = PageTable();
    for (std::size_t place = 0; place < table.size(); ++place)
        if (table[place].element == element && element != PanelElement::None) return place;
    return std::nullopt;
}

std::vector<PanelElement> FocusStops() {
    std::vector<PanelElement> stops;
    for (const ControlEntry& e : PageTable())
        if (e.kind != ControlKind::StaticText && Shown(e)) stops.push_back(e.element);
    return stops;
}

}  // namespace ui
