// High contrast: while Windows reports it on, both pages draw in the system's
// six colours only, VEIL and an active preset in the highlight, the sliders as
// outlines with their value in the highlight; a change of the setting or of the
// colours is read again and repaints.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/window_proc.h"
#include "app_test_support.h"
#include "fake_os/fake_access.h"
#include "paint_test_support.h"
#include "ui/theme.h"

namespace {

using fake::DrawKind;
using painttest::PaintTest;

constexpr fake::SystemColors kSys = fake::kHighContrastBlack;

os::ColorRef VertexColor(const os::TriVertex& v) {
    return os::Rgb(static_cast<std::uint8_t>(v.red >> 8), static_cast<std::uint8_t>(v.green >> 8),
                   static_cast<std::uint8_t>(v.blue >> 8));
}

// Every colour the frame put on a surface, with what drew it.
std::vector<std::pair<os::ColorRef, std::string>> ColoursDrawn() {
    std::vector<std::pair<os::ColorRef, std::string>> out;
    for (const fake::DrawCall& c : fake::DrawCalls()) {
        const std::string at = painttest::Describe(c.rect);
        switch (c.kind) {
            case DrawKind::FillRect: out.push_back({c.color, "fill " + at}); break;
            case DrawKind::GradientFill:
                out.push_back({VertexColor(c.from), "gradient top " + at});
                out.push_back({VertexColor(c.to), "gradient bottom " + at});
                break;
            case DrawKind::RoundRect:
                if (!c.pen.null) out.push_back({c.pen.color, "outline " + at});
                if (!c.brush.hollow) out.push_back({c.brush.color, "round fill " + at});
                break;
            case DrawKind::Line: out.push_back({c.pen.color, "line " + at}); break;
            case DrawKind::Text: out.push_back({c.color, "text '" + fake::ToUtf8(c.text) + "'"}); break;
            case DrawKind::Icon:
            case DrawKind::BitBlt: break;
        }
    }
    return out;
}

class HighContrastTest : public PaintTest {
protected:
    void SetUp() override {
        PaintTest::SetUp();
        fake::SetHighContrast(true);
        ui::theme::ReadContrastSetting();
    }
};

struct Scene {
    const char* name;
    std::function<void(core::AppState&)> set;
};

// What the scenes change, put back after each.
struct Saved {
    core::FilterState filter;
    bool useLegacyGamma, rampRejected, launchAtStartup, allowExtremeDim;
    core::PwmSafeController pwmSafe;
    core::PanelPage page;
    std::uint64_t copiedUntil;
    core::ScheduleSettings schedule;

    static Saved Of(const core::AppState& s) {
        return {s.filter, s.useLegacyGamma,  s.rampRejected, s.launchAtStartup, s.allowExtremeDim,
                s.pwmSafe, s.panelPage, s.copiedUntil, s.schedule};
    }
    void Into(core::AppState& s) const {
        s.filter = filter;
        s.useLegacyGamma = useLegacyGamma;
        s.rampRejected = rampRejected;
        s.launchAtStartup = launchAtStartup;
        s.allowExtremeDim = allowExtremeDim;
        s.pwmSafe = pwmSafe;
        s.panelPage = page;
        s.copiedUntil = copiedUntil;
        s.schedule = schedule;
    }
};

TEST_F(HighContrastTest, EveryColourOfBothPagesIsOneOfTheSystemsSix) {
    const std::set<os::ColorRef> system{kSys.window,        kSys.windowText, kSys.highlight,
                                        kSys.highlightText, kSys.buttonFace, kSys.grayText};
    const Scene scenes[] = {
        {"start values", [](core::AppState&) {}},
        {"on, NIGHT, dim: amber hint", [](core::AppState& s) { s.filter = {true, 1.0, 0.5}; }},
        {"banner", [](core::AppState& s) { s.useLegacyGamma = s.rampRejected = true; }},
        {"PWM-safe locked", [](core::AppState& s) { s.pwmSafe.modeOn = s.pwmSafe.available = s.pwmSafe.locked = true; }},
        {"PWM-safe short of a display", [](core::AppState& s) {
             s.pwmSafe.available = true;
             s.pwmSafe.targetCount = 2;
         }},
        {"settings, all on, copied", [](core::AppState& s) {
             s.panelPage = core::PanelPage::SettingsPage;
             s.launchAtStartup = s.allowExtremeDim = s.useLegacyGamma = true;
             s.copiedUntil = fake::kDefaultTick + 5000;
         }},
        {"settings, schedule on", [](core::AppState& s) {
             s.panelPage = core::PanelPage::SettingsPage;
             s.schedule.mode = core::ScheduleMode::Times;
         }},
    };
    for (std::uint32_t dpi : {96u, 144u}) {
        SetDpi(dpi);
        for (const Scene& scene : scenes) {
            SCOPED_TRACE(std::string(scene.name) + " at " + std::to_string(dpi) + " dpi");
            core::AppState& s = core::State();
            const Saved saved = Saved::Of(s);
            scene.set(s);
            Paint();
            for (const auto& [colour, what] : ColoursDrawn())
                EXPECT_TRUE(system.count(colour) != 0) << what << " in 0x" << std::hex << colour;
            saved.Into(s);
        }
    }
}

const fake::DrawCall* GradientOver(const os::Rect& r) {
    for (const fake::DrawCall& c : fake::DrawCalls())
        if (c.kind == DrawKind::GradientFill && c.from.x == r.left && c.from.y == r.top && c.to.x == r.right &&
            c.to.y == r.bottom)
            return &c;
    return nullptr;
}

TEST_F(HighContrastTest, VeilAndTheActivePresetAreHighlightedTheOthersAreButtonFaces) {
    struct Case {
        bool on;
        os::ColorRef face;
        os::ColorRef text;
    };
    for (const Case& c : {Case{true, kSys.highlight, kSys.highlightText}, Case{false, kSys.buttonFace, kSys.windowText}}) {
        SCOPED_TRACE(c.on ? "on" : "off");
        core::State().filter.enabled = c.on;
        core::State().filter.warmth = 1.0;  // NIGHT lights
        Paint();
        const fake::DrawCall* veil = GradientOver({24, 479, 296, 527});
        ASSERT_NE(veil, nullptr);
        EXPECT_EQ(VertexColor(veil->from), c.face);
        EXPECT_EQ(VertexColor(veil->to), c.face);
        EXPECT_EQ(FindText(u"VEIL")->color, c.text);
        EXPECT_FALSE(Has(DrawKind::RoundRect, {23, 478, 297, 528})) << "no glow doubling the border";
        EXPECT_EQ(VertexColor(GradientOver({210, 429, 290, 465})->from), kSys.highlight) << "NIGHT, active";
        EXPECT_EQ(FindText(u"NIGHT")->color, kSys.highlightText);
        EXPECT_EQ(VertexColor(GradientOver({30, 429, 110, 465})->from), kSys.buttonFace) << "DAY";
        EXPECT_EQ(FindText(u"DAY")->color, kSys.windowText);
    }
}

TEST_F(HighContrastTest, SlidersAreOutlinesWithTheirValueInTheHighlightOrGreyWhileOff) {
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "filter on" : "filter off");
        core::State().filter = {enabled, 0.5, 0.5};
        Paint();
        const os::ColorRef value = enabled ? kSys.highlight : kSys.grayText;
        for (const std::int32_t c : {80, 240}) {
            SCOPED_TRACE(c);
            const os::Rect thumb{c - 26, 291 - 99, c + 26, 319 - 99};
            EXPECT_EQ(Find(DrawKind::FillRect, thumb).color, kSys.window) << "the thumb's face, one fill";
            EXPECT_FALSE(Has(DrawKind::FillRect, {thumb.left, thumb.top, thumb.right, thumb.top + 1}))
                << "no brushed-metal rows";
            EXPECT_EQ(Find(DrawKind::RoundRect, thumb).pen.color, kSys.windowText);
            EXPECT_EQ(Find(DrawKind::RoundRect, {c - 7, 102, c + 7, 310}).pen.color, kSys.windowText);
            EXPECT_EQ(Find(DrawKind::RoundRect, {c - 7, 102, c + 7, 310}).brush.color, kSys.window);
            EXPECT_EQ(Find(DrawKind::FillRect, {c - 4, 305 - 99, c + 4, 305}).color, value) << "the value's fill";
            EXPECT_EQ(Find(DrawKind::FillRect, {c - 12, 304 - 99, c + 12, 307 - 99}).color, value) << "the grip";
        }
    }
}

TEST_F(HighContrastTest, TheFaintHintRecedesToGreyTextAndRowsAreButtonFaces) {
    Paint();  // brightness 100 %: the hint is the faint one
    EXPECT_EQ(FindText(u"\u26A0 FOR LOWEST FLICKER, KEEP DISPLAY BRIGHTNESS AT 100%")->color, kSys.grayText);
    core::State().panelPage = core::PanelPage::SettingsPage;
    Paint();
    const fake::DrawCall& row = Find(DrawKind::RoundRect, {24, 132, 296, 174});
    EXPECT_EQ(row.brush.color, kSys.buttonFace);
    EXPECT_EQ(row.pen.color, kSys.windowText);
    EXPECT_EQ(FindText(u"LAUNCH AT STARTUP")->color, kSys.windowText);
    EXPECT_EQ(Find(DrawKind::RoundRect, {24, 462, 296, 516}).brush.color, kSys.buttonFace);
}

// ---- the setting as the running program follows it ----

class HighContrastChangeTest : public apptest::AppTest {
protected:
    void TearDown() override { ExpectNothingLeaked(); }
};

TEST_F(HighContrastChangeTest, ASwitchOrNewColoursAreReadAgainAndRepaintWhileAnUnreadableSettingIsOff) {
    fake::SetHighContrast(true);
    ASSERT_EQ(Run([] {
                  const os::WindowHandle w = core::State().mainWindow;
                  EXPECT_TRUE(ui::theme::HighContrast()) << "read at start-up";
                  EXPECT_EQ(core::State().contrast.highlight, kSys.highlight);

                  fake::SetHighContrast(false);
                  int invalidations = fake::Invalidations(w);
                  app::WindowProc(w, os::WM_SETTINGCHANGE, os::SPI_SETHIGHCONTRAST, 0);
                  EXPECT_FALSE(ui::theme::HighContrast());
                  EXPECT_GT(fake::Invalidations(w), invalidations);

                  fake::SystemColors other = kSys;
                  other.highlight = os::Rgb(200, 0, 200);
                  fake::SetHighContrast(true, other);
                  invalidations = fake::Invalidations(w);
                  app::WindowProc(w, os::WM_SYSCOLORCHANGE, 0, 0);
                  EXPECT_TRUE(ui::theme::HighContrast());
                  EXPECT_EQ(core::State().contrast.highlight, os::Rgb(200, 0, 200));
                  EXPECT_GT(fake::Invalidations(w), invalidations);

                  fake::FailHighContrastQuery();
                  app::WindowProc(w, os::WM_SYSCOLORCHANGE, 0, 0);
                  EXPECT_FALSE(ui::theme::HighContrast()) << "a setting that cannot be read is the fixed palette";
              }),
              0);
}

}  // namespace
