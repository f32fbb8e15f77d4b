// Clicks and slider drags through the real window procedure on the simulated machine.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/window_proc.h"
#include "app_test_support.h"
#include "color/warmth_model.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "fake_os/fake_colour.h"
#include "fake_os/fake_diagnostics.h"
#include "fake_os/fake_os.h"
#include "fake_os/fake_popup.h"
#include "os/system.h"
#include "os/win_constants.h"
#include "persist/autostart.h"
#include "ui/pointer_input.h"

namespace {

using apptest::AppTest;
using core::PanelElement;

os::WindowHandle Main() { return core::State().mainWindow; }

std::intptr_t Pointer(std::int32_t x, std::int32_t y) { return apptest::PackedWords(x, y); }

void Send(std::uint32_t message, std::intptr_t lParam = 0) { app::WindowProc(Main(), message, 0, lParam); }
void Press(std::int32_t x, std::int32_t y) { Send(os::WM_LBUTTONDOWN, Pointer(x, y)); }
void Move(std::int32_t x, std::int32_t y) { Send(os::WM_MOUSEMOVE, Pointer(x, y)); }
void Release(std::int32_t x, std::int32_t y) { Send(os::WM_LBUTTONUP, Pointer(x, y)); }
void Click(std::int32_t x, std::int32_t y) {
    Press(x, y);
    Release(x, y);
}

std::string Ini() { return fake::ReadFile(apptest::kSettingsPath); }
bool IniHas(const std::string& line) { return Ini().find(line + "\r\n") != std::string::npos; }

// The red, green and blue factors on the screen's colour matrix.
std::array<float, 3> ScreenFactors() {
    const os::ColorMatrix m = fake::ScreenColorEffect();
    return {m[0], m[6], m[12]};
}

void ExpectFactors(double r, double g, double b) {
    const auto f = ScreenFactors();
    EXPECT_NEAR(f[0], r, 1e-6);
    EXPECT_NEAR(f[1], g, 1e-6);
    EXPECT_NEAR(f[2], b, 1e-6);
}

void ExpectFactorsFor(double warmth, double brightness) {
    const color::Rgb3 gains = color::WarmthToGains(warmth);
    ExpectFactors(gains.r * brightness, gains.g * brightness, gains.b * brightness);
}

class PointerTest : public AppTest {};

struct HitCase {
    std::int32_t x;
    std::int32_t y;
    PanelElement expected;
};

void ExpectHits(const std::vector<HitCase>& cases) {
    for (const HitCase& c : cases) {
        EXPECT_EQ(ui::HitTest(c.x, c.y), c.expected) << "(" << c.x << ", " << c.y << ")";
    }
}

TEST_F(PointerTest, HitTestFindsEachElementOfTheMainPageAndNothingBetweenThem) {
    core::ResetState();
    ExpectHits({
        {54, 107, PanelElement::WarmthSlider},   {105, 304, PanelElement::WarmthSlider},
        {106, 200, PanelElement::None},          {53, 200, PanelElement::None},
        {80, 305, PanelElement::None},           {214, 107, PanelElement::BrightnessSlider},
        {265, 304, PanelElement::BrightnessSlider}, {160, 200, PanelElement::None},
        {30, 429, PanelElement::PresetDay},      {109, 464, PanelElement::PresetDay},
        {115, 440, PanelElement::None},          {120, 429, PanelElement::PresetEvening},
        {289, 464, PanelElement::PresetNight},   {24, 479, PanelElement::VeilButton},
        {295, 526, PanelElement::VeilButton},    {160, 470, PanelElement::None},
        {280, 17, PanelElement::SettingsButton}, {304, 41, PanelElement::None},
        {100, 400, PanelElement::None},  // no PWM-safe row without a controllable display
        {260, 30, PanelElement::None},   {-5, -5, PanelElement::None},
        {400, 700, PanelElement::None},
    });
    core::State().pwmSafe.available = true;
    ExpectHits({{24, 384, PanelElement::PwmSafeRow}, {295, 417, PanelElement::PwmSafeRow}, {23, 400, PanelElement::None}});
    core::State().pwmSafe.available = false;
    core::State().pwmSafe.modeOn = true;
    ExpectHits({{100, 400, PanelElement::PwmSafeRow}});
}

TEST_F(PointerTest, WhileTheBannerShowsTheStripAbove410IsTheBannerAndBelowItNothing) {
    core::ResetState();
    core::AppState& s = core::State();
    s.pwmSafe.modeOn = true;
    s.useLegacyGamma = true;
    s.rampRejected = true;
    ExpectHits({
        {22, 380, PanelElement::GammaFixBanner},
        {297, 409, PanelElement::GammaFixBanner},
        {100, 410, PanelElement::None},
        {100, 417, PanelElement::None},
        {100, 429, PanelElement::PresetDay},
    });
}

TEST_F(PointerTest, HitTestOnTheSettingsPageSeesOnlyItsOwnElements) {
    core::ResetState();
    core::State().panelPage = core::PanelPage::SettingsPage;
    core::State().pwmSafe.available = true;
    ExpectHits({
        {252, 18, PanelElement::CloseButton},      {299, 41, PanelElement::CloseButton},
        {280, 17, PanelElement::None},             {24, 132, PanelElement::LaunchAtStartupRow},
        {295, 173, PanelElement::LaunchAtStartupRow}, {100, 178, PanelElement::None},
        {24, 182, PanelElement::ExtremeDimRow},    {24, 232, PanelElement::LegacyModeRow},
        {100, 278, PanelElement::None},            {24, 282, PanelElement::AutoAtNightRow},
        {295, 323, PanelElement::AutoAtNightRow},  {100, 324, PanelElement::None},
        {100, 300, PanelElement::AutoAtNightRow},  {24, 462, PanelElement::CopyFeedbackButton},
        {295, 515, PanelElement::CopyFeedbackButton}, {80, 120, PanelElement::None},
        {100, 378, PanelElement::None},            {24, 382, PanelElement::PauseFullScreenRow},
        {295, 423, PanelElement::PauseFullScreenRow}, {100, 424, PanelElement::None},
        {100, 500, PanelElement::CopyFeedbackButton},
    });
}

// The thumb is drawn 28 units tall around its centre, so at either end of the
// travel half of it lies outside the track's hit area; all of it grabs.
TEST_F(PointerTest, EveryPixelOfTheDrawnThumbGrabsItAtTheEndsOfItsTravel) {
    core::ResetState();
    core::AppState& s = core::State();
    s.filter.brightness = 1.0;  // thumb (214, 93, 266, 121)
    s.filter.warmth = 0.0;      // thumb (54, 291, 106, 319)
    ExpectHits({
        {240, 93, PanelElement::BrightnessSlider},  {214, 100, PanelElement::BrightnessSlider},
        {265, 106, PanelElement::BrightnessSlider}, {240, 92, PanelElement::None},
        {213, 100, PanelElement::None},             {266, 100, PanelElement::None},
        {80, 318, PanelElement::WarmthSlider},      {54, 310, PanelElement::WarmthSlider},
        {80, 319, PanelElement::None},              {106, 310, PanelElement::None},
        // The other ends of the two tracks: no thumb there, the track's area alone.
        {80, 106, PanelElement::None},              {240, 305, PanelElement::None},
    });
    // Mid-travel the thumb lies inside the track's area: nothing more is hit.
    s.filter.warmth = 0.5;
    ExpectHits({{80, 106, PanelElement::None}, {80, 305, PanelElement::None}, {80, 200, PanelElement::WarmthSlider}});
    // A value outside 0..1 puts the thumb at the end it is limited to.
    s.filter.brightness = 7.0;
    ExpectHits({{240, 93, PanelElement::BrightnessSlider}});
}

TEST_F(PointerTest, APressOnTheThumbsTopHalfAtFullBrightnessDragsWithoutAJump) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  ASSERT_DOUBLE_EQ(s.filter.brightness, 1.0);
                  Press(240, 95);
                  EXPECT_EQ(s.dragElement, PanelElement::BrightnessSlider);
                  EXPECT_EQ(fake::Capture(), Main());
                  EXPECT_DOUBLE_EQ(s.filter.brightness, 1.0) << "the press moves nothing";
                  Move(240, 95 + 99);
                  EXPECT_DOUBLE_EQ(s.filter.brightness, 0.5);
                  Release(240, 194);
                  EXPECT_EQ(fake::TimerPeriod(core::TIMER_SAVE), 500u);
              }),
              0);
}

TEST_F(PointerTest, AtOneAndAHalfTimesTheDpiDevicePointsAreTestedInUnits) {
    fake::SetWindowDpi(144);
    ASSERT_EQ(Run([] {
                  ASSERT_EQ(core::State().dpi, 144u);
                  Press(150, 300);  // (100, 200) in units: the warmth slider
                  EXPECT_EQ(core::State().dragElement, PanelElement::WarmthSlider);
                  EXPECT_EQ(core::State().dragStartY, 200);
                  // 99 units up at this scale is 148.5 pixels: 149 rounds to 99.
                  Move(150, 300 - 149);
                  EXPECT_DOUBLE_EQ(core::State().filter.warmth, 0.385 + 99 / 198.0);
                  Release(150, 151);
              }),
              0);
}

TEST_F(PointerTest, WarmthFollowsThePointersTravelAndPinsAtTheEnds) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  ASSERT_DOUBLE_EQ(s.filter.warmth, 0.385);
                  Press(80, 200);
                  EXPECT_EQ(s.dragElement, PanelElement::WarmthSlider);
                  EXPECT_EQ(fake::Capture(), Main());
                  EXPECT_DOUBLE_EQ(s.filter.warmth, 0.385) << "a press alone moves nothing";
                  const int invalidations = fake::Invalidations(Main());
                  Move(80, 101);
                  EXPECT_DOUBLE_EQ(s.filter.warmth, 0.885);
                  EXPECT_EQ(fake::Invalidations(Main()), invalidations + 1);
                  EXPECT_EQ(fake::TrayCalls().back().message, os::NIM_MODIFY);
                  // Far above the window (captured, negative y), and far to the side.
                  Move(-4000, -3000);
                  EXPECT_DOUBLE_EQ(s.filter.warmth, 1.0);
                  // Back down: the value moves only below the point where it reached 1.
                  Move(80, 78);
                  EXPECT_DOUBLE_EQ(s.filter.warmth, 1.0);
                  Move(80, 80);
                  EXPECT_DOUBLE_EQ(s.filter.warmth, 120 / 198.0 + 0.385);
                  Move(80, 32000);
                  EXPECT_DOUBLE_EQ(s.filter.warmth, 0.0);
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_SAVE)) << "nothing is written during the drag";
                  Move(80, 200);
                  Release(80, 200);
                  EXPECT_EQ(s.dragElement, PanelElement::None);
                  EXPECT_EQ(fake::Capture(), os::WindowHandle{});
                  EXPECT_EQ(fake::TimerPeriod(core::TIMER_SAVE), 500u);
                  fake::Advance(500);
                  EXPECT_TRUE(IniHas("Intensity=385"));
              }),
              0);
}

struct FloorCase {
    bool extremeDim;
    double floor;
};

TEST_F(PointerTest, BrightnessDragStopsAtTheFloorOrAtBlackWithExtremeDim) {
    for (const FloorCase c : {FloorCase{false, 0.1}, FloorCase{true, 0.0}}) {
        SCOPED_TRACE(c.extremeDim);
        fake::Reset();
        core::ResetState();
        ASSERT_EQ(Run([&] {
                      core::State().allowExtremeDim = c.extremeDim;
                      Press(240, 150);
                      EXPECT_EQ(core::State().dragElement, PanelElement::BrightnessSlider);
                      Move(240, 150 + 99);
                      EXPECT_DOUBLE_EQ(core::State().filter.brightness, 0.5);
                      Move(240, 30000);
                      EXPECT_DOUBLE_EQ(core::State().filter.brightness, c.floor);
                      Move(240, -30000);
                      EXPECT_DOUBLE_EQ(core::State().filter.brightness, 1.0);
                      Release(240, 0);
                  }),
                  0);
    }
}

TEST_F(PointerTest, PressAndReleaseWithoutMovingChangesNothingButRestartsTheSave) {
    ASSERT_EQ(Run([] {
                  const int invalidations = fake::Invalidations(Main());
                  Click(80, 200);
                  EXPECT_DOUBLE_EQ(core::State().filter.warmth, 0.385);
                  EXPECT_EQ(fake::Invalidations(Main()), invalidations);
                  EXPECT_EQ(fake::TimerPeriod(core::TIMER_SAVE), 500u);
                  // Moves and releases without a drag do nothing at all.
                  fake::Advance(500);
                  Move(80, 100);
                  Release(80, 100);
                  EXPECT_DOUBLE_EQ(core::State().filter.warmth, 0.385);
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_SAVE));
                  EXPECT_EQ(fake::ReleaseCaptureCalls(), 1);
              }),
              0);
}

// A drag that ends because another window took the mouse keeps its value and
// saves it like a release does.
TEST_F(PointerTest, LosingTheCaptureMidDragSavesTheDraggedValue) {
    ASSERT_EQ(Run([] {
                  Press(80, 200);
                  Move(80, 101);
                  fake::StealCapture();
                  EXPECT_EQ(core::State().dragElement, PanelElement::None);
                  EXPECT_DOUBLE_EQ(core::State().filter.warmth, 0.885);
                  EXPECT_EQ(fake::TimerPeriod(core::TIMER_SAVE), 500u);
                  fake::Advance(500);
                  EXPECT_TRUE(IniHas("Intensity=885"));
                  // Later moves no longer drag, and a capture change outside a drag saves nothing.
                  Move(80, 0);
                  EXPECT_DOUBLE_EQ(core::State().filter.warmth, 0.885);
                  Send(os::WM_CAPTURECHANGED);
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_SAVE));
              }),
              0);
}

TEST_F(PointerTest, VeilTogglesOnEachPressAndSavesLater) {
    ASSERT_EQ(Run([] {
                  Press(160, 500);
                  EXPECT_TRUE(core::State().filter.enabled);
                  EXPECT_EQ(fake::TrayIcon()->tip, u"Duskveil - ON (3998K, 100%)");
                  Release(160, 500);
                  // A double click arrives as two presses: off and on again.
                  Press(160, 500);
                  EXPECT_EQ(fake::TrayIcon()->tip, u"Duskveil - OFF");
                  Press(160, 500);
                  EXPECT_TRUE(core::State().filter.enabled);
                  EXPECT_EQ(fake::TimerPeriod(core::TIMER_SAVE), 500u);
                  EXPECT_FALSE(fake::FileExists(apptest::kSettingsPath));
                  fake::Advance(500);
                  EXPECT_TRUE(fake::FileExists(apptest::kSettingsPath));
              }),
              0);
}

TEST_F(PointerTest, PresetsSetBothValuesAndSwitchTheFilterOn) {
    struct PresetCase {
        std::int32_t x;
        double warmth;
        double brightness;
        const char* intensity;
        const char16_t* tip;
    };
    const PresetCase cases[] = {
        {250, 1.0, 0.7, "Intensity=1000", u"Duskveil - ON (0K, 70%)"},
        {160, 0.5846153846153845, 0.85, "Intensity=584", u"Duskveil - ON (2700K, 85%)"},
        {70, 0.3846153846153846, 1.0, "Intensity=384", u"Duskveil - ON (4000K, 100%)"},
    };
    ASSERT_EQ(Run([&] {
                  for (const PresetCase& c : cases) {
                      SCOPED_TRACE(c.intensity);
                      core::State().filter.enabled = false;
                      Click(c.x, 447);
                      EXPECT_TRUE(core::State().filter.enabled);
                      EXPECT_DOUBLE_EQ(core::State().filter.warmth, c.warmth);
                      EXPECT_DOUBLE_EQ(core::State().filter.brightness, c.brightness);
                      EXPECT_EQ(fake::TrayIcon()->tip, c.tip);
                      fake::Advance(500);
                      EXPECT_TRUE(IniHas(c.intensity));
                  }
              }),
              0);
}

TEST_F(PointerTest, GearAndCloseSwitchPagesAndClicksBetweenElementsDoNothing) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  int invalidations = fake::Invalidations(Main());
                  for (const auto& [x, y] : {std::pair{115, 440}, std::pair{160, 200}, std::pair{100, 400},
                                             std::pair{10, 10}, std::pair{319, 539}}) {
                      Click(x, y);
                  }
                  EXPECT_EQ(fake::Invalidations(Main()), invalidations);
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_SAVE));
                  Click(290, 30);
                  EXPECT_EQ(s.panelPage, core::PanelPage::SettingsPage);
                  EXPECT_EQ(fake::Invalidations(Main()), invalidations + 1);
                  // The slider's place does nothing on the settings page.
                  Click(80, 120);
                  EXPECT_EQ(s.dragElement, PanelElement::None);
                  invalidations = fake::Invalidations(Main());
                  Click(270, 30);
                  EXPECT_EQ(s.panelPage, core::PanelPage::MainPage);
                  EXPECT_EQ(fake::Invalidations(Main()), invalidations + 1);
                  EXPECT_FALSE(fake::FileExists(apptest::kSettingsPath)) << "page switches save nothing";
              }),
              0);
}

TEST_F(PointerTest, LaunchAtStartupRowWritesTheRunEntryAndSavesAtOnce) {
    ASSERT_EQ(Run([] {
                  core::State().panelPage = core::PanelPage::SettingsPage;
                  Click(160, 150);
                  EXPECT_TRUE(core::State().launchAtStartup);
                  EXPECT_TRUE(fake::RegString(os::RegRoot::CurrentUser, persist::kRunKey, persist::kRunValue));
                  EXPECT_TRUE(IniHas("LaunchAtStart=1"));
                  Click(160, 150);
                  EXPECT_FALSE(core::State().launchAtStartup);
                  EXPECT_FALSE(fake::RegString(os::RegRoot::CurrentUser, persist::kRunKey, persist::kRunValue));
                  EXPECT_TRUE(IniHas("LaunchAtStart=0"));
              }),
              0);
    ExpectNothingLeaked();
}

TEST_F(PointerTest, TurningExtremeDimOffLiftsABrightnessBelowTheFloor) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  s.panelPage = core::PanelPage::SettingsPage;
                  Click(160, 200);
                  EXPECT_TRUE(s.allowExtremeDim);
                  EXPECT_TRUE(IniHas("AllowExtremeDim=1"));
                  s.filter.brightness = 0.05;
                  Click(160, 200);
                  EXPECT_FALSE(s.allowExtremeDim);
                  EXPECT_DOUBLE_EQ(s.filter.brightness, 0.1);
                  EXPECT_TRUE(IniHas("AllowExtremeDim=0"));
                  EXPECT_TRUE(IniHas("Brightness=100"));
              }),
              0);
}

}  // namespace

namespace {

// ---- what the clicks and drags put on the screen ----

TEST_F(PointerTest, EveryDragStepAppliesTheFilterOnOrOff) {
    ASSERT_EQ(Run([] {
                  core::State().filter.enabled = true;
                  Press(240, 200);
                  const std::size_t effects = fake::ColorEffectCalls().size();
                  Move(240, 299);  // brightness 0.5
                  EXPECT_EQ(fake::ColorEffectCalls().size(), effects + 1);
                  ExpectFactorsFor(0.385, 0.5);
                  Move(240, 250);
                  Move(240, 251);
                  EXPECT_EQ(fake::ColorEffectCalls().size(), effects + 3) << "one application per move";
                  Release(240, 251);
                  // With the filter off a drag still goes through the backend, which keeps the identity.
                  core::State().filter.enabled = false;
                  Press(80, 200);
                  Move(80, 150);
                  ExpectFactors(1, 1, 1);
                  EXPECT_EQ(fake::ColorEffectCalls().size(), effects + 4);
                  Release(80, 150);
              }),
              0);
}

TEST_F(PointerTest, VeilAndPresetsPutTheirMatricesOnTheScreen) {
    ASSERT_EQ(Run([] {
                  Click(160, 500);
                  ExpectFactorsFor(0.385, 1.0);
                  Click(160, 500);
                  ExpectFactors(1, 1, 1);
                  Click(250, 447);  // NIGHT: pure red at 70 %
                  ExpectFactors(0.7, 0, 0);
                  Click(70, 447);
                  ExpectFactorsFor(0.3846153846153846, 1.0);
              }),
              0);
}

TEST_F(PointerTest, ExtremeDimRowReappliesOnlyWhileTheFilterIsOn) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  s.panelPage = core::PanelPage::SettingsPage;
                  s.allowExtremeDim = true;
                  s.filter.brightness = 0.05;
                  std::size_t effects = fake::ColorEffectCalls().size();
                  Click(160, 200);
                  EXPECT_EQ(fake::ColorEffectCalls().size(), effects) << "filter off: nothing applied";
                  s.allowExtremeDim = true;
                  s.filter.brightness = 0.0;
                  s.filter.enabled = true;
                  Click(160, 200);
                  EXPECT_DOUBLE_EQ(s.filter.brightness, 0.1);
                  ExpectFactorsFor(0.385, 0.1);
              }),
              0);
}

TEST_F(PointerTest, LegacyModeRowSwitchesTheBackendAndSavesAtOnce) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  s.filter.enabled = true;
                  Click(160, 500);  // off again, through the colour effect
                  Click(160, 500);
                  s.panelPage = core::PanelPage::SettingsPage;
                  const std::size_t ramps = fake::GammaRampSets().size();
                  Click(160, 250);
                  EXPECT_TRUE(s.useLegacyGamma);
                  ExpectFactors(1, 1, 1);
                  EXPECT_GT(fake::GammaRampSets().size(), ramps) << "the filter now goes through the ramp";
                  EXPECT_TRUE(IniHas("UseLegacyGamma=1"));
                  Click(160, 250);
                  EXPECT_FALSE(s.useLegacyGamma);
                  EXPECT_TRUE(s.autoFallbackBlocked);
                  EXPECT_TRUE(IniHas("UseLegacyGamma=0"));
                  ExpectFactorsFor(0.385, 1.0);
              }),
              0);
}

TEST_F(PointerTest, BannerClickOffersTheFixAndANoLaunchesNothing) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  s.useLegacyGamma = true;
                  s.rampRejected = true;
                  fake::QueueMessageBoxAnswer(os::IDNO);
                  const int invalidations = fake::Invalidations(Main());
                  Click(160, 395);
                  ASSERT_FALSE(fake::MessageBoxes().empty());
                  EXPECT_NE(fake::MessageBoxes().back().text.find(u"Fix it now?"), std::u16string::npos);
                  EXPECT_TRUE(fake::ShellExecuteCalls().empty());
                  EXPECT_EQ(fake::Invalidations(Main()), invalidations) << "no repaint from the click itself";
                  fake::QueueMessageBoxAnswer(os::IDYES);
                  Click(160, 395);
                  ASSERT_EQ(fake::ShellExecuteCalls().size(), 1u);
                  EXPECT_EQ(fake::ShellExecuteCalls()[0].verb, u"runas");
                  EXPECT_EQ(fake::ShellExecuteCalls()[0].parameters, u"--expand-gamma-range");
                  // With the banner gone (ramps accepted again) the strip is not clickable.
                  s.rampRejected = false;
                  Click(160, 395);
                  EXPECT_EQ(fake::ShellExecuteCalls().size(), 1u);
              }),
              0);
}

// An external monitor over DDC/CI at the user's 40 %, beside the primary display.
os::MonitorHandle PlugInMonitorAt40() {
    fake::MonitorRecord display;
    display.monitor = {1920, 0, 3840, 1080};
    display.work = display.monitor;
    display.deviceName = u"\\\\.\\DISPLAY2";
    fake::PhysicalMonitorRecord physical;
    physical.current = 40;
    display.physical.push_back(physical);
    return fake::AddMonitor(display);
}

std::uint32_t LevelOf(os::MonitorHandle monitor) { return fake::FindMonitor(monitor)->physical.front().current; }

TEST_F(PointerTest, OpeningThePopupAndClosingTheSettingsPageShowTheDisplaysAsTheyAreNow) {
    ASSERT_EQ(Run([] {
                  const core::PwmSafeController& c = core::State().pwmSafe;
                  ASSERT_FALSE(c.available);
                  const os::MonitorHandle monitor = PlugInMonitorAt40();
                  app::WindowProc(Main(), core::WM_APP_SHOW_POPUP, 0, 0);
                  fake::Advance(0);  // the worker's listing
                  EXPECT_TRUE(c.available);
                  EXPECT_EQ(c.targetCount, 1u);
                  EXPECT_EQ(c.atFullCount, 0u);
                  EXPECT_EQ(ui::HitTest(100, 400), PanelElement::PwmSafeRow);
                  EXPECT_TRUE(fake::FindMonitor(monitor)->physical.front().levelsSet.empty()) << "opening never sets";

                  Click(290, 30);  // gear
                  fake::RemoveMonitor(monitor);
                  Click(270, 30);  // CLOSE
                  fake::Advance(0);
                  EXPECT_FALSE(c.available);
                  EXPECT_EQ(c.targetCount, 0u);
                  EXPECT_EQ(ui::HitTest(100, 400), PanelElement::None);
              }),
              0);
}

TEST_F(PointerTest, PwmSafeRowLocksTheDisplayAndPutsTheUsersBrightnessBack) {
    ASSERT_EQ(Run([] {
                  const core::PwmSafeController& c = core::State().pwmSafe;
                  const os::MonitorHandle monitor = PlugInMonitorAt40();
                  app::WindowProc(Main(), core::WM_APP_SHOW_POPUP, 0, 0);
                  fake::Advance(0);
                  const int invalidations = fake::Invalidations(Main());
                  Click(100, 400);
                  fake::Advance(0);  // the worker's listing and sets
                  EXPECT_TRUE(c.modeOn);
                  EXPECT_TRUE(c.verifyPending);
                  EXPECT_EQ(LevelOf(monitor), 100u);
                  EXPECT_GT(fake::Invalidations(Main()), invalidations);
                  EXPECT_TRUE(apptest::Logged(u"PWM-safe toggled ON by user"));
                  EXPECT_TRUE(IniHas("PWMSafeMode=1"));
                  fake::Advance(750);
                  EXPECT_TRUE(c.locked);

                  Click(100, 400);
                  fake::Advance(0);
                  EXPECT_FALSE(c.modeOn);
                  EXPECT_EQ(LevelOf(monitor), 40u);
                  EXPECT_TRUE(apptest::Logged(u"PWM-safe toggled OFF by user"));
                  EXPECT_TRUE(IniHas("PWMSafeMode=0"));
              }),
              0);
}

TEST_F(PointerTest, CopyButtonPutsTheReportOnTheClipboardAndShowsCopied) {
    ASSERT_EQ(Run([] {
                  core::State().panelPage = core::PanelPage::SettingsPage;
                  Click(160, 489);
                  fake::Advance(0);  // the worker reads the displays' facts
                  const auto text = fake::ClipboardText();
                  ASSERT_TRUE(text.has_value());
                  EXPECT_EQ(text->rfind(u"TO: ", 0), 0u);
                  EXPECT_EQ(core::State().copiedUntil, os::GetTickCount64() + 5000);
                  EXPECT_TRUE(fake::IsTimerSet(core::TIMER_FEEDBACK_EXPIRY));
              }),
              0);
}

}  // namespace
