// What a press of a global hotkey does, through the real window procedure:
// the veil and the steps as the popup's own, the held-key rules, the popup,
// and the indicator that shows the effect for a moment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/hotkey_indicator.h"
#include "app/hotkeys.h"
#include "app/tray_icon.h"
#include "app/window_proc.h"
#include "app_test_support.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "fake_os/fake_colour.h"
#include "fake_os/fake_draw.h"
#include "fake_os/fake_hotkeys.h"
#include "fake_os/fake_os.h"
#include "fake_os/fake_popup.h"
#include "os/win_constants.h"
#include "os/window_placement.h"
#include "ui/keyboard_focus.h"

namespace {

using apptest::AppTest;

constexpr std::uint32_t kCas = core::kCtrlAltShift;
constexpr std::uint32_t kToggle = 0x78, kOpen = 0x79, kWarmer = 0x23, kCooler = 0x24, kDimmer = 0x22, kBrighter = 0x21;

core::AppState& S() { return core::State(); }

// A press of Ctrl+Alt+Shift+key and what it posts, dispatched; the key stays down.
void Press(std::uint32_t key) {
    fake::PressHotkey(kCas, key);
    fake::PumpMessages();
}

// Pressed and let go, and the release seen.
void Tap(std::uint32_t key) {
    Press(key);
    fake::ReleaseKey(key);
    fake::Advance(app::kReleasePollMs);
}

const fake::WindowRecord* Indicator() { return fake::Window(S().indicator.window); }
bool IndicatorVisible() { return Indicator() != nullptr && Indicator()->visible; }

class HotkeyActionsTest : public AppTest {
protected:
    void TearDown() override { ExpectNothingLeaked(); }
};

TEST_F(HotkeyActionsTest, EachStepMovesItsSliderByFivePercentAsTheWheelDoes) {
    const struct {
        std::uint32_t key;
        double warmth, brightness;
    } cases[] = {
        {kWarmer, 0.55, 0.5}, {kCooler, 0.45, 0.5}, {kDimmer, 0.5, 0.45}, {kBrighter, 0.5, 0.55}};
    ASSERT_EQ(Run([&] {
                  for (const auto& c : cases) {
                      SCOPED_TRACE(c.key);
                      S().filter = {true, 0.5, 0.5};
                      const std::size_t effects = fake::ColorEffectCalls().size();
                      const int invalidations = fake::Invalidations(S().mainWindow);
                      Tap(c.key);
                      EXPECT_DOUBLE_EQ(S().filter.warmth, c.warmth);
                      EXPECT_DOUBLE_EQ(S().filter.brightness, c.brightness);
                      EXPECT_EQ(fake::ColorEffectCalls().size(), effects + 1);
                      EXPECT_GT(fake::Invalidations(S().mainWindow), invalidations);
                      EXPECT_EQ(fake::TrayIcon()->tip, app::TrayTooltipText());
                      fake::Advance(app::kStepIntervalMs);
                  }
                  // The wheel's deferred save.
                  EXPECT_TRUE(fake::IsTimerSet(core::TIMER_SAVE));
                  fake::Advance(core::kSaveDelayMs);
                  EXPECT_NE(fake::ReadFile(apptest::kSettingsPath).find("Brightness=550"), std::string::npos);
              }),
              0);
}

TEST_F(HotkeyActionsTest, AtTheEndsAStepStopsAtTheSlidersLimits) {
    ASSERT_EQ(Run([] {
                  S().filter = {true, 0.98, 0.12};
                  Tap(kWarmer);
                  fake::Advance(app::kStepIntervalMs);
                  Tap(kDimmer);
                  EXPECT_DOUBLE_EQ(S().filter.warmth, 1.0);
                  EXPECT_DOUBLE_EQ(S().filter.brightness, 0.1);
                  S().allowExtremeDim = true;
                  fake::Advance(app::kStepIntervalMs);
                  Tap(kDimmer);
                  fake::Advance(app::kStepIntervalMs);
                  Tap(kDimmer);
                  EXPECT_DOUBLE_EQ(S().filter.brightness, 0.0);
              }),
              0);
}

TEST_F(HotkeyActionsTest, AStepWhileTheVeilIsOffSwitchesItOnAtTheNewValueAsTheUsersChoice) {
    // Noon, with the veil due at night: the choice holds until dusk, as a VEIL click's does.
    fake::WriteFile(apptest::kSettingsPath, "[Schedule]\r\nMode=2\r\n");
    ASSERT_EQ(Run([] {
                  S().filter.enabled = false;
                  S().filter.brightness = 0.8;
                  Tap(kDimmer);
                  EXPECT_TRUE(S().filter.enabled);
                  EXPECT_DOUBLE_EQ(S().filter.brightness, 0.75);
                  EXPECT_NEAR(fake::ScreenColorEffect()[0], 0.75, 1e-6);
                  EXPECT_TRUE(S().scheduleState.overrideActive);
                  EXPECT_TRUE(S().scheduleState.overrideOn);
                  EXPECT_TRUE(apptest::Logged(u"Schedule: manual override until dusk"));
              }),
              0);
}

TEST_F(HotkeyActionsTest, AHeldStepKeyAppliesAtMostOneStepPerFiftyMilliseconds) {
    ASSERT_EQ(Run([] {
                  S().filter = {true, 0.5, 0.2};
                  const std::size_t effects = fake::ColorEffectCalls().size();
                  // The keyboard repeats every 10 ms for 240 ms: steps at 0, 50, 100, 150 and 200 ms.
                  for (int t = 0; t < 250; t += 10) {
                      Press(kBrighter);
                      fake::Advance(10);
                  }
                  EXPECT_NEAR(S().filter.brightness, 0.45, 1e-9);
                  EXPECT_EQ(fake::ColorEffectCalls().size(), effects + 5);
                  // Another step key has its own pace.
                  Press(kWarmer);
                  EXPECT_DOUBLE_EQ(S().filter.warmth, 0.55);
              }),
              0);
}

TEST_F(HotkeyActionsTest, ToggleActsOncePerPressEvenWhenTheKeyboardsRepeatsArrive) {
    // As under Wine, whose RegisterHotKey ignores MOD_NOREPEAT.
    fake::IgnoreNoRepeat();
    ASSERT_EQ(Run([] {
                  Press(kToggle);
                  EXPECT_TRUE(S().filter.enabled);
                  for (int i = 0; i < 5; ++i) {
                      fake::Advance(40);
                      Press(kToggle);
                  }
                  EXPECT_TRUE(S().filter.enabled) << "a repeat switched the veil";
                  fake::ReleaseKey(kToggle);
                  fake::Advance(app::kReleasePollMs);
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_HOTKEY_RELEASE)) << "nothing left to watch";
                  Press(kToggle);
                  EXPECT_FALSE(S().filter.enabled);
              }),
              0);
}

TEST_F(HotkeyActionsTest, ToggleIsAVeilClickWithTheSchedulesOverride) {
    fake::WriteFile(apptest::kSettingsPath, "[Schedule]\r\nMode=2\r\n");
    ASSERT_EQ(Run([] {
                  Tap(kToggle);
                  EXPECT_TRUE(S().filter.enabled);
                  EXPECT_TRUE(S().scheduleState.overrideActive);
                  EXPECT_EQ(fake::TrayIcon()->tip.rfind(u"Duskveil - ON (", 0), 0u);
                  Tap(kToggle);
                  EXPECT_FALSE(S().filter.enabled);
                  EXPECT_EQ(fake::TrayIcon()->tip, u"Duskveil - OFF");
              }),
              0);
}

TEST_F(HotkeyActionsTest, OpenShowsThePopupWithTheKeyboardAndHidesItAgain) {
    ASSERT_EQ(Run([] {
                  const os::WindowHandle main = S().mainWindow;
                  const core::FilterState before = S().filter;
                  Tap(kOpen);
                  EXPECT_TRUE(fake::Window(main)->visible);
                  EXPECT_EQ(fake::Foreground(), main);
                  EXPECT_TRUE(S().popupHadFocus);
                  // From the keyboard: the focus on VEIL, its ring drawn at once.
                  EXPECT_EQ(ui::FocusedElement(), core::PanelElement::VeilButton);
                  EXPECT_TRUE(S().focusCuesShown);
                  EXPECT_FALSE(IndicatorVisible());
                  EXPECT_EQ(S().filter.enabled, before.enabled);
                  Tap(kOpen);
                  EXPECT_FALSE(fake::Window(main)->visible);
              }),
              0);
}

TEST_F(HotkeyActionsTest, TheIndicatorShowsNearTheTrayForOneAndAHalfSecondsWithoutTakingTheFocus) {
    ASSERT_EQ(Run([] {
                  const os::WindowHandle front = fake::AddForeignWindow(u"Notepad", u"notes", 99);
                  fake::SetForeground(front);
                  Tap(kToggle);
                  const fake::WindowRecord* w = Indicator();
                  ASSERT_NE(w, nullptr);
                  EXPECT_TRUE(w->visible);
                  for (const std::uint32_t style : {os::WS_EX_LAYERED, os::WS_EX_TRANSPARENT, os::WS_EX_TOPMOST,
                                                    os::WS_EX_TOOLWINDOW, os::WS_EX_NOACTIVATE})
                      EXPECT_NE(w->exStyle & style, 0u) << std::hex << style;
                  EXPECT_NE(w->className, u"Duskveil2Class");
                  // The work area's bottom-right corner (1920 x 1040), 10 units in: 200 x 44 at 96 dpi.
                  EXPECT_EQ(w->x, 1920 - 200 - 10);
                  EXPECT_EQ(w->y, 1040 - 44 - 10);
                  EXPECT_EQ(w->width, 200);
                  EXPECT_EQ(w->height, 44);
                  EXPECT_TRUE(fake::IsTopmost(S().indicator.window));
                  ASSERT_FALSE(fake::LayeredWindowCalls().empty());
                  EXPECT_EQ(fake::LayeredWindowCalls().back().flags, os::LWA_ALPHA);
                  for (const fake::SetWindowPosCall& c : fake::SetWindowPosCalls()) {
                      if (c.window == S().indicator.window) {
                          EXPECT_NE(c.flags & os::SWP_NOACTIVATE, 0u);
                      }
                  }
                  for (const os::WindowHandle asked : fake::ForegroundRequests())
                      EXPECT_NE(asked, S().indicator.window);
                  EXPECT_EQ(fake::Foreground(), front);
                  EXPECT_EQ(app::WindowProc(S().indicator.window, os::WM_MOUSEACTIVATE, 0, 0), os::MA_NOACTIVATE);

                  fake::Advance(app::kIndicatorShowMs - app::kReleasePollMs - 1);
                  EXPECT_TRUE(IndicatorVisible());
                  // A step while it shows restarts its time, in place.
                  Tap(kBrighter);
                  const std::size_t moves = fake::SetWindowPosCalls().size();
                  fake::Advance(app::kIndicatorShowMs - app::kReleasePollMs - 1);
                  EXPECT_TRUE(IndicatorVisible());
                  fake::Advance(1);
                  EXPECT_FALSE(IndicatorVisible());
                  EXPECT_EQ(fake::SetWindowPosCalls().size(), moves);
              }),
              0);
    EXPECT_TRUE(fake::OurWindows().empty()) << "the indicator outlived Quit";
}

TEST_F(HotkeyActionsTest, TheIndicatorIsScaledForThePrimaryDisplayAndSitsAtTheTaskbarsEnd) {
    fake::MonitorRecord* primary = fake::FindMonitor(fake::Monitors().front().handle);
    primary->dpi = 144;
    // The taskbar at the top: the notification area is at the top-right.
    primary->work = {0, 60, 1920, 1080};
    ASSERT_EQ(Run([] {
                  Tap(kToggle);
                  const fake::WindowRecord* w = Indicator();
                  ASSERT_NE(w, nullptr);
                  EXPECT_EQ(w->width, 300);
                  EXPECT_EQ(w->height, 66);
                  EXPECT_EQ(w->x, 1920 - 300 - 15);
                  EXPECT_EQ(w->y, 60 + 15);
              }),
              0);
}

TEST_F(HotkeyActionsTest, WithoutAWorkAreaToPlaceItByTheIndicatorStaysOnTheScreen) {
    fake::FindMonitor(fake::Monitors().front().handle)->infoFails = true;
    fake::FailWorkAreaQuery();
    ASSERT_EQ(Run([] {
                  Tap(kToggle);
                  const fake::WindowRecord* w = Indicator();
                  ASSERT_NE(w, nullptr);
                  EXPECT_TRUE(w->visible);
                  EXPECT_EQ(w->x, 10);
                  EXPECT_EQ(w->y, 10);
              }),
              0);
}

TEST_F(HotkeyActionsTest, TheIndicatorIsNeverShownWhileThePopupIsOpen) {
    ASSERT_EQ(Run([] {
                  const os::WindowHandle main = S().mainWindow;
                  Tap(kToggle);
                  ASSERT_TRUE(IndicatorVisible());
                  // The popup opens over it: it goes.
                  app::WindowProc(main, core::WM_APP_SHOW_POPUP, 0, 0);
                  EXPECT_FALSE(IndicatorVisible());
                  // The hotkeys still act; the popup shows what they did.
                  Tap(kToggle);
                  EXPECT_FALSE(S().filter.enabled);
                  Tap(kDimmer);
                  EXPECT_TRUE(S().filter.enabled);
                  EXPECT_FALSE(IndicatorVisible());
              }),
              0);
}

TEST_F(HotkeyActionsTest, TheIndicatorPaintsTheFilterInThePopupsStyleAndReleasesWhatItMade) {
    ASSERT_EQ(Run([] {
                  S().filter = {false, 0.5, 0.65};
                  Tap(kDimmer);
                  const os::WindowHandle indicator = S().indicator.window;
                  ASSERT_TRUE(indicator);
                  const std::size_t held = fake::OpenHandleCount();
                  fake::ForgetDrawingHistory();
                  EXPECT_EQ(app::WindowProc(indicator, os::WM_PAINT, 0, 0), 0);
                  std::vector<std::u16string> texts;
                  for (const fake::DrawCall& c : fake::DrawCalls())
                      if (c.kind == fake::DrawKind::Text) texts.push_back(c.text);
                  EXPECT_EQ(texts, (std::vector<std::u16string>{u"VEIL ON", u"3,250K", u"60%"}));
                  bool redPill = false;
                  for (const fake::DrawCall& c : fake::DrawCalls())
                      redPill = redPill || (c.kind == fake::DrawKind::RoundRect && c.brush.color == os::Rgb(204, 0, 0));
                  EXPECT_TRUE(redPill);
                  EXPECT_EQ(fake::OpenHandleCount(), held) << fake::DescribeHandleErrors();
                  EXPECT_TRUE(fake::InvalidHandleUses().empty()) << fake::DescribeHandleErrors();
              }),
              0);
}

}  // namespace

namespace {

// The widest readouts and both states, in Wine's face and in the wider model
// of Segoe UI, on a primary display of 96 and 144 dpi.
TEST_F(HotkeyActionsTest, TheIndicatorsTextsFitTheirBoxesInEitherFaceAtEitherDpi) {
    for (const fake::TextFace face : {fake::TextFace::LiberationSans, fake::TextFace::SegoeUi}) {
        for (const std::uint32_t dpi : {96u, 144u}) {
            SCOPED_TRACE(std::to_string(dpi) + (face == fake::TextFace::SegoeUi ? " dpi, Segoe UI" : " dpi, Liberation"));
            fake::Reset();
            core::ResetState();
            fake::SetTextFace(face);
            fake::FindMonitor(fake::Monitors().front().handle)->dpi = dpi;
            ASSERT_EQ(Run([] {
                          for (const bool on : {true, false}) {
                              S().filter = {!on, 0.0, 1.0};
                              Tap(kToggle);
                              fake::ForgetDrawingHistory();
                              app::WindowProc(S().indicator.window, os::WM_PAINT, 0, 0);
                              int texts = 0;
                              for (const fake::DrawCall& c : fake::DrawCalls()) {
                                  if (c.kind != fake::DrawKind::Text) continue;
                                  ++texts;
                                  ASSERT_TRUE(c.fontSpec.has_value());
                                  EXPECT_LE(fake::MeasuredTextWidth(c), c.rect.right - c.rect.left)
                                      << fake::ToUtf8(c.text);
                                  EXPECT_GE(c.fontSpec->height, 8);
                              }
                              EXPECT_EQ(texts, 3);
                          }
                      }),
                      0);
            ExpectNothingLeaked();
        }
    }
}

}  // namespace
