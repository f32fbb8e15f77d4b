#include "persist/pause_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_state.h"
#include "fake_os/fake_os.h"
#include "machine_test.h"
#include "persist/settings_file.h"

namespace {

constexpr char16_t kPath[] = u"C:\\Users\\tester\\AppData\\Roaming\\Duskveil2\\settings.ini";

std::vector<std::u16string> PauseLogLines() {
    std::vector<std::u16string> lines;
    for (const std::u16string& m : testsupport::LoggedMessages())
        if (m.rfind(u"Pause: ", 0) == 0) lines.push_back(m);
    return lines;
}

class PauseSettingsTest : public testsupport::MachineTest {
protected:
    static void Load(const std::string& file) {
        fake::MakeDirectory(u"C:\\Users\\tester\\AppData\\Roaming\\Duskveil2");
        fake::WriteFile(kPath, file);
        persist::LoadSettings();
    }
};

TEST_F(PauseSettingsTest, TheSectionIsReadWithItsFallbacks) {
    using Apps = std::vector<std::u16string>;
    const struct {
        const char* what;
        std::string file;
        bool fullScreen;
        Apps apps;
        std::vector<std::u16string> log;
    } cases[] = {
        {"no section", "[Filter]\r\nIntensity=500\r\n", false, {}, {}},
        {"full screen on", "[Pause]\r\nFullScreen=1\r\n", true, {}, {}},
        {"full screen off, blanks around", "[Pause]\r\nFullScreen= 0 \r\n", false, {}, {}},
        {"full screen as a word", "[Pause]\r\nFullScreen=yes\r\n", false, {},
         {u"Pause: settings.ini has FullScreen=\"yes\", using 0 (off)"}},
        {"full screen 2", "[Pause]\r\nFullScreen=2\r\n", false, {},
         {u"Pause: settings.ini has FullScreen=\"2\", using 0 (off)"}},
        {"programs with blanks, gaps and a repeat",
         "[Pause]\r\nApps= mpc-hc64.exe ;;Game.exe; ;GAME.EXE;vlc.exe;\r\n", false,
         Apps{u"mpc-hc64.exe", u"Game.exe", u"vlc.exe"}, {}},
        {"an empty list", "[Pause]\r\nApps=\r\n", false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        core::ResetState();
        fake::Reset();
        Load(c.file);
        const core::PauseSettings& p = core::State().pauseSettings;
        EXPECT_EQ(p.fullScreen, c.fullScreen);
        EXPECT_EQ(p.apps, c.apps);
        EXPECT_EQ(PauseLogLines(), c.log);
    }
}

TEST_F(PauseSettingsTest, AListLongerThanWindowsReadsLosesOnlyItsCutName) {
    std::string apps;
    int names = 0;
    while (apps.size() < 40'000) apps += "program" + std::to_string(names++) + ".exe;";
    Load("[Pause]\r\nApps=" + apps + "\r\n");
    const std::vector<std::u16string>& listed = core::State().pauseSettings.apps;
    ASSERT_FALSE(listed.empty());
    // Every name kept is whole: the next one in the file follows it.
    const std::string last = fake::ToUtf8(listed.back());
    EXPECT_NE(apps.find(last + ";program"), std::string::npos) << last;
    EXPECT_LT(listed.size(), static_cast<std::size_t>(names));
    ASSERT_EQ(PauseLogLines().size(), 1u);
}

// A file that never used the pause keeps the lines it always had; once used,
// the section stays, with both keys, even when switched off again.
TEST_F(PauseSettingsTest, TheSectionIsWrittenOnlyOnceThePauseIsUsed) {
    Load("[Filter]\r\nIntensity=500\r\n");
    persist::SaveSettings();
    EXPECT_EQ(fake::ReadFile(kPath).find("[Pause]"), std::string::npos);

    core::State().pauseSettings.apps = {u"vlc.exe", u"Game.exe"};
    persist::SaveSettings();
    EXPECT_NE(fake::ReadFile(kPath).find("[Pause]\r\nFullScreen=0\r\nApps=vlc.exe;Game.exe\r\n"), std::string::npos);

    core::State().pauseSettings.apps.clear();
    persist::SaveSettings();
    EXPECT_NE(fake::ReadFile(kPath).find("[Pause]\r\nFullScreen=0\r\nApps=\r\n"), std::string::npos);

    persist::LoadSettings();
    EXPECT_TRUE(core::State().pauseSettings.inFile);
    core::State().pauseSettings.fullScreen = true;
    persist::SaveSettings();
    persist::LoadSettings();
    EXPECT_TRUE(core::State().pauseSettings.fullScreen);
}

}  // namespace
