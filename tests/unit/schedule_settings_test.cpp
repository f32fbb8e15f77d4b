#include "persist/schedule_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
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

std::vector<std::u16string> ScheduleLogLines() {
    std::vector<std::u16string> lines;
    for (const std::u16string& m : testsupport::LoggedMessages())
        if (m.rfind(u"Schedule: ", 0) == 0) lines.push_back(m);
    return lines;
}

class ScheduleSettingsTest : public testsupport::MachineTest {
protected:
    static void Load(const std::string& schedule) {
        fake::MakeDirectory(u"C:\\Users\\tester\\AppData\\Roaming\\Duskveil2");
        fake::WriteFile(kPath, "[Schedule]\r\n" + schedule);
        persist::LoadSettings();
    }
};

TEST(ScheduleTextTest, ClockTimesAreTwentyFourHourHoursAndMinutes) {
    const struct {
        const char16_t* text;
        std::optional<std::int32_t> minute;
    } cases[] = {
        {u"21:00", 1260}, {u"7:05", 425},           {u" 07:00\t", 420},      {u"00:00", 0},
        {u"23:59", 1439}, {u"24:00", std::nullopt}, {u"12:60", std::nullopt}, {u"1200", std::nullopt},
        {u"12:5", std::nullopt}, {u"", std::nullopt}, {u"ab:cd", std::nullopt}, {u"-1:00", std::nullopt},
        {u"12:00:00", std::nullopt}, {u"123:00", std::nullopt}, {u"9 pm", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fake::ToUtf8(c.text));
        EXPECT_EQ(persist::ParseClockTime(c.text), c.minute);
        if (c.minute) {
            EXPECT_EQ(persist::ParseClockTime(persist::ClockText(*c.minute)), c.minute);
        }
    }
}

TEST(ScheduleTextTest, DegreesAreDecimalWithAPointAndWithinTheirLimit) {
    const struct {
        const char16_t* text;
        double limit;
        std::optional<double> degrees;
    } cases[] = {
        {u"52.52", 90, 52.52},      {u"-0.1278", 180, -0.1278}, {u"+13.4", 180, 13.4},      {u" 10 ", 90, 10.0},
        {u"90", 90, 90.0},          {u"-180", 180, -180.0},     {u".5", 90, 0.5},           {u"90.0001", 90, std::nullopt},
        {u"52,52", 90, std::nullopt}, {u"1e2", 180, std::nullopt}, {u"", 90, std::nullopt}, {u".", 90, std::nullopt},
        {u"-", 90, std::nullopt},   {u"1.2.3", 90, std::nullopt}, {u"NaN", 90, std::nullopt},
        {u"0.0000000000000001", 90, std::nullopt},  // more digits than a double keeps
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fake::ToUtf8(c.text));
        EXPECT_EQ(persist::ParseDegrees(c.text, c.limit), c.degrees);
    }
    for (const double d : {52.52, -0.1278, 13.0, 0.0, -33.8688, 151.2093})
        EXPECT_EQ(persist::ParseDegrees(persist::DegreesText(d), 180.0), d) << d;
    EXPECT_EQ(persist::DegreesText(-0.0000001), u"0");
}

TEST_F(ScheduleSettingsTest, GoodValuesAreReadAndNothingIsLogged) {
    Load("Mode=2\r\nLatitude=52.52\r\nLongitude=-0.1278\r\nNightStart=22:30\r\nNightEnd=6:15\r\nFadeMinutes=120\r\n");
    const core::ScheduleSettings& s = core::State().schedule;
    EXPECT_EQ(s.mode, core::ScheduleMode::Times);
    EXPECT_TRUE(s.placeSet);
    EXPECT_EQ(s.latitude, 52.52);
    EXPECT_EQ(s.longitude, -0.1278);
    EXPECT_EQ(s.nightStart, 22 * 60 + 30);
    EXPECT_EQ(s.nightEnd, 6 * 60 + 15);
    EXPECT_EQ(s.fadeMinutes, 120);
    EXPECT_TRUE(ScheduleLogLines().empty());
}

TEST_F(ScheduleSettingsTest, BadValuesGetTheirDefaultAndOneLineEach) {
    Load("Mode=7\r\nLatitude=52,52\r\nLongitude=13.4\r\nNightStart=25:00\r\nNightEnd=seven\r\nFadeMinutes=ten\r\n");
    const core::ScheduleSettings& s = core::State().schedule;
    EXPECT_EQ(s.mode, core::ScheduleMode::Off);
    EXPECT_FALSE(s.placeSet);
    EXPECT_EQ(s.nightStart, 21 * 60);
    EXPECT_EQ(s.nightEnd, 7 * 60);
    EXPECT_EQ(s.fadeMinutes, 30);
    EXPECT_EQ(ScheduleLogLines(), (std::vector<std::u16string>{
                                      u"Schedule: settings.ini has Mode=\"7\", using 0 (off)",
                                      u"Schedule: settings.ini has Latitude=\"52,52\", using the time zone's place",
                                      u"Schedule: settings.ini has NightStart=\"25:00\", using 21:00",
                                      u"Schedule: settings.ini has NightEnd=\"seven\", using 07:00",
                                      u"Schedule: settings.ini has FadeMinutes=\"ten\", using 30",
                                  }));
}

TEST_F(ScheduleSettingsTest, FadeMinutesOutOfRangeAreLimitedAndHalfAPlaceIsNone) {
    const struct {
        const char* file;
        std::int32_t fade;
        const char16_t* line;
    } cases[] = {
        {"Mode=1\r\nFadeMinutes=500\r\nLatitude=60\r\n", 120, u"Schedule: settings.ini has FadeMinutes=\"500\", using 120"},
        {"Mode=1\r\nFadeMinutes=-5\r\nLatitude=60\r\n", 0, u"Schedule: settings.ini has FadeMinutes=\"-5\", using 0"},
        {"Mode=1\r\nFadeMinutes=99999999999999999999\r\nLatitude=60\r\n", 120,
         u"Schedule: settings.ini has FadeMinutes=\"99999999999999999999\", using 120"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        core::ResetState();
        Load(c.file);
        EXPECT_EQ(core::State().schedule.mode, core::ScheduleMode::Sun);
        EXPECT_EQ(core::State().schedule.fadeMinutes, c.fade);
        EXPECT_FALSE(core::State().schedule.placeSet);
        EXPECT_EQ(ScheduleLogLines(), (std::vector<std::u16string>{
                                          u"Schedule: settings.ini has Latitude without Longitude, using the time zone's place",
                                          c.line,
                                      }));
    }
}

// Mode 3 is the first number past the last mode: off, and said so.
TEST_F(ScheduleSettingsTest, AModePastTheLastOneIsOff) {
    Load("Mode=3\r\n");
    EXPECT_EQ(core::State().schedule.mode, core::ScheduleMode::Off);
    EXPECT_EQ(ScheduleLogLines(), std::vector<std::u16string>{u"Schedule: settings.ini has Mode=\"3\", using 0 (off)"});
}

// Values are read through a buffer of 64 characters. One that fills it may
// have been cut, and what is left could read as something else: it is a value
// that cannot be read. One a character shorter is read whole.
TEST_F(ScheduleSettingsTest, AValueLongerThanTheBufferCannotBeRead) {
    const std::string blanks58(58, ' '), zeros60(60, '0');
    const struct {
        const char* what;
        std::string file;
        bool placeSet;
        std::int32_t nightStart, fade;
        core::ScheduleMode mode;
        std::u16string line;
    } cases[] = {
        {"Latitude 90, 61 blanks, 5", "Latitude=90" + std::string(61, ' ') + "5\r\nLongitude=13.4\r\n", false, 21 * 60, 30,
         core::ScheduleMode::Off,
         u"Schedule: settings.ini has Latitude=\"90" + std::u16string(61, u' ') + u"...\", using the time zone's place"},
        {"NightStart 21:00, 58 blanks, x", "NightStart=21:00" + blanks58 + "x\r\n", false, 21 * 60, 30,
         core::ScheduleMode::Off,
         u"Schedule: settings.ini has NightStart=\"21:00" + std::u16string(58, u' ') + u"...\", using 21:00"},
        {"FadeMinutes of 64 digits", "FadeMinutes=00" + zeros60 + "45\r\n", false, 21 * 60, 30, core::ScheduleMode::Off,
         u"Schedule: settings.ini has FadeMinutes=\"" + std::u16string(62, u'0') + u"4...\", using 30"},
        {"Mode of 64 digits", "Mode=00" + zeros60 + "01\r\n", false, 21 * 60, 30, core::ScheduleMode::Off,
         u"Schedule: settings.ini has Mode=\"" + std::u16string(63, u'0') + u"...\", using 0 (off)"},
        {"FadeMinutes of 62 digits: whole", "FadeMinutes=" + zeros60 + "45\r\n", false, 21 * 60, 45,
         core::ScheduleMode::Off, u""},
        {"Mode of 62 digits: whole", "Mode=" + zeros60 + "01\r\n", false, 21 * 60, 30, core::ScheduleMode::Sun, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        core::ResetState();
        Load(c.file);
        const core::ScheduleSettings& s = core::State().schedule;
        EXPECT_EQ(s.placeSet, c.placeSet);
        EXPECT_EQ(s.nightStart, c.nightStart);
        EXPECT_EQ(s.fadeMinutes, c.fade);
        EXPECT_EQ(s.mode, c.mode);
        const std::vector<std::u16string> lines = ScheduleLogLines();
        if (c.line.empty()) {
            EXPECT_TRUE(lines.empty());
        } else {
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << fake::ToUtf8(lines.empty() ? u"" : lines[0]);
        }
    }
}

// Switched on, the section follows the existing keys; switched off again it
// stays, saying 0. A place from settings.ini goes back as the user wrote it;
// an unreadable one stays in the file for the user to mend.
TEST_F(ScheduleSettingsTest, TheSectionIsWrittenOnlyOnceTheScheduleWasUsed) {
    persist::LoadSettings();
    const int reads = fake::ProfileReads();
    persist::SaveSettings();
    EXPECT_EQ(fake::ReadFile(kPath), kDefaultFile);
    EXPECT_EQ(fake::ProfileReads(), reads) << "the load told whether the section is there";

    core::State().schedule.mode = core::ScheduleMode::Sun;
    persist::SaveSettings();
    EXPECT_EQ(fake::ReadFile(kPath), std::string(kDefaultFile) +
                                         "[Schedule]\r\nMode=1\r\nNightStart=21:00\r\nNightEnd=07:00\r\nFadeMinutes=30\r\n");
    core::State().schedule.mode = core::ScheduleMode::Off;
    persist::SaveSettings();
    EXPECT_EQ(fake::ReadFile(kPath), std::string(kDefaultFile) +
                                         "[Schedule]\r\nMode=0\r\nNightStart=21:00\r\nNightEnd=07:00\r\nFadeMinutes=30\r\n");
    EXPECT_EQ(fake::ProfileReads(), reads);

    core::ResetState();
    fake::WriteFile(kPath, "[Schedule]\r\nMode=2\r\nLatitude=-33.8688\r\nLongitude=151.2093\r\nNightEnd=6:05\r\n");
    persist::LoadSettings();
    persist::SaveSettings();
    EXPECT_EQ(fake::ReadFile(kPath).rfind("[Schedule]\r\nMode=2\r\nLatitude=-33.8688\r\nLongitude=151.2093\r\n"
                                          "NightEnd=06:05\r\nNightStart=21:00\r\nFadeMinutes=30\r\n[Filter]",
                                          0),
              0u)
        << fake::ReadFile(kPath);

    core::ResetState();
    fake::WriteFile(kPath, "[Schedule]\r\nMode=1\r\nLatitude=north\r\nLongitude=13.4\r\n");
    persist::LoadSettings();
    persist::SaveSettings();
    const std::string file = fake::ReadFile(kPath);
    EXPECT_NE(file.find("Latitude=north\r\nLongitude=13.4\r\n"), std::string::npos) << file;
}

// A Mode that never reached the file (its folder was gone) does not make a
// later save while Off write the section.
TEST_F(ScheduleSettingsTest, AModeThatFailedToReachTheFileStartsNoSection) {
    persist::LoadSettings();
    fake::RemovePath(u"C:\\Users\\tester\\AppData\\Roaming\\Duskveil2");
    core::State().schedule.mode = core::ScheduleMode::Sun;
    persist::SaveSettings();
    EXPECT_FALSE(fake::FileExists(kPath));
    fake::MakeDirectory(u"C:\\Users\\tester\\AppData\\Roaming\\Duskveil2");
    core::State().schedule.mode = core::ScheduleMode::Off;
    persist::SaveSettings();
    EXPECT_EQ(fake::ReadFile(kPath), kDefaultFile);
}

}  // namespace
