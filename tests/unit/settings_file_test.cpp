#include "persist/settings_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_state.h"
#include "core/event_log.h"
#include "fake_os/fake_os.h"
#include "machine_test.h"

namespace {

constexpr char16_t kFolder[] = u"C:\\Users\\tester\\AppData\\Roaming\\Duskveil2\\";
constexpr char16_t kPath[] = u"C:\\Users\\tester\\AppData\\Roaming\\Duskveil2\\settings.ini";

// The DAY preset's warmth, 5/13 as the settings text spells it.
constexpr double kStartWarmth = 0.3846153846153846;

constexpr char kDefaultFile[] =
    "[Filter]\r\n"
    "Intensity=385\r\n"
    "Brightness=1000\r\n"
    "[Settings]\r\n"
    "LaunchAtStart=0\r\n"
    "AllowExtremeDim=0\r\n"
    "UseLegacyGamma=0\r\n"
    "LegacyModeAutoSet=0\r\n"
    "PWMSafeMode=0\r\n"
    "GammaFixEpoch=0\r\n";

// The value of one key in the saved file, as text between '=' and CR LF.
std::string SavedValue(const std::string& file, const std::string& key) {
    const std::string marker = "\r\n" + key + "=";
    std::size_t at = file.find(marker);
    if (at == std::string::npos) return "<missing>";
    at += marker.size();
    return file.substr(at, file.find("\r\n", at) - at);
}

class SettingsFileTest : public testsupport::MachineTest {};

TEST_F(SettingsFileTest, PathIsUnderRoamingAppDataAndTheFolderIsCreated) {
    EXPECT_EQ(persist::GetSettingsPath(), kPath);
    EXPECT_TRUE(fake::DirectoryExists(kFolder));

    fake::SetAppDataFolder(u"D:\\Profiles\\me");
    EXPECT_EQ(persist::GetSettingsPath(), u"D:\\Profiles\\me\\Duskveil2\\settings.ini");
    EXPECT_TRUE(fake::DirectoryExists(u"D:\\Profiles\\me\\Duskveil2"));
}

TEST_F(SettingsFileTest, FirstStartWithoutAFileLoadsTheDefaultsAndLogsThem) {
    fake::SetLocalTime(21, 4, 7, 31);
    persist::LoadSettings();

    const core::AppState& s = core::State();
    EXPECT_EQ(s.settingsPath, kPath);
    EXPECT_DOUBLE_EQ(s.filter.warmth, 0.385);
    EXPECT_DOUBLE_EQ(s.filter.brightness, 1.0);
    EXPECT_FALSE(s.filter.enabled);
    EXPECT_FALSE(s.launchAtStartup);
    EXPECT_FALSE(s.allowExtremeDim);
    EXPECT_FALSE(s.useLegacyGamma);
    EXPECT_FALSE(s.legacyModeAutoSet);
    EXPECT_FALSE(s.pwmSafe.modeOn);
    EXPECT_EQ(s.gammaFixEpoch, 0u);
    ASSERT_EQ(s.eventLog.lines.size(), 1u);
    EXPECT_EQ(s.eventLog.lines.front(),
              u"[21:04:07.031] Loaded settings: intensity=0.385 brightness=1.000 extreme=0 legacy=0 pwmSafe=0");
    EXPECT_FALSE(fake::FileExists(kPath)) << "loading must not create the file";
}

TEST_F(SettingsFileTest, SavingTheFirstStartDefaultsWritesTheTenLineFile) {
    persist::LoadSettings();
    persist::SaveSettings();
    EXPECT_EQ(fake::ReadFile(kPath), kDefaultFile);
    ASSERT_FALSE(testsupport::LoggedMessages().empty());
    EXPECT_EQ(testsupport::LoggedMessages().back(), u"Saved settings");
}

TEST_F(SettingsFileTest, SavedValuesAreThousandthsTruncatedTowardsZero) {
    struct Case {
        const char* name;
        double warmth;
        double brightness;
        const char* intensityText;
        const char* brightnessText;
    };
    const Case cases[] = {
        {"DAY warmth", kStartWarmth, 1.0, "384", "1000"},
        {"warmth just below one", 0.9999, 0.9999, "999", "999"},
        {"neutral and floor", 0.0, 0.1, "0", "100"},
        {"extreme dim", 1.0, 0.05, "1000", "50"},
        {"black", 0.5, 0.0, "500", "0"},
    };
    persist::LoadSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::State().filter.warmth = c.warmth;
        core::State().filter.brightness = c.brightness;
        persist::SaveSettings();
        const std::string file = fake::ReadFile(kPath);
        EXPECT_EQ(SavedValue(file, "Intensity"), c.intensityText);
        EXPECT_EQ(SavedValue(file, "Brightness"), c.brightnessText);
    }
}

TEST_F(SettingsFileTest, DayWarmthReadsBackAsThreeDecimals) {
    persist::LoadSettings();
    core::State().filter.warmth = kStartWarmth;
    persist::SaveSettings();

    core::ResetState();
    persist::LoadSettings();
    EXPECT_DOUBLE_EQ(core::State().filter.warmth, 0.384);
}

TEST_F(SettingsFileTest, FlagsAndEpochAreWrittenAndReadBack) {
    persist::LoadSettings();
    core::AppState& s = core::State();
    s.launchAtStartup = true;
    s.allowExtremeDim = true;
    s.useLegacyGamma = true;
    s.legacyModeAutoSet = true;
    s.pwmSafe.modeOn = true;
    s.gammaFixEpoch = std::numeric_limits<std::uint64_t>::max();
    s.filter.brightness = 0.0;
    persist::SaveSettings();

    EXPECT_EQ(fake::ReadFile(kPath),
              "[Filter]\r\nIntensity=385\r\nBrightness=0\r\n[Settings]\r\nLaunchAtStart=1\r\nAllowExtremeDim=1\r\n"
              "UseLegacyGamma=1\r\nLegacyModeAutoSet=1\r\nPWMSafeMode=1\r\nGammaFixEpoch=18446744073709551615\r\n");

    core::ResetState();
    fake::SetLocalTime(8, 0, 0, 5);
    persist::LoadSettings();
    EXPECT_TRUE(s.launchAtStartup);
    EXPECT_TRUE(s.allowExtremeDim);
    EXPECT_TRUE(s.useLegacyGamma);
    EXPECT_TRUE(s.legacyModeAutoSet);
    EXPECT_TRUE(s.pwmSafe.modeOn);
    EXPECT_EQ(s.gammaFixEpoch, std::numeric_limits<std::uint64_t>::max());
    EXPECT_DOUBLE_EQ(s.filter.brightness, 0.0);
    ASSERT_EQ(s.eventLog.lines.size(), 1u);
    EXPECT_EQ(s.eventLog.lines.back(),
              u"[08:00:00.005] Loaded settings: intensity=0.385 brightness=0.000 extreme=1 legacy=1 pwmSafe=1");
}

struct LoadCase {
    const char* name;
    std::string_view file;
    double warmth;
    double brightness;
    bool launchAtStartup = false;
    bool allowExtremeDim = false;
    std::uint64_t gammaFixEpoch = 0;
};

// What Windows' profile functions make of odd values, then the limits.
const LoadCase kLoadCases[] = {
    {"intensity above range", "[Filter]\r\nIntensity=2000\r\n", 1.0, 1.0},
    {"intensity exactly one", "[Filter]\r\nIntensity=1000\r\n", 1.0, 1.0},
    {"intensity zero", "[Filter]\r\nIntensity=0\r\n", 0.0, 1.0},
    {"brightness above range", "[Filter]\r\nBrightness=2000\r\n", 0.385, 1.0},
    {"brightness zero hits the floor", "[Filter]\r\nBrightness=0\r\n", 0.385, 0.1},
    {"brightness zero with extreme dim", "[Filter]\r\nBrightness=0\r\n[Settings]\r\nAllowExtremeDim=1\r\n", 0.385, 0.0,
     false, true},
    {"brightness 50 hits the floor", "[Filter]\r\nBrightness=50\r\n", 0.385, 0.1},
    {"brightness 50 with extreme dim", "[Filter]\r\nBrightness=50\r\n[Settings]\r\nAllowExtremeDim=1\r\n", 0.385, 0.05,
     false, true},
    {"decimal point: digits before it", "[Filter]\r\nIntensity=0.5\r\nBrightness=0.5\r\n", 0.0, 0.1},
    {"no digits at all", "[Filter]\r\nIntensity=abc\r\nBrightness=abc\r\n", 0.0, 0.1},
    {"partly numeric", "[Filter]\r\nIntensity=12abc\r\nBrightness=12abc\r\n", 0.012, 0.1},
    {"partly numeric with extreme dim", "[Filter]\r\nBrightness=12abc\r\n[Settings]\r\nAllowExtremeDim=1\r\n", 0.385,
     0.012, false, true},
    // A negative number comes back from GetPrivateProfileInt as its unsigned 32-bit wrap.
    {"negative wraps to a huge value", "[Filter]\r\nIntensity=-5\r\nBrightness=-5\r\n", 1.0, 1.0},
    {"negative with extreme dim", "[Filter]\r\nBrightness=-5\r\n[Settings]\r\nAllowExtremeDim=1\r\n", 0.385, 1.0, false,
     true},
    {"more digits than 32 bits", "[Filter]\r\nIntensity=99999999999\r\nBrightness=99999999999\r\n", 1.0, 1.0},
    {"section and key names in other case", "[filter]\r\nINTENSITY=500\r\nbrightness=250\r\n", 0.5, 0.25},
    {"keys in a foreign section are not ours", "[Other]\r\nIntensity=900\r\nBrightness=200\r\n", 0.385, 1.0},
    {"only the settings section", "[Settings]\r\nLaunchAtStart=1\r\n", 0.385, 1.0, true},
    {"only the filter section", "[Filter]\r\nIntensity=700\r\nBrightness=600\r\n", 0.7, 0.6},
    {"flag of 7 counts as on", "[Settings]\r\nLaunchAtStart=7\r\n", 0.385, 1.0, true},
    {"flag of -1 counts as on", "[Settings]\r\nLaunchAtStart=-1\r\n", 0.385, 1.0, true},
    {"flag with no digits is off", "[Settings]\r\nLaunchAtStart=yes\r\n", 0.385, 1.0, false},
    {"epoch with blank and trailing junk", "[Settings]\r\nGammaFixEpoch= 1700000000xyz\r\n", 0.385, 1.0, false, false,
     1700000000u},
    {"epoch without digits", "[Settings]\r\nGammaFixEpoch=abc\r\n", 0.385, 1.0, false, false, 0},
    {"epoch at the 64-bit maximum", "[Settings]\r\nGammaFixEpoch=18446744073709551615\r\n", 0.385, 1.0, false, false,
     std::numeric_limits<std::uint64_t>::max()},
    {"epoch one past the maximum saturates", "[Settings]\r\nGammaFixEpoch=18446744073709551616\r\n", 0.385, 1.0, false,
     false, std::numeric_limits<std::uint64_t>::max()},
    {"epoch of 30 digits saturates", "[Settings]\r\nGammaFixEpoch=123456789012345678901234567890\r\n", 0.385, 1.0,
     false, false, std::numeric_limits<std::uint64_t>::max()},
    {"empty file", "", 0.385, 1.0},
    {"binary junk", std::string_view("\x01\x02\xff\xfe[\x00]=\r\n=\r\n[[[\r\n", 18), 0.385, 1.0},
};

TEST_F(SettingsFileTest, OddValuesAreReadAsWindowsReadsThemThenLimited) {
    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        core::ResetState();
        fake::WriteFile(kPath, c.file);
        core::State().filter.enabled = true;

        persist::LoadSettings();

        const core::AppState& s = core::State();
        EXPECT_DOUBLE_EQ(s.filter.warmth, c.warmth);
        EXPECT_DOUBLE_EQ(s.filter.brightness, c.brightness);
        EXPECT_EQ(s.launchAtStartup, c.launchAtStartup);
        EXPECT_EQ(s.allowExtremeDim, c.allowExtremeDim);
        EXPECT_EQ(s.gammaFixEpoch, c.gammaFixEpoch);
        EXPECT_FALSE(s.filter.enabled) << "the filter is off after every load";
        EXPECT_EQ(s.eventLog.lines.size(), 1u);
        EXPECT_EQ(fake::OpenHandleCount(), 0u) << fake::DescribeHandleErrors();
    }
}

TEST_F(SettingsFileTest, ALaunchFlagOfSevenIsWrittenBackAsOne) {
    fake::WriteFile(kPath, "[Settings]\r\nLaunchAtStart=7\r\n");
    persist::LoadSettings();
    persist::SaveSettings();
    EXPECT_EQ(SavedValue(fake::ReadFile(kPath), "LaunchAtStart"), "1");
}

TEST_F(SettingsFileTest, SavingKeepsForeignSectionsAndKeysInTheirPlaces) {
    fake::WriteFile(kPath,
                    "[Extra]\r\n"
                    "Foo=bar\r\n"
                    "[Filter]\r\n"
                    "Brightness=700\r\n"
                    "Custom=keep me\r\n"
                    "[Tail]\r\n"
                    "Last=1\r\n");
    persist::LoadSettings();
    core::State().filter.warmth = 0.5;
    persist::SaveSettings();

    EXPECT_EQ(fake::ReadFile(kPath),
              "[Extra]\r\n"
              "Foo=bar\r\n"
              "[Filter]\r\n"
              "Brightness=700\r\n"
              "Custom=keep me\r\n"
              "Intensity=500\r\n"
              "[Tail]\r\n"
              "Last=1\r\n"
              "[Settings]\r\n"
              "LaunchAtStart=0\r\n"
              "AllowExtremeDim=0\r\n"
              "UseLegacyGamma=0\r\n"
              "LegacyModeAutoSet=0\r\n"
              "PWMSafeMode=0\r\n"
              "GammaFixEpoch=0\r\n");
}

TEST_F(SettingsFileTest, UnknownAppDataFolderLeavesTheStartValuesAndTouchesNothing) {
    // A file where the folder would be proves that nothing is read.
    const std::string planted = "[Filter]\r\nIntensity=900\r\nBrightness=200\r\n[Settings]\r\nLaunchAtStart=1\r\n";
    fake::WriteFile(kPath, planted);
    fake::FailAppDataFolder();

    persist::LoadSettings();
    const core::AppState& s = core::State();
    EXPECT_TRUE(s.settingsPath.empty());
    EXPECT_EQ(s.filter.warmth, kStartWarmth);
    EXPECT_EQ(s.filter.brightness, 1.0);
    EXPECT_FALSE(s.launchAtStartup);
    EXPECT_FALSE(s.filter.enabled);
    EXPECT_TRUE(s.eventLog.lines.empty()) << "no load line without a settings path";
    EXPECT_TRUE(fake::CreateDirectoryCalls().empty());

    core::State().filter.warmth = 0.9;
    persist::SaveSettings();
    EXPECT_EQ(fake::ReadFile(kPath), planted);
    EXPECT_TRUE(s.eventLog.lines.empty()) << "no \"Saved settings\" without a settings path";
}

TEST_F(SettingsFileTest, SaveWithoutALoadedPathDoesNothing) {
    persist::SaveSettings();
    EXPECT_FALSE(fake::FileExists(kPath));
    EXPECT_TRUE(core::State().eventLog.lines.empty());
}

TEST_F(SettingsFileTest, FolderThatCannotBeCreatedGivesDefaultsAndSilentlyFailedSaves) {
    fake::RefuseDirectory(kFolder);

    persist::LoadSettings();
    const core::AppState& s = core::State();
    EXPECT_EQ(s.settingsPath, kPath);
    EXPECT_FALSE(fake::DirectoryExists(kFolder));
    EXPECT_DOUBLE_EQ(s.filter.warmth, 0.385);
    EXPECT_DOUBLE_EQ(s.filter.brightness, 1.0);
    ASSERT_EQ(testsupport::LoggedMessages().size(), 1u);
    EXPECT_EQ(testsupport::LoggedMessages().front(),
              u"Loaded settings: intensity=0.385 brightness=1.000 extreme=0 legacy=0 pwmSafe=0");

    persist::SaveSettings();
    EXPECT_FALSE(fake::FileExists(kPath));
    ASSERT_EQ(testsupport::LoggedMessages().size(), 2u);
    EXPECT_EQ(testsupport::LoggedMessages().back(), u"Saved settings") << "the write results are not checked";
}

TEST_F(SettingsFileTest, UnwritableFileStaysAsItWas) {
    const std::string planted = "[Filter]\r\nIntensity=100\r\n";
    fake::WriteFile(kPath, planted);
    fake::MakeUnwritable(kPath);
    persist::LoadSettings();
    core::State().filter.warmth = 0.9;
    persist::SaveSettings();
    EXPECT_EQ(fake::ReadFile(kPath), planted);
    EXPECT_EQ(testsupport::LoggedMessages().back(), u"Saved settings");
}

}  // namespace
