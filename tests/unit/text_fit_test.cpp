// Every text of both pages, in every state that changes a text, fits its box:
// in Wine's Liberation Sans and in the wider model of Segoe UI, at 96 and 144
// dpi, painted by the real program with its own fonts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/window_proc.h"
#include "app_test_support.h"
#include "core/app_state.h"
#include "fake_os/fake_draw.h"
#include "fake_os/fake_os.h"
#include "os/win_constants.h"

namespace {

using apptest::AppTest;

struct Scene {
    const char* name;
    std::function<void(core::AppState&)> set;
};

std::vector<Scene> Scenes() {
    using core::PanelPage;
    return {
        {"start values", [](core::AppState&) {}},
        {"neutral, amber hint", [](core::AppState& s) { s.filter = {true, 0.0, 0.5}; }},
        {"pure red, dimmest", [](core::AppState& s) { s.filter = {true, 1.0, 0.1}; }},
        {"banner asking", [](core::AppState& s) {
             s.useLegacyGamma = true;
             s.rampRejected = true;
         }},
        {"banner after the fix", [](core::AppState& s) {
             s.useLegacyGamma = true;
             s.rampRejected = true;
             s.gammaRangeExpanded = true;
         }},
        {"PWM-safe: waiting", [](core::AppState& s) { s.pwmSafe.modeOn = true; }},
        {"PWM-safe: verifying", [](core::AppState& s) {
             s.pwmSafe.modeOn = s.pwmSafe.available = s.pwmSafe.verifyPending = true;
         }},
        {"PWM-safe: won't hold", [](core::AppState& s) {
             s.pwmSafe.modeOn = s.pwmSafe.available = s.pwmSafe.retrySlowed = true;
         }},
        {"PWM-safe: built-in panel locked", [](core::AppState& s) {
             s.pwmSafe.modeOn = s.pwmSafe.available = s.pwmSafe.locked = s.pwmSafe.builtInOnly = true;
         }},
        {"PWM-safe off: lock the built-in panel", [](core::AppState& s) {
             s.pwmSafe.available = s.pwmSafe.builtInOnly = true;
             s.pwmSafe.targetCount = 1;
         }},
        {"settings, all off", [](core::AppState& s) { s.panelPage = PanelPage::SettingsPage; }},
        {"settings, all on, copied", [](core::AppState& s) {
             s.panelPage = PanelPage::SettingsPage;
             s.launchAtStartup = s.allowExtremeDim = s.useLegacyGamma = true;
             s.copiedUntil = fake::kDefaultTick + 5000;
         }},
        {"settings, schedule by the sun", [](core::AppState& s) {
             s.panelPage = PanelPage::SettingsPage;
             s.schedule.mode = core::ScheduleMode::Sun;
         }},
        {"settings, schedule by times", [](core::AppState& s) {
             s.panelPage = PanelPage::SettingsPage;
             s.schedule.mode = core::ScheduleMode::Times;
         }},
        {"settings, pause for full screen", [](core::AppState& s) {
             s.panelPage = PanelPage::SettingsPage;
             s.pauseSettings.fullScreen = true;
         }},
        {"paused for an hour", [](core::AppState& s) {
             s.pause.hourActive = true;
             s.pause.hourEndsMinute = 23 * 60 + 58;
         }},
        {"paused for full screen", [](core::AppState& s) { s.pause.watchPause = {core::PauseReason::FullScreen, {}}; }},
        {"paused for a program with a long name", [](core::AppState& s) {
             s.pause.watchPause = {core::PauseReason::Program, u"Adobe Premiere Pro Beta Launcher.exe"};
         }},
        {"settings, a hotkey of many modifiers in use elsewhere", [](core::AppState& s) {
             s.panelPage = PanelPage::SettingsPage;
             core::HotkeyRegistration& r = s.hotkeyState.registrations[0];
             r.refused = {os::MOD_CONTROL | os::MOD_ALT | os::MOD_SHIFT | os::MOD_WIN, 0x2E};
             r.refusedError = os::ERROR_HOTKEY_ALREADY_REGISTERED;
         }},
    };
}

// What the scenes change, put back after each.
struct Saved {
    core::FilterState filter;
    bool useLegacyGamma, rampRejected, gammaRangeExpanded, launchAtStartup, allowExtremeDim;
    core::PwmSafeController pwmSafe;
    core::PanelPage page;
    std::uint64_t copiedUntil;
    core::ScheduleSettings schedule;
    core::ScheduleState scheduleState;  // the paint estimates the place for the times
    core::PauseSettings pauseSettings;
    core::PauseState pause;
    core::HotkeyState hotkeyState;
};

Saved Save(const core::AppState& s) {
    return {s.filter,  s.useLegacyGamma, s.rampRejected, s.gammaRangeExpanded, s.launchAtStartup,
            s.allowExtremeDim, s.pwmSafe, s.panelPage, s.copiedUntil, s.schedule,
            s.scheduleState, s.pauseSettings, s.pause, s.hotkeyState};
}

void Restore(core::AppState& s, const Saved& v) {
    s.filter = v.filter;
    s.useLegacyGamma = v.useLegacyGamma;
    s.rampRejected = v.rampRejected;
    s.gammaRangeExpanded = v.gammaRangeExpanded;
    s.launchAtStartup = v.launchAtStartup;
    s.allowExtremeDim = v.allowExtremeDim;
    s.pwmSafe = v.pwmSafe;
    s.panelPage = v.page;
    s.copiedUntil = v.copiedUntil;
    s.schedule = v.schedule;
    s.scheduleState = v.scheduleState;
    s.pauseSettings = v.pauseSettings;
    s.pause = v.pause;
    s.hotkeyState = v.hotkeyState;
}

bool IsSlotFont(const core::AppState& s, os::FontHandle font) {
    for (const os::FontHandle slot : {s.fontTitle, s.fontSliderLabel, s.fontSmall, s.fontMono, s.fontRow,
                                      s.fontPreset, s.fontVeil, s.fontIcons})
        if (font == slot) return true;
    return false;
}

class TextFitTest : public AppTest {};

TEST_F(TextFitTest, NoTextIsCutOffInEitherFaceAtEitherDpi) {
    for (const fake::TextFace face : {fake::TextFace::LiberationSans, fake::TextFace::SegoeUi}) {
        for (const std::uint32_t dpi : {96u, 144u}) {
            SCOPED_TRACE(std::string(face == fake::TextFace::SegoeUi ? "Segoe UI" : "Liberation Sans") + " at " +
                         std::to_string(dpi) + " dpi");
            fake::Reset();
            core::ResetState();
            fake::SetTextFace(face);
            fake::SetWindowDpi(dpi);
            int shrunk = 0;
            ASSERT_EQ(Run([&] {
                          ASSERT_EQ(core::State().dpi, dpi);
                          for (const Scene& scene : Scenes()) {
                              SCOPED_TRACE(scene.name);
                              core::AppState& s = core::State();
                              const Saved before = Save(s);
                              scene.set(s);
                              fake::ForgetDrawingHistory();
                              app::WindowProc(s.mainWindow, os::WM_PAINT, 0, 0);
                              int texts = 0;
                              for (const fake::DrawCall& call : fake::DrawCalls()) {
                                  if (call.kind != fake::DrawKind::Text) continue;
                                  ++texts;
                                  const std::string text = fake::ToUtf8(call.text);
                                  ASSERT_TRUE(call.fontSpec.has_value()) << text;
                                  EXPECT_LE(fake::MeasuredTextWidth(call), call.rect.right - call.rect.left)
                                      << "cut off: " << text << " in " << call.fontSpec->height << " units";
                                  EXPECT_GE(call.fontSpec->height, 8) << text;
                                  if (!IsSlotFont(s, call.font)) ++shrunk;
                              }
                              EXPECT_GT(texts, 5);
                              Restore(s, before);
                          }
                      }),
                      0);
            // The flicker hint (twice) and the COPIED line are the ones too wide for their boxes.
            EXPECT_GE(shrunk, 3);
            ExpectNothingLeaked();
        }
    }
}

}  // namespace
