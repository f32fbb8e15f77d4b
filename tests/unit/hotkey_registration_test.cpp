// The global hotkeys' registrations: at start-up, when the settings change,
// when Windows refuses a combination, and at Quit and log-off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/hotkeys.h"
#include "app/window_proc.h"
#include "app_test_support.h"
#include "core/app_state.h"
#include "diag/hotkey_report.h"
#include "fake_os/fake_hotkeys.h"
#include "fake_os/fake_os.h"
#include "os/win_constants.h"
#include "ui/hotkeys_row.h"

namespace {

using apptest::AppTest;
using core::HotkeyAction;
using core::HotkeyCombination;

constexpr std::uint32_t kCas = core::kCtrlAltShift;
constexpr std::uint32_t kF9 = 0x78;
constexpr std::uint32_t kPageUp = 0x21;
constexpr HotkeyCombination kCtrlAltT{os::MOD_CONTROL | os::MOD_ALT, u'T'};
constexpr HotkeyCombination kCtrlAltY{os::MOD_CONTROL | os::MOD_ALT, u'Y'};
constexpr char16_t kToggleInUse[] = u"Hotkey Ctrl+Alt+Shift+F9 (Toggle) is in use by another program";

std::size_t Index(HotkeyAction a) { return core::HotkeyIndex(a); }

int LogCount(std::u16string_view message) {
    int n = 0;
    for (const std::u16string& m : testsupport::LoggedMessages()) n += m == message ? 1 : 0;
    return n;
}

// The report's line for an action, without its label.
std::u16string ReportValue(HotkeyAction a) { return diag::HotkeySectionLines().at(2 + Index(a)).substr(16); }

// What our windows hold, as (id, modifiers, key) for the main window only.
std::vector<fake::HotkeyRecord> Held() { return fake::Hotkeys(); }

class HotkeyRegistrationTest : public AppTest {
protected:
    void TearDown() override { ExpectNothingLeaked(); }
};

TEST_F(HotkeyRegistrationTest, StartUpRegistersEachActionOnTheMainWindowAndQuitLetsThemGo) {
    ASSERT_EQ(Run([] {
                  const std::vector<fake::HotkeyRecord> held = Held();
                  ASSERT_EQ(held.size(), core::kHotkeyActionCount);
                  for (std::size_t i = 0; i < held.size(); ++i) {
                      SCOPED_TRACE(i);
                      EXPECT_EQ(held[i].window, core::State().mainWindow);
                      EXPECT_EQ(held[i].id, static_cast<int>(i) + 1);
                      // Toggle and Open act once per press; the steps repeat while held.
                      EXPECT_EQ(held[i].modifiers, kCas | (i < 2 ? os::MOD_NOREPEAT : 0u));
                      EXPECT_EQ(held[i].key, core::kDefaultHotkeys[i].key);
                  }
                  EXPECT_EQ(ReportValue(HotkeyAction::Toggle), u"Ctrl+Alt+Shift+F9 - registered");
                  EXPECT_EQ(ui::HotkeysDetailLine().text, u"TOGGLE \u00B7 Ctrl+Alt+Shift+F9");
                  EXPECT_FALSE(ui::HotkeysDetailLine().attention);
              }),
              0);
    EXPECT_TRUE(fake::Hotkeys().empty());
    int unregistered = 0;
    for (const fake::HotkeyCall& c : fake::HotkeyCalls()) unregistered += !c.registering && c.ok ? 1 : 0;
    EXPECT_EQ(unregistered, 6);
}

TEST_F(HotkeyRegistrationTest, ACombinationHeldElsewhereIsLoggedOnceShownAndTheOthersStillWork) {
    fake::HoldHotkeyElsewhere(kCas, kF9);
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  EXPECT_EQ(Held().size(), 5u);
                  EXPECT_EQ(LogCount(kToggleInUse), 1);
                  const ui::HotkeysRowDetail row = ui::HotkeysDetailLine();
                  EXPECT_EQ(row.text, u"Ctrl+Alt+Shift+F9 IN USE BY ANOTHER PROGRAM");
                  EXPECT_TRUE(row.attention);
                  EXPECT_EQ(ReportValue(HotkeyAction::Toggle), u"Ctrl+Alt+Shift+F9 - IN USE BY ANOTHER PROGRAM");
                  EXPECT_EQ(ReportValue(HotkeyAction::Brighter), u"Ctrl+Alt+Shift+PageUp - registered");

                  s.filter = {true, 0.0, 0.5};
                  ASSERT_EQ(fake::PressHotkey(kCas, kPageUp), 1);
                  fake::PumpMessages();
                  EXPECT_DOUBLE_EQ(s.filter.brightness, 0.55);

                  // Switching them all off and on tries again, without a second line.
                  ui::SwitchHotkeys();
                  EXPECT_TRUE(Held().empty());
                  EXPECT_FALSE(ui::HotkeysDetailLine().attention);
                  ui::SwitchHotkeys();
                  EXPECT_EQ(Held().size(), 5u);
                  EXPECT_EQ(LogCount(kToggleInUse), 1);
                  // Once the other program lets go, the next try gets it.
                  fake::ReleaseHotkeyElsewhere(kCas, kF9);
                  ui::SwitchHotkeys();
                  ui::SwitchHotkeys();
                  EXPECT_EQ(Held().size(), 6u);
                  EXPECT_EQ(ui::HotkeysDetailLine().text, u"TOGGLE \u00B7 Ctrl+Alt+Shift+F9");
              }),
              0);
}

TEST_F(HotkeyRegistrationTest, AChangeUnregistersFirstAndARefusedOneKeepsTheOldCombination) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  const auto toggleCalls = [](std::size_t from) {
                      std::vector<fake::HotkeyCall> calls;
                      for (std::size_t i = from; i < fake::HotkeyCalls().size(); ++i)
                          if (fake::HotkeyCalls()[i].hotkey.id == 1) calls.push_back(fake::HotkeyCalls()[i]);
                      return calls;
                  };
                  const auto toggleHeld = [] {
                      std::vector<std::uint32_t> keys;
                      for (const fake::HotkeyRecord& r : Held())
                          if (r.id == 1) keys.push_back(r.key);
                      return keys;
                  };
                  std::size_t mark = fake::HotkeyCalls().size();
                  s.hotkeys.combinations[Index(HotkeyAction::Toggle)] = kCtrlAltT;
                  app::ApplyHotkeys();
                  std::vector<fake::HotkeyCall> calls = toggleCalls(mark);
                  ASSERT_EQ(calls.size(), 2u);
                  EXPECT_FALSE(calls[0].registering);
                  EXPECT_TRUE(calls[0].ok);
                  EXPECT_TRUE(calls[1].registering);
                  EXPECT_EQ(calls[1].hotkey.modifiers, kCtrlAltT.modifiers | os::MOD_NOREPEAT);
                  EXPECT_EQ(toggleHeld(), std::vector<std::uint32_t>{u'T'});
                  // Nothing else was touched.
                  EXPECT_EQ(fake::HotkeyCalls().size(), mark + 2);

                  fake::HoldHotkeyElsewhere(kCtrlAltY.modifiers, kCtrlAltY.key);
                  mark = fake::HotkeyCalls().size();
                  s.hotkeys.combinations[Index(HotkeyAction::Toggle)] = kCtrlAltY;
                  app::ApplyHotkeys();
                  calls = toggleCalls(mark);
                  ASSERT_EQ(calls.size(), 3u);
                  EXPECT_FALSE(calls[0].registering);
                  EXPECT_FALSE(calls[1].ok);
                  EXPECT_EQ(calls[1].error, os::ERROR_HOTKEY_ALREADY_REGISTERED);
                  EXPECT_TRUE(calls[2].ok);
                  EXPECT_EQ(toggleHeld(), std::vector<std::uint32_t>{u'T'});
                  EXPECT_EQ(LogCount(u"Hotkey Ctrl+Alt+Y (Toggle) is in use by another program"), 1);
                  EXPECT_EQ(ReportValue(HotkeyAction::Toggle),
                            u"Ctrl+Alt+Y - IN USE BY ANOTHER PROGRAM; Ctrl+Alt+T still registered");

                  // An action switched off lets its combination go.
                  s.hotkeys.combinations[Index(HotkeyAction::Toggle)] = {};
                  app::ApplyHotkeys();
                  EXPECT_TRUE(toggleHeld().empty());
                  EXPECT_EQ(ReportValue(HotkeyAction::Toggle), u"none");
                  EXPECT_EQ(ui::HotkeysDetailLine().text, u"TOGGLE NOT SET");
              }),
              0);
    EXPECT_TRUE(fake::Hotkeys().empty());
}

TEST_F(HotkeyRegistrationTest, SwitchedOffInTheSettingsNoneIsRegisteredUntilTheRowSwitchesThemOn) {
    fake::WriteFile(apptest::kSettingsPath, "[Hotkeys]\r\nEnabled=0\r\n");
    ASSERT_EQ(Run([] {
                  EXPECT_TRUE(Held().empty());
                  EXPECT_EQ(diag::HotkeySectionLines().at(1), u"Enabled:        OFF");
                  EXPECT_EQ(ReportValue(HotkeyAction::Open), u"Ctrl+Alt+Shift+F10 - not registered (hotkeys off)");
                  ui::SwitchHotkeys();
                  EXPECT_EQ(Held().size(), 6u);
                  // A settings row saves at once.
                  EXPECT_NE(fake::ReadFile(apptest::kSettingsPath).find("Enabled=1"), std::string::npos);
              }),
              0);
}

TEST_F(HotkeyRegistrationTest, LogOffLetsEveryHotkeyGoAndTheWindowStays) {
    ASSERT_EQ(Run([] {
                  const os::WindowHandle main = core::State().mainWindow;
                  ASSERT_EQ(Held().size(), 6u);
                  fake::SendFromAnotherProcess(main, os::WM_ENDSESSION, 1, 0);
                  EXPECT_TRUE(Held().empty());
                  EXPECT_NE(fake::Window(main), nullptr);
                  // A press queued before the log-off does nothing.
                  const bool before = core::State().filter.enabled;
                  app::WindowProc(main, os::WM_HOTKEY, 1, 0);
                  EXPECT_EQ(core::State().filter.enabled, before);
              }),
              0);
}

TEST_F(HotkeyRegistrationTest, AnIdThatIsNoneOfOursIsIgnored) {
    ASSERT_EQ(Run([] {
                  const core::FilterState before = core::State().filter;
                  for (const std::uintptr_t id : {std::uintptr_t{0}, std::uintptr_t{7}, ~std::uintptr_t{0}})
                      EXPECT_EQ(app::WindowProc(core::State().mainWindow, os::WM_HOTKEY, id, 0), 0);
                  EXPECT_EQ(core::State().filter.enabled, before.enabled);
                  EXPECT_EQ(core::State().filter.brightness, before.brightness);
                  EXPECT_FALSE(core::State().indicator.window);
              }),
              0);
}

}  // namespace
