// The keyboard reaches every control: Tab and Shift+Tab move a focus through
// each page in reading order, Space and Enter act on the focused control, the
// arrows move the focused slider, and the focus ring appears only once the
// keyboard has been used in a showing of the popup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/popup.h"
#include "app/window_proc.h"
#include "app_test_support.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "fake_os/fake_access.h"
#include "fake_os/fake_draw.h"
#include "fake_os/fake_os.h"
#include "os/win_constants.h"
#include "ui/keyboard_focus.h"

namespace {

using apptest::AppTest;
using core::PanelElement;
using E = core::PanelElement;

os::WindowHandle Main() { return core::State().mainWindow; }

std::intptr_t Key(std::uintptr_t vk, bool repeat = false) {
    return app::WindowProc(Main(), os::WM_KEYDOWN, vk, repeat ? (std::intptr_t{1} << 30) | 1 : 1);
}

void Tab(int times = 1) {
    for (int i = 0; i < times; ++i) Key(os::VK_TAB);
}

void ShiftTab() {
    fake::SetKeyDown(os::VK_SHIFT);
    Key(os::VK_TAB);
    fake::SetKeyDown(os::VK_SHIFT, false);
}

// Where Tab goes from the start, once round the page and back to the start.
std::vector<PanelElement> TabRound() {
    std::vector<PanelElement> seen{ui::FocusedElement()};
    for (int i = 0; i < 12; ++i) {
        Tab();
        if (ui::FocusedElement() == seen.front()) break;
        seen.push_back(ui::FocusedElement());
    }
    return seen;
}

class KeyboardAccessTest : public AppTest {
protected:
    void TearDown() override { ExpectNothingLeaked(); }
};

struct OrderCase {
    const char* name;
    void (*set)(core::AppState&);
    std::vector<PanelElement> order;  // from where the focus starts
};

TEST_F(KeyboardAccessTest, TabGoesThroughEachPageInReadingOrderAndWrapsShiftTabBack) {
    const OrderCase cases[] = {
        {"main page, flicker hint", [](core::AppState&) {},
         {E::VeilButton, E::SettingsButton, E::WarmthSlider, E::BrightnessSlider, E::PresetDay, E::PresetEvening,
          E::PresetNight}},
        {"main page, PWM-safe row", [](core::AppState& s) { s.pwmSafe.available = true; },
         {E::VeilButton, E::SettingsButton, E::WarmthSlider, E::BrightnessSlider, E::PwmSafeRow, E::PresetDay,
          E::PresetEvening, E::PresetNight}},
        {"main page, gamma-fix banner", [](core::AppState& s) { s.useLegacyGamma = s.rampRejected = true; },
         {E::VeilButton, E::SettingsButton, E::WarmthSlider, E::BrightnessSlider, E::GammaFixBanner, E::PresetDay,
          E::PresetEvening, E::PresetNight}},
        {"settings page", [](core::AppState& s) { s.panelPage = core::PanelPage::SettingsPage; },
         {E::CloseButton, E::LaunchAtStartupRow, E::ExtremeDimRow, E::LegacyModeRow, E::AutoAtNightRow,
          E::HotkeysRow, E::PauseFullScreenRow, E::CopyFeedbackButton}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Run([&] {
                      app::ShowPopup();
                      c.set(core::State());
                      EXPECT_EQ(TabRound(), c.order);
                      ShiftTab();
                      EXPECT_EQ(ui::FocusedElement(), c.order.back()) << "Shift+Tab from the start wraps to the end";
                      ShiftTab();
                      EXPECT_EQ(ui::FocusedElement(), c.order[c.order.size() - 2]);
                  }),
                  0);
        fake::Reset();
        core::ResetState();
    }
}

TEST_F(KeyboardAccessTest, SpaceAndEnterActOnTheFocusedControlOfEachKind) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  app::ShowPopup();
                  // A push button: DAY, four Tabs round from VEIL (the gear, warmth, brightness, DAY).
                  s.filter.warmth = 1.0;
                  Tab(4);
                  ASSERT_EQ(ui::FocusedElement(), E::PresetDay);
                  Key(os::VK_RETURN);
                  EXPECT_TRUE(s.filter.enabled);
                  EXPECT_NEAR(s.filter.warmth, 0.3846153846153846, 1e-12);
                  // A slider: nothing to press, nothing changes, and the key is taken.
                  ShiftTab();
                  ASSERT_EQ(ui::FocusedElement(), E::BrightnessSlider);
                  const core::FilterState before = s.filter;
                  EXPECT_EQ(Key(os::VK_SPACE), 0);
                  EXPECT_EQ(s.filter.enabled, before.enabled);
                  EXPECT_DOUBLE_EQ(s.filter.brightness, before.brightness);
                  // The gear opens the settings page, where the focus starts on CLOSE.
                  ShiftTab();
                  ShiftTab();
                  ASSERT_EQ(ui::FocusedElement(), E::SettingsButton);
                  Key(os::VK_SPACE);
                  ASSERT_EQ(s.panelPage, core::PanelPage::SettingsPage);
                  EXPECT_EQ(ui::FocusedElement(), E::CloseButton);
                  // A check button: the row switches once per press, not while the key is held.
                  Tab(2);
                  ASSERT_EQ(ui::FocusedElement(), E::ExtremeDimRow);
                  Key(os::VK_SPACE);
                  Key(os::VK_SPACE, true);
                  EXPECT_TRUE(s.allowExtremeDim);
                  EXPECT_NE(fake::ReadFile(apptest::kSettingsPath).find("AllowExtremeDim=1"), std::string::npos);
                  // Back by CLOSE: the main page starts again on VEIL.
                  ShiftTab();
                  ShiftTab();
                  ASSERT_EQ(ui::FocusedElement(), E::CloseButton);
                  Key(os::VK_RETURN);
                  ASSERT_EQ(s.panelPage, core::PanelPage::MainPage);
                  EXPECT_EQ(ui::FocusedElement(), E::VeilButton);
              }),
              0);
}

TEST_F(KeyboardAccessTest, TheArrowsMoveTheFocusedSliderWhereverThePointerIs) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  app::ShowPopup();
                  const fake::WindowRecord* w = fake::Window(Main());
                  fake::SetCursorPos(w->x + 80, w->y + 200);  // over the warmth slider
                  const double warmth = s.filter.warmth;
                  Tab(3);
                  ASSERT_EQ(ui::FocusedElement(), E::BrightnessSlider);
                  Key(os::VK_DOWN);
                  Key(os::VK_NEXT);
                  EXPECT_NEAR(s.filter.brightness, 0.89, 1e-12);
                  EXPECT_DOUBLE_EQ(s.filter.warmth, warmth) << "not the one under the pointer";
                  EXPECT_EQ(fake::TimerPeriod(core::TIMER_SAVE), 500u);
              }),
              0);
}

TEST_F(KeyboardAccessTest, AFocusedControlThatGoesAwayLeavesTheFocusOnVeil) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  app::ShowPopup();
                  s.pwmSafe.available = true;
                  Tab(4);
                  ASSERT_EQ(ui::FocusedElement(), E::PwmSafeRow);
                  s.pwmSafe.available = false;  // the last display went away
                  EXPECT_EQ(ui::FocusedElement(), E::VeilButton);
                  Key(os::VK_SPACE);
                  EXPECT_TRUE(s.filter.enabled) << "Space went to VEIL, not to a row no longer there";
              }),
              0);
}

// The ring's RoundRect: 2 units outside the control, 1 unit, in the text colour.
const fake::DrawCall* Ring(const os::Rect& control) {
    for (const fake::DrawCall& c : fake::DrawCalls())
        if (c.kind == fake::DrawKind::RoundRect && c.rect.left == control.left - 2 && c.rect.top == control.top - 2 &&
            c.rect.right == control.right + 2 && c.rect.bottom == control.bottom + 2)
            return &c;
    return nullptr;
}

void Paint() {
    fake::ForgetDrawingHistory();
    app::WindowProc(Main(), os::WM_PAINT, 0, 0);
}

TEST_F(KeyboardAccessTest, TheFocusRingIsDrawnOnlyOnceTheKeyboardWasUsedInThisShowing) {
    ASSERT_EQ(Run([] {
                  const os::Rect veil{24, 479, 296, 527};
                  app::ShowPopup();
                  Paint();
                  EXPECT_EQ(Ring(veil), nullptr) << "opened with the mouse: no ring";
                  app::WindowProc(Main(), os::WM_LBUTTONDOWN, 0, apptest::PackedWords(160, 503));
                  Paint();
                  EXPECT_EQ(Ring(veil), nullptr) << "a click is no key";

                  const int invalidations = fake::Invalidations(Main());
                  Key(os::VK_UP);  // any key the popup takes
                  EXPECT_GT(fake::Invalidations(Main()), invalidations);
                  Paint();
                  const fake::DrawCall* ring = Ring(veil);
                  ASSERT_NE(ring, nullptr);
                  EXPECT_EQ(ring->pen.width, 1);
                  EXPECT_EQ(ring->pen.color, os::Rgb(255, 255, 255));
                  EXPECT_TRUE(ring->brush.hollow);
                  const auto& calls = fake::DrawCalls();
                  ASSERT_GE(calls.size(), 2u);
                  EXPECT_EQ(&calls[calls.size() - 2], ring) << "drawn over everything, then the frame is copied";

                  Tab(2);  // the warmth slider: around all the thumb can reach
                  Paint();
                  EXPECT_EQ(Ring(veil), nullptr);
                  EXPECT_NE(Ring({54, 93, 106, 319}), nullptr);

                  // The next showing starts afresh.
                  app::HidePopup(Main());
                  fake::Advance(300);
                  app::ShowPopup();
                  EXPECT_EQ(ui::FocusedElement(), E::VeilButton);
                  Paint();
                  EXPECT_EQ(Ring(veil), nullptr);
                  EXPECT_EQ(Ring({54, 93, 106, 319}), nullptr);
              }),
              0);
}

}  // namespace
