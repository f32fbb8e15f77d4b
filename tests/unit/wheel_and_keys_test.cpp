// The wheel and the keys on the popup, through the real window procedure.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/popup.h"
#include "app/window_proc.h"
#include "app_test_support.h"
#include "color/warmth_model.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "fake_os/fake_colour.h"
#include "fake_os/fake_os.h"
#include "fake_os/fake_popup.h"
#include "os/win_constants.h"
#include "os/window.h"

namespace {

using apptest::AppTest;
using core::PanelElement;

using apptest::PackedWords;

os::WindowHandle Main() { return core::State().mainWindow; }

// The popup's top-left corner on the screen, in device pixels.
os::Point Corner() {
    const fake::WindowRecord* w = fake::Window(Main());
    return {w->x, w->y};
}

// A wheel event of `delta` with the pointer at device pixel (x, y) of the popup.
std::intptr_t Wheel(std::int32_t x, std::int32_t y, std::int32_t delta) {
    const os::Point c = Corner();
    return app::WindowProc(Main(), os::WM_MOUSEWHEEL, static_cast<std::uintptr_t>(PackedWords(0, delta)),
                           PackedWords(c.x + x, c.y + y));
}

// A key going down for the first time, or repeating while held.
std::intptr_t Key(std::uintptr_t vk, bool repeat = false) {
    return app::WindowProc(Main(), os::WM_KEYDOWN, vk, repeat ? (std::intptr_t{1} << 30) | 1 : 1);
}

void PointerAt(std::int32_t x, std::int32_t y) {
    const os::Point c = Corner();
    fake::SetCursorPos(c.x + x, c.y + y);
}

std::string Ini() { return fake::ReadFile(apptest::kSettingsPath); }

std::size_t DefaultHandled() { return fake::DefWindowProcCalls().size(); }

class WheelAndKeysTest : public AppTest {
protected:
    void TearDown() override { ExpectNothingLeaked(); }
};

TEST_F(WheelAndKeysTest, TheWheelOverASliderMovesItOnePercentPerNotchAsADragStepDoesAndSavesLater) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  s.filter.enabled = true;
                  const std::size_t effects = fake::ColorEffectCalls().size();
                  const int invalidations = fake::Invalidations(Main());
                  EXPECT_EQ(Wheel(80, 200, os::WHEEL_DELTA), 0);
                  EXPECT_DOUBLE_EQ(s.filter.warmth, 0.385 + 0.01);
                  EXPECT_EQ(fake::ColorEffectCalls().size(), effects + 1) << "applied as a drag step is";
                  const color::Rgb3 g = color::WarmthToGains(s.filter.warmth);
                  EXPECT_NEAR(fake::ScreenColorEffect()[6], g.g, 1e-6);
                  EXPECT_EQ(fake::Invalidations(Main()), invalidations + 1);
                  EXPECT_EQ(fake::TimerPeriod(core::TIMER_SAVE), 500u);
                  // Two notches down on the brightness; then fractions of a notch from a fine wheel.
                  Wheel(240, 150, -2 * os::WHEEL_DELTA);
                  EXPECT_DOUBLE_EQ(s.filter.brightness, 0.98);
                  Wheel(240, 150, 30);
                  Wheel(240, 150, 30);
                  EXPECT_NEAR(s.filter.brightness, 0.985, 1e-12);
                  EXPECT_EQ(s.lastSlider, PanelElement::BrightnessSlider);
                  fake::Advance(500);
                  EXPECT_NE(Ini().find("Intensity=395\r\n"), std::string::npos);
              }),
              0);
}

TEST_F(WheelAndKeysTest, TheWheelStopsAtTheEndsOfEachSlider) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  s.filter.brightness = 1.0;
                  Wheel(240, 150, 5 * os::WHEEL_DELTA);
                  EXPECT_DOUBLE_EQ(s.filter.brightness, 1.0);
                  s.filter.brightness = 0.105;
                  Wheel(240, 150, -os::WHEEL_DELTA);
                  EXPECT_DOUBLE_EQ(s.filter.brightness, 0.1) << "the floor without extreme dim";
                  s.filter.warmth = 0.995;
                  Wheel(80, 150, os::WHEEL_DELTA);
                  EXPECT_DOUBLE_EQ(s.filter.warmth, 1.0);
                  // The thumb's part beyond the travel takes the wheel too (warmth at 1: thumb 93..121).
                  Wheel(80, 95, -os::WHEEL_DELTA);
                  EXPECT_DOUBLE_EQ(s.filter.warmth, 0.99);
              }),
              0);
}

TEST_F(WheelAndKeysTest, TheWheelElsewhereOnAnotherPageOrDuringADragChangesNothing) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  const auto unchanged = [&](const char* what) {
                      EXPECT_DOUBLE_EQ(s.filter.warmth, 0.385) << what;
                      EXPECT_DOUBLE_EQ(s.filter.brightness, 1.0) << what;
                      EXPECT_FALSE(fake::IsTimerSet(core::TIMER_SAVE)) << what;
                  };
                  std::size_t passed = DefaultHandled();
                  Wheel(160, 200, os::WHEEL_DELTA);  // between the sliders
                  Wheel(160, 447, os::WHEEL_DELTA);  // EVENING
                  Wheel(-50, 200, os::WHEEL_DELTA);  // outside the popup, which has the focus
                  EXPECT_EQ(DefaultHandled(), passed + 3);
                  unchanged("not over a slider");
                  s.panelPage = core::PanelPage::SettingsPage;
                  Wheel(80, 200, os::WHEEL_DELTA);
                  unchanged("settings page");
                  s.panelPage = core::PanelPage::MainPage;
                  app::WindowProc(Main(), os::WM_LBUTTONDOWN, 0, PackedWords(240, 200));
                  Wheel(80, 200, os::WHEEL_DELTA);
                  EXPECT_DOUBLE_EQ(s.filter.warmth, 0.385) << "the drag has the slider";
                  app::WindowProc(Main(), os::WM_LBUTTONUP, 0, PackedWords(240, 200));
              }),
              0);
}

TEST_F(WheelAndKeysTest, AtOneAndAHalfTimesTheDpiTheWheelsScreenPointIsTestedInUnits) {
    fake::SetWindowDpi(144);
    ASSERT_EQ(Run([] {
                  // Device (120, 150) is (80, 100) in units: just below the warmth track's top.
                  Wheel(120, 165, os::WHEEL_DELTA);
                  EXPECT_DOUBLE_EQ(core::State().filter.warmth, 0.395);
                  // Device (120, 159) is (80, 106): above the track, the thumb is far below.
                  Wheel(120, 159, os::WHEEL_DELTA);
                  EXPECT_DOUBLE_EQ(core::State().filter.warmth, 0.395);
              }),
              0);
}

TEST_F(WheelAndKeysTest, EscHidesThePopupOnEitherPage) {
    ASSERT_EQ(Run([] {
                  for (const core::PanelPage page : {core::PanelPage::MainPage, core::PanelPage::SettingsPage}) {
                      app::ShowPopup();
                      ASSERT_TRUE(fake::Window(Main())->visible);
                      core::State().panelPage = page;
                      EXPECT_EQ(Key(os::VK_ESCAPE), 0);
                      EXPECT_FALSE(fake::Window(Main())->visible);
                      EXPECT_FALSE(core::State().popupShown);
                      EXPECT_FALSE(fake::IsTimerSet(core::TIMER_FOCUS_WATCH));
                  }
              }),
              0);
}

TEST_F(WheelAndKeysTest, SpaceAndEnterSwitchVeilOncePerPress) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  EXPECT_EQ(Key(os::VK_SPACE), 0);
                  EXPECT_TRUE(s.filter.enabled);
                  EXPECT_EQ(fake::TrayIcon()->tip, u"Duskveil - ON (3998K, 100%)");
                  Key(os::VK_SPACE, true);  // held: no flicker
                  EXPECT_TRUE(s.filter.enabled);
                  Key(os::VK_RETURN);
                  EXPECT_FALSE(s.filter.enabled);
                  const os::ColorMatrix m = fake::ScreenColorEffect();
                  EXPECT_EQ(m[0] + m[6] + m[12], 3.0f) << "the filter came off the screen";
                  EXPECT_EQ(fake::TimerPeriod(core::TIMER_SAVE), 500u);
                  // Not on the settings page, where VEIL is not shown: there Space acts
                  // on the control the focus starts on, CLOSE.
                  s.panelPage = core::PanelPage::SettingsPage;
                  Key(os::VK_SPACE);
                  EXPECT_FALSE(s.filter.enabled);
                  EXPECT_EQ(s.panelPage, core::PanelPage::MainPage);
              }),
              0);
}

TEST_F(WheelAndKeysTest, ArrowsAndPagesMoveTheSliderUnderThePointerElseTheOneUsedLast) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  PointerAt(160, 500);  // over VEIL: no slider under the pointer
                  Key(os::VK_UP);
                  EXPECT_DOUBLE_EQ(s.filter.warmth, 0.395) << "nothing used yet: the first slider";
                  PointerAt(240, 200);
                  Key(os::VK_DOWN);
                  Key(os::VK_DOWN, true);  // held keys repeat
                  EXPECT_DOUBLE_EQ(s.filter.brightness, 0.98);
                  Key(os::VK_NEXT);
                  EXPECT_DOUBLE_EQ(s.filter.brightness, 0.88);
                  PointerAt(160, 500);
                  Key(os::VK_PRIOR);
                  EXPECT_DOUBLE_EQ(s.filter.brightness, 0.98) << "the one used last";
                  EXPECT_DOUBLE_EQ(s.filter.warmth, 0.395);
                  // A drag makes its slider the last used.
                  app::WindowProc(Main(), os::WM_LBUTTONDOWN, 0, PackedWords(80, 200));
                  app::WindowProc(Main(), os::WM_LBUTTONUP, 0, PackedWords(80, 200));
                  Key(os::VK_NEXT);
                  EXPECT_NEAR(s.filter.warmth, 0.295, 1e-12);
                  fake::Advance(500);
                  EXPECT_NE(Ini().find("Brightness=980\r\n"), std::string::npos);
                  // Keys the popup does not take go on to DefWindowProc.
                  const std::size_t passed = DefaultHandled();
                  Key(0x41);
                  Key(0x70);  // F1
                  EXPECT_EQ(DefaultHandled(), passed + 2);
              }),
              0);
}

TEST_F(WheelAndKeysTest, AnActivatedPopupIsGivenTheKeyboardFocusByDefWindowProc) {
    ASSERT_EQ(Run([] {
                  const std::size_t passed = DefaultHandled();
                  app::WindowProc(Main(), os::WM_ACTIVATE, os::WA_ACTIVE, 0);
                  ASSERT_EQ(DefaultHandled(), passed + 1);
                  EXPECT_EQ(fake::DefWindowProcCalls().back().message, os::WM_ACTIVATE);
              }),
              0);
}

}  // namespace
