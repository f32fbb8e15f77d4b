// [Hotkeys] in settings.ini: read with its fallbacks, written only once used.
#include "persist/hotkey_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_state.h"
#include "fake_os/fake_os.h"
#include "machine_test.h"
#include "persist/settings_file.h"

namespace {

constexpr char16_t kPath[] = u"C:\\Users\\tester\\AppData\\Roaming\\Duskveil2\\settings.ini";
constexpr char kDefaultFile[] =
    "[Filter]\r\nIntensity=385\r\nBrightness=1000\r\n[Settings]\r\nLaunchAtStart=0\r\nAllowExtremeDim=0\r\n"
    "UseLegacyGamma=0\r\nLegacyModeAutoSet=0\r\nPWMSafeMode=0\r\nGammaFixEpoch=0\r\n";

std::vector<std::u16string> HotkeyLogLines() {
    std::vector<std::u16string> lines;
    for (const std::u16string& m : testsupport::LoggedMessages())
        if (m.rfind(u"Hotkeys: ", 0) == 0) lines.push_back(m);
    return lines;
}

std::u16string Text(core::HotkeyAction action) {
    return core::HotkeyText(core::State().hotkeys.combinations[core::HotkeyIndex(action)]);
}

class HotkeySettingsTest : public testsupport::MachineTest {
protected:
    static void Load(const std::string& section) {
        fake::WriteFile(kPath, std::string("[Hotkeys]\r\n") + section);
        persist::LoadSettings();
    }
};

TEST_F(HotkeySettingsTest, WithoutTheSectionEveryActionHasItsDefaultAndNothingIsWritten) {
    fake::WriteFile(kPath, kDefaultFile);
    persist::LoadSettings();
    const core::HotkeySettings& h = core::State().hotkeys;
    EXPECT_TRUE(h.enabled);
    EXPECT_FALSE(h.inFile);
    EXPECT_EQ(h.combinations, core::kDefaultHotkeys);
    EXPECT_TRUE(HotkeyLogLines().empty());
    persist::SaveSettings();
    EXPECT_EQ(fake::ReadFile(kPath), kDefaultFile);
}

TEST_F(HotkeySettingsTest, EachValueIsReadAndAnEmptyOneSwitchesItsActionOff) {
    Load("Enabled=0\r\nToggle=Win+Alt+V\r\nOpen=\r\nWarmer=ctrl + shift + up\r\n");
    const core::HotkeySettings& h = core::State().hotkeys;
    EXPECT_FALSE(h.enabled);
    EXPECT_TRUE(h.inFile);
    EXPECT_EQ(Text(core::HotkeyAction::Toggle), u"Alt+Win+V");
    EXPECT_EQ(Text(core::HotkeyAction::Open), u"");
    EXPECT_EQ(Text(core::HotkeyAction::Warmer), u"Ctrl+Shift+Up");
    EXPECT_EQ(Text(core::HotkeyAction::Cooler), u"Ctrl+Alt+Shift+Home");
    EXPECT_TRUE(HotkeyLogLines().empty());
}

TEST_F(HotkeySettingsTest, AValueThatCannotBeReadGetsItsDefaultAndOneLogLine) {
    Load("Enabled=yes\r\nToggle=F9\r\nOpen=Ctrl+Alt+Shift+Tab\r\nDimmer=Ctrl+\r\nBrighter=Ctrl+Alt+Shift+PageUp+Pause\r\n");
    const core::HotkeySettings& h = core::State().hotkeys;
    EXPECT_TRUE(h.enabled);
    EXPECT_EQ(h.combinations, core::kDefaultHotkeys);
    EXPECT_EQ(HotkeyLogLines(), (std::vector<std::u16string>{
                                    u"Hotkeys: settings.ini has Enabled=\"yes\", using 1",
                                    u"Hotkeys: settings.ini has Toggle=\"F9\", using Ctrl+Alt+Shift+F9",
                                    u"Hotkeys: settings.ini has Open=\"Ctrl+Alt+Shift+Tab\", using Ctrl+Alt+Shift+F10",
                                    u"Hotkeys: settings.ini has Dimmer=\"Ctrl+\", using Ctrl+Alt+Shift+PageDown",
                                    u"Hotkeys: settings.ini has Brighter=\"Ctrl+Alt+Shift+PageUp+Pause\", using Ctrl+Alt+Shift+PageUp",
                                }));
}

TEST_F(HotkeySettingsTest, OnceUsedTheWholeSectionIsWrittenInTheTextForm) {
    fake::WriteFile(kPath, kDefaultFile);
    persist::LoadSettings();
    core::AppState& s = core::State();
    s.hotkeys.enabled = false;
    s.hotkeys.combinations[core::HotkeyIndex(core::HotkeyAction::Open)] = {};
    persist::SaveSettings();
    EXPECT_EQ(fake::ReadFile(kPath),
              std::string(kDefaultFile) +
                  "[Hotkeys]\r\nEnabled=0\r\nToggle=Ctrl+Alt+Shift+F9\r\nOpen=\r\nWarmer=Ctrl+Alt+Shift+End\r\n"
                  "Cooler=Ctrl+Alt+Shift+Home\r\nDimmer=Ctrl+Alt+Shift+PageDown\r\nBrighter=Ctrl+Alt+Shift+PageUp\r\n");
    // Switched on again, the section stays and says so.
    s.hotkeys.enabled = true;
    persist::SaveSettings();
    persist::LoadSettings();
    EXPECT_TRUE(s.hotkeys.enabled);
    EXPECT_TRUE(s.hotkeys.inFile);
    EXPECT_EQ(Text(core::HotkeyAction::Open), u"");
    EXPECT_EQ(Text(core::HotkeyAction::Brighter), u"Ctrl+Alt+Shift+PageUp");
}

TEST_F(HotkeySettingsTest, WithoutASettingsFolderTheDefaultsStand) {
    fake::FailAppDataFolder();
    persist::LoadSettings();
    EXPECT_TRUE(core::State().hotkeys.enabled);
    EXPECT_EQ(core::State().hotkeys.combinations, core::kDefaultHotkeys);
}

}  // namespace
