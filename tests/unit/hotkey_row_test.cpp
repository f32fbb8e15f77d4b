// The settings page's HOTKEYS row: what it shows in each state, and its click.
#include <gtest/gtest.h>

#include <string>

#include "app/window_proc.h"
#include "app_test_support.h"
#include "core/app_state.h"
#include "fake_os/fake_hotkeys.h"
#include "paint_test_support.h"
#include "ui/pointer_input.h"

namespace {

using fake::DrawKind;
using painttest::kLeftMiddle;
using painttest::kRightMiddle;
using painttest::PaintTest;

constexpr os::Rect kRow{24, 332, 296, 374};

class HotkeyRowPaintTest : public PaintTest {
protected:
    void SetUp() override {
        PaintTest::SetUp();
        core::State().panelPage = core::PanelPage::SettingsPage;
    }
};

TEST_F(HotkeyRowPaintTest, OnItNamesToggleBeneathOffItIsOneLineAndARefusalIsShownInTheAttentionColour) {
    const struct {
        const char* name;
        bool enabled;
        bool refused;
        const char16_t* value;
        const char16_t* detail;  // nullptr: no second line
        os::ColorRef detailColor;
    } cases[] = {
        {"on", true, false, u"ON", u"TOGGLE \u00B7 Ctrl+Alt+Shift+F9", os::Rgb(150, 150, 150)},
        {"off", false, false, u"OFF", nullptr, 0},
        {"Open in use", true, true, u"ON", u"Ctrl+Alt+Shift+F10 IN USE BY ANOTHER PROGRAM", os::Rgb(255, 210, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::AppState& s = core::State();
        s.hotkeys.enabled = c.enabled;
        s.hotkeyState = {};
        if (c.refused) {
            core::HotkeyRegistration& open = s.hotkeyState.registrations[core::HotkeyIndex(core::HotkeyAction::Open)];
            open.refused = core::kDefaultHotkeys[core::HotkeyIndex(core::HotkeyAction::Open)];
            open.refusedError = os::ERROR_HOTKEY_ALREADY_REGISTERED;
        }
        Paint();
        const fake::DrawCall& frame = Find(DrawKind::RoundRect, kRow);
        EXPECT_EQ(frame.brush.color, os::Rgb(22, 22, 22));
        EXPECT_EQ(frame.pen.color, os::Rgb(44, 44, 44));
        const bool two = c.detail != nullptr;
        ExpectText(FindText(u"HOTKEYS"), two ? os::Rect{36, 336, 180, 354} : os::Rect{36, 332, 180, 374},
                   os::Rgb(255, 255, 255), s.fontRow, kLeftMiddle);
        const fake::DrawCall& value = Find(DrawKind::Text, two ? os::Rect{180, 336, 284, 354} : os::Rect{180, 332, 284, 374});
        EXPECT_EQ(value.text, c.value);
        if (!two) {
            EXPECT_FALSE(Has(DrawKind::Text, {36, 354, 284, 370}));
            continue;
        }
        const fake::DrawCall& detail = Find(DrawKind::Text, {36, 354, 284, 370});
        EXPECT_EQ(detail.text, c.detail);
        EXPECT_EQ(detail.color, c.detailColor);
        EXPECT_EQ(detail.mode, kLeftMiddle);
    }
}

class HotkeyRowClickTest : public apptest::AppTest {
protected:
    void TearDown() override { ExpectNothingLeaked(); }
};

TEST_F(HotkeyRowClickTest, AClickSwitchesEveryHotkeySavesAtOnceAndRepaints) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  s.panelPage = core::PanelPage::SettingsPage;
                  EXPECT_EQ(ui::HitTest(24, 332), core::PanelElement::HotkeysRow);
                  EXPECT_EQ(ui::HitTest(295, 373), core::PanelElement::HotkeysRow);
                  EXPECT_EQ(ui::HitTest(100, 374), core::PanelElement::None);
                  EXPECT_EQ(ui::HitTest(100, 328), core::PanelElement::None);
                  const int invalidations = fake::Invalidations(s.mainWindow);
                  app::WindowProc(s.mainWindow, os::WM_LBUTTONDOWN, 0, apptest::PackedWords(100, 350));
                  EXPECT_FALSE(s.hotkeys.enabled);
                  EXPECT_TRUE(fake::Hotkeys().empty());
                  EXPECT_NE(fake::ReadFile(apptest::kSettingsPath).find("[Hotkeys]\r\nEnabled=0\r\n"),
                            std::string::npos);
                  EXPECT_GT(fake::Invalidations(s.mainWindow), invalidations);
                  app::WindowProc(s.mainWindow, os::WM_LBUTTONDOWN, 0, apptest::PackedWords(100, 350));
                  EXPECT_TRUE(s.hotkeys.enabled);
                  EXPECT_EQ(fake::Hotkeys().size(), core::kHotkeyActionCount);
                  EXPECT_NE(fake::ReadFile(apptest::kSettingsPath).find("Enabled=1"), std::string::npos);
              }),
              0);
}

}  // namespace
