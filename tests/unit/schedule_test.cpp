// Night by itself on the simulated machine: the real start-up, window procedure
// and timers, the clock moved by the test instead of waited for.
#include "schedule/schedule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/window_proc.h"
#include "app_test_support.h"
#include "color/magnification_backend.h"
#include "color/screen_setting.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "diag/support_bundle.h"
#include "fake_os/fake_colour.h"
#include "fake_os/fake_diagnostics.h"
#include "fake_os/fake_diagnostics_state.h"
#include "fake_os/fake_os.h"
#include "os/system.h"
#include "os/win_constants.h"
#include "zone_rules.h"

namespace {

using apptest::AppTest;

// 2025-03-10 in Berlin's winter time.
constexpr std::int32_t kOffset = 60;
constexpr double kWarmth = 0.8;
constexpr double kBrightness = 0.6;
const std::string kFilter = "[Filter]\r\nIntensity=800\r\nBrightness=600\r\n";

std::uint64_t Local(int day, int hour, int minute, int second = 0) {
    const std::int64_t days = fake::detail::DaysFromCivil(2025, 3, 10) + day;
    return static_cast<std::uint64_t>(days * 86400 + hour * 3600 + minute * 60 + second - kOffset * 60);
}

void WriteSettings(const std::string& schedule) {
    fake::MakeDirectory(u"C:\\Users\\tester\\AppData\\Roaming\\Duskveil2");
    fake::WriteFile(apptest::kSettingsPath, kFilter + "[Schedule]\r\n" + schedule);
}

constexpr char kTimes[] = "Mode=2\r\nNightStart=21:00\r\nNightEnd=07:00\r\nFadeMinutes=30\r\n";
constexpr char kSunInBerlin[] = "Mode=1\r\nLatitude=52.52\r\nLongitude=13.40\r\n";

void AdvanceTo(std::uint64_t utcSeconds) {
    const std::uint64_t now = os::GetUtcMillisecondsSince1970();
    ASSERT_GE(utcSeconds * 1000, now);
    fake::Advance(utcSeconds * 1000 - now);
}

std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) {
    return app::WindowProc(core::State().mainWindow, message, wParam, lParam);
}
void Press(std::int32_t x, std::int32_t y) {
    Send(os::WM_LBUTTONDOWN, 0, static_cast<std::intptr_t>((static_cast<std::uint32_t>(y) << 16) | static_cast<std::uint32_t>(x)));
    Send(os::WM_LBUTTONUP);
}
void ClickVeil() { Press(160, 500); }
void ClickNight() { Press(250, 447); }

bool ScreenIsUsersSetting() { return fake::ScreenColorEffect() == color::FilterMatrix(kWarmth, kBrightness); }
bool ScreenIsNeutral() { return fake::ScreenColorEffect() == color::IdentityMatrix(); }
// The level a matrix shows: red is level x brightness + (1 - level), the warmth
// leaving red whole.
double LevelOnScreen() { return (1.0 - fake::ScreenColorEffect()[0]) / (1.0 - kBrightness); }

int Count(const std::u16string& message) {
    int n = 0;
    for (const std::u16string& m : testsupport::LoggedMessages()) n += m == message ? 1 : 0;
    return n;
}

// The next step comes when the level has moved by a hundredth, after a second
// at the soonest and on the next minute at the latest, the minute winning when
// it is nearer than a second.
TEST(ScheduleStepTest, TheNextStepFollowsTheFadeWithinASecondAndTheNextMinute) {
    const struct {
        const char* what;
        std::int32_t fadeMinutes;
        std::uint64_t atMs;
        std::uint32_t nextStepMs;
    } cases[] = {
        {"a 30-minute fade: a hundredth in 18 s", 30, Local(0, 21, 10) * 1000, 18000},
        {"a 1-minute fade: a second at the soonest", 1, Local(0, 21, 0, 10) * 1000, 1000},
        {"a 1-minute fade, 0.8 s before the minute", 1, Local(0, 21, 0, 59) * 1000 + 200, 800},
        {"no fade, 0.4 s before dusk", 0, Local(0, 20, 59, 59) * 1000 + 600, 400},
        {"the full night: on the minute", 30, Local(0, 23, 0, 20) * 1000, 40000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        schedule::StepInput in;
        in.config.mode = core::ScheduleMode::Times;
        in.config.fadeMinutes = c.fadeMinutes;
        in.now = {static_cast<std::int64_t>(c.atMs), kOffset, {}};
        EXPECT_EQ(schedule::EvaluateStep(in).nextStepMs, c.nextStepMs);
    }
}

class ScheduleTest : public AppTest {
protected:
    void SetUp() override { StartFresh(); }
    // A fresh machine in Berlin's time zone: each test, and each case of a table.
    void StartFresh() {
        AppTest::SetUp();
        fake::SetDynamicTimeZone(os::TIME_ZONE_ID_STANDARD, u"W. Europe Standard Time", -60);
    }
    void RunAt(std::uint64_t utcSeconds, const std::function<void()>& body) {
        fake::SetClock(utcSeconds, kOffset);
        ASSERT_EQ(Run(body), 0);
        ExpectNothingLeaked();
    }
};

TEST_F(ScheduleTest, AStartAtNightBeginsWarmAndAStartByDayStaysOff) {
    const struct {
        const char* what;
        const char* schedule;
        std::uint64_t start;
        bool night;
    } cases[] = {
        {"set times, 23:00", kTimes, Local(0, 23, 0), true},
        {"set times, 12:00", kTimes, Local(0, 12, 0), false},
        {"sun in Berlin, 23:00", kSunInBerlin, Local(0, 23, 0), true},
        {"sun in Berlin, 12:00", kSunInBerlin, Local(0, 12, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartFresh();
        WriteSettings(c.schedule);
        RunAt(c.start, [&] {
            const core::AppState& s = core::State();
            EXPECT_EQ(s.filter.enabled, c.night);
            if (c.night) {
                EXPECT_TRUE(ScreenIsUsersSetting());
                EXPECT_EQ(fake::TrayCalls().back().data.tip, u"Duskveil - ON (1300K, 60%)");
            } else {
                EXPECT_TRUE(fake::ColorEffectCalls().empty());
            }
            // The next step is on the next whole minute.
            EXPECT_EQ(fake::TimerPeriod(core::TIMER_SCHEDULE), 60000u);
            EXPECT_EQ(Count(u"Schedule: night begins") + Count(u"Schedule: day begins"), 0) << "a start is no boundary";
        });
    }
}

TEST_F(ScheduleTest, WithTheScheduleOffNothingOfItRuns) {
    fake::MakeDirectory(u"C:\\Users\\tester\\AppData\\Roaming\\Duskveil2");
    fake::WriteFile(apptest::kSettingsPath, kFilter + "[Schedule]\r\nMode=0\r\n");
    RunAt(Local(0, 23, 0), [] {
        EXPECT_FALSE(core::State().filter.enabled);
        EXPECT_FALSE(fake::IsTimerSet(core::TIMER_SCHEDULE));
        Send(os::WM_TIMECHANGE);
        ClickVeil();
        EXPECT_TRUE(ScreenIsUsersSetting());
        fake::Advance(24 * 3600 * 1000ull);
        EXPECT_TRUE(ScreenIsUsersSetting());
        EXPECT_EQ(core::State().filter.level, 1.0);
        for (const std::u16string& m : testsupport::LoggedMessages()) EXPECT_NE(m.rfind(u"Schedule:", 0), 0u);
    });
}

// From 20:55 into the night: the veil comes on in steps of a hundredth, each
// one on the screen and on the cursor alike, and ends on exactly the matrix
// the user's setting gives.
TEST_F(ScheduleTest, TheDuskFadeRisesInHundredthsToExactlyTheUsersMatrix) {
    WriteSettings(kTimes);
    RunAt(Local(0, 20, 55), [] {
        EXPECT_FALSE(core::State().filter.enabled);
        AdvanceTo(Local(0, 21, 0));
        EXPECT_EQ(Count(u"Schedule: night begins"), 1);
        std::vector<double> levels;
        std::size_t seen = fake::ColorEffectCalls().size();
        bool cursorChecked = false;
        while (os::GetUtcMillisecondsSince1970() < Local(0, 21, 40) * 1000) {
            fake::Advance(1000);
            if (fake::ColorEffectCalls().size() == seen) continue;
            seen = fake::ColorEffectCalls().size();
            levels.push_back(LevelOnScreen());
            if (!cursorChecked && levels.back() > 0.5) {
                // A white pixel of the arrow carries the screen's factors.
                const fake::CursorImage arrow = fake::DefaultCursorImage(32512);
                const std::optional<fake::CursorImage> tinted = fake::ReplacedSystemCursor(32512);
                ASSERT_TRUE(tinted);
                const os::ColorMatrix m = fake::ScreenColorEffect();
                for (std::size_t i = 0; i < arrow.pixels.size(); ++i) {
                    if (arrow.pixels[i] != 0xFFFFFFFFu) continue;
                    const std::uint32_t p = tinted->pixels[i];
                    EXPECT_NEAR(static_cast<double>((p >> 16) & 0xFF), 255.0 * m[0], 1.0);
                    EXPECT_NEAR(static_cast<double>((p >> 8) & 0xFF), 255.0 * m[6], 1.0);
                    EXPECT_NEAR(static_cast<double>(p & 0xFF), 255.0 * m[12], 1.0);
                    cursorChecked = true;
                    break;
                }
            }
        }
        EXPECT_TRUE(cursorChecked);
        ASSERT_GE(levels.size(), 90u);
        EXPECT_LT(levels.front(), 0.02);
        for (std::size_t i = 1; i < levels.size(); ++i) {
            EXPECT_GT(levels[i], levels[i - 1]);
            EXPECT_LE(levels[i] - levels[i - 1], 0.011) << i;
        }
        EXPECT_TRUE(ScreenIsUsersSetting());
        EXPECT_EQ(core::State().filter.level, 1.0);
        // The night is full: back to a step a minute, on the minute.
        EXPECT_LE(fake::TimerPeriod(core::TIMER_SCHEDULE), 60000u);
        EXPECT_EQ((os::GetUtcMillisecondsSince1970() + fake::TimerPeriod(core::TIMER_SCHEDULE)) % 60000, 0u);
        EXPECT_EQ(Count(u"Schedule: night begins"), 1);
        // Dawn lifts it the same way and ends on neutral.
        AdvanceTo(Local(1, 7, 31));
        EXPECT_EQ(Count(u"Schedule: day begins"), 1);
        EXPECT_FALSE(core::State().filter.enabled);
        EXPECT_TRUE(ScreenIsNeutral());
        EXPECT_FALSE(core::State().cursorsTinted);
    });
}

TEST_F(ScheduleTest, VeilOffAtNightHoldsUntilTheDayIsFullAndTheNextDuskComesAsUsual) {
    WriteSettings(kTimes);
    RunAt(Local(0, 23, 0), [] {
        ClickVeil();
        EXPECT_FALSE(core::State().filter.enabled);
        EXPECT_EQ(Count(u"Schedule: manual override until dawn"), 1);
        const std::size_t calls = fake::ColorEffectCalls().size();
        AdvanceTo(Local(1, 7, 15));
        EXPECT_FALSE(core::State().filter.enabled) << "the dawn fade must not bring it back";
        AdvanceTo(Local(1, 7, 31));
        EXPECT_FALSE(core::State().scheduleState.overrideActive);
        EXPECT_EQ(fake::ColorEffectCalls().size(), calls);
        AdvanceTo(Local(1, 21, 15));
        EXPECT_TRUE(core::State().filter.enabled);
        EXPECT_NEAR(LevelOnScreen(), 0.5, 0.02);
    });
}

// Space switches VEIL as a click does, so it is the user's choice too; the
// arrow keys move a slider and, like a drag, override nothing.
TEST_F(ScheduleTest, TheKeysFollowTheSameRulesAsTheMouse) {
    WriteSettings(kTimes);
    RunAt(Local(0, 23, 0), [] {
        Send(os::WM_KEYDOWN, os::VK_UP);
        EXPECT_FALSE(core::State().scheduleState.overrideActive);
        EXPECT_TRUE(core::State().filter.enabled);
        Send(os::WM_KEYDOWN, os::VK_SPACE);
        EXPECT_FALSE(core::State().filter.enabled);
        EXPECT_EQ(Count(u"Schedule: manual override until dawn"), 1);
        AdvanceTo(Local(1, 7, 15));
        EXPECT_FALSE(core::State().filter.enabled);
    });
}

TEST_F(ScheduleTest, APresetAtNightHoldsFullUntilDawnBeginsThenFadesOut) {
    WriteSettings(kTimes);
    RunAt(Local(0, 22, 0), [] {
        ClickNight();
        EXPECT_EQ(Count(u"Schedule: manual override until dawn"), 1);
        EXPECT_TRUE(fake::ScreenColorEffect() == color::FilterMatrix(1.0, 0.7));
        AdvanceTo(Local(1, 6, 59));
        EXPECT_TRUE(fake::ScreenColorEffect() == color::FilterMatrix(1.0, 0.7));
        AdvanceTo(Local(1, 7, 15));
        EXPECT_FALSE(core::State().scheduleState.overrideActive);
        EXPECT_NEAR(fake::ScreenColorEffect()[0], 0.5 * 0.7 + 0.5, 0.02);
        AdvanceTo(Local(1, 7, 31));
        EXPECT_TRUE(ScreenIsNeutral());
        EXPECT_EQ(core::State().filter.warmth, 1.0) << "the preset stays the night setting";
    });
}

TEST_F(ScheduleTest, VeilOnByDayHoldsUntilDuskAndHandsBackWhenTheNightIsFull) {
    WriteSettings(kTimes);
    RunAt(Local(0, 12, 0), [] {
        ClickVeil();
        EXPECT_EQ(Count(u"Schedule: manual override until dusk"), 1);
        EXPECT_TRUE(ScreenIsUsersSetting());
        const std::size_t calls = fake::ColorEffectCalls().size();
        AdvanceTo(Local(0, 21, 15));
        EXPECT_TRUE(core::State().scheduleState.overrideActive);
        EXPECT_TRUE(ScreenIsUsersSetting());
        AdvanceTo(Local(0, 21, 31));
        EXPECT_FALSE(core::State().scheduleState.overrideActive);
        EXPECT_EQ(fake::ColorEffectCalls().size(), calls) << "handing back changed nothing on the screen";
        AdvanceTo(Local(1, 7, 15));
        EXPECT_NEAR(LevelOnScreen(), 0.5, 0.02);
    });
}

TEST_F(ScheduleTest, ASliderDragAtNightChangesTheNightSettingAndSwitchesNothingOff) {
    WriteSettings(kTimes);
    RunAt(Local(0, 23, 0), [] {
        Send(os::WM_LBUTTONDOWN, 0, (200 << 16) | 80);
        Send(os::WM_MOUSEMOVE, 0, (250 << 16) | 80);
        Send(os::WM_LBUTTONUP);
        const double warmth = core::State().filter.warmth;
        EXPECT_LT(warmth, kWarmth);
        EXPECT_TRUE(fake::ScreenColorEffect() == color::FilterMatrix(warmth, kBrightness));
        EXPECT_FALSE(core::State().scheduleState.overrideActive);
        for (const std::u16string& m : testsupport::LoggedMessages()) EXPECT_EQ(m.find(u"override"), std::u16string::npos);
        AdvanceTo(Local(1, 7, 15));
        EXPECT_NEAR(LevelOnScreen(), 0.5, 0.02);
    });
}

// The clock set forward into the night, and the time zone changed under set
// times: both reach the screen at once, not at the next minute's step.
TEST_F(ScheduleTest, ATimeChangeIsFollowedAtOnce) {
    WriteSettings(kTimes);
    RunAt(Local(0, 12, 0, 30), [] {
        fake::SetClock(Local(0, 23, 0, 30), kOffset);
        EXPECT_FALSE(core::State().filter.enabled);
        Send(os::WM_TIMECHANGE);
        EXPECT_TRUE(ScreenIsUsersSetting());
        EXPECT_EQ(Count(u"Schedule: night begins"), 1);

        // 23:00:30 here is 07:00:30 in Tokyo: the dawn there has just begun.
        fake::SetClock(Local(0, 23, 0, 30), 9 * 60);
        fake::SetDynamicTimeZone(os::TIME_ZONE_ID_STANDARD, u"Tokyo Standard Time", -540);
        Send(os::WM_TIMECHANGE);
        EXPECT_EQ(Count(u"Schedule: day begins"), 1);
        EXPECT_NEAR(LevelOnScreen(), 1.0 - 0.5 / 30.0, 0.002);
        fake::Advance(15 * 60 * 1000);
        EXPECT_NEAR(LevelOnScreen(), 0.5 - 0.5 / 30.0, 0.011);
    });
}

TEST_F(ScheduleTest, TheEstimatedPlaceFollowsTheTimeZone) {
    WriteSettings("Mode=1\r\n");
    RunAt(Local(0, 12, 0), [] {
        const core::ScheduleState& st = core::State().scheduleState;
        EXPECT_EQ(st.placeSource, core::PlaceSource::Country);
        EXPECT_EQ(st.latitude, 52.52);
        // A German machine in Tokyo's zone is in Tokyo's zone.
        fake::SetDynamicTimeZone(os::TIME_ZONE_ID_DAYLIGHT, u"Tokyo Standard Time", -540);
        Send(os::WM_TIMECHANGE);
        EXPECT_EQ(st.placeSource, core::PlaceSource::TimeZone);
        EXPECT_EQ(st.latitude, 35.68);
        EXPECT_EQ(st.longitude, 139.69);
        // 12:00 in Berlin is 20:00 in Tokyo: night there.
        EXPECT_TRUE(core::State().filter.enabled);
        fake::SetDynamicTimeZone(os::TIME_ZONE_ID_STANDARD, u"Martian Standard Time", 300);
        Send(os::WM_TIMECHANGE);
        EXPECT_EQ(st.placeSource, core::PlaceSource::UtcOffset);
        EXPECT_EQ(st.latitude, 0.0);
        EXPECT_EQ(st.longitude, -75.0);
        EXPECT_EQ(schedule::SummarizeSchedule().place, u"0.0000, -75.0000 from the time zone (UTC offset -05:00)");
        fake::SetDynamicTimeZone(os::TIME_ZONE_ID_INVALID, u"", 0);
        Send(os::WM_TIMECHANGE);
        EXPECT_EQ(st.longitude, 15.0) << "without the zone, the clock's own offset";
        EXPECT_EQ(schedule::SummarizeSchedule().place, u"0.0000, 15.0000 from the time zone (UTC offset +01:00)");
    });
}

// The row, the report or a click may find the place before the first step of
// a mode; the step then finds it current and asks the time zone no more.
TEST_F(ScheduleTest, ThePlaceFoundBeforeTheFirstStepServesTheStep) {
    const struct {
        const char* what;
        std::function<void()> ask;
    } cases[] = {
        {"the row", [] { schedule::TodayTimesText(); }},
        {"the report", [] { schedule::SummarizeSchedule(); }},
        {"a click", [] { schedule::NoteManualChoice(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartFresh();
        fake::SetClock(Local(0, 12, 0), kOffset);
        core::State().schedule.mode = core::ScheduleMode::Sun;
        c.ask();
        EXPECT_EQ(fake::DynamicTimeZoneQueries(), 1);
        schedule::RunScheduleStep();
        EXPECT_EQ(fake::DynamicTimeZoneQueries(), 1);
        EXPECT_EQ(core::State().scheduleState.placeSource, core::PlaceSource::Country);
    }
}

TEST_F(ScheduleTest, AResumeAfterSleepingThroughDawnLiftsTheVeil) {
    WriteSettings(kTimes);
    RunAt(Local(0, 23, 0), [] {
        ASSERT_TRUE(ScreenIsUsersSetting());
        // The machine slept: the clocks jumped, no timer ran.
        fake::SetClock(Local(1, 9, 0), kOffset);
        Send(os::WM_POWERBROADCAST, os::PBT_APMRESUMEAUTOMATIC);
        fake::Advance(1200);
        EXPECT_TRUE(ScreenIsNeutral());
        EXPECT_FALSE(core::State().cursorsTinted);
        EXPECT_EQ(Count(u"Schedule: day begins"), 1);
    });
}

// A settle during the fade moves the level and re-applies what a display
// change may have dropped: one colour effect, not two, so one refusal counts
// once toward the two that switch to legacy ramps. In the full night the step
// changes nothing and the settle's own re-application is the one.
TEST_F(ScheduleTest, ADisplaySettlePutsTheFilterOnTheScreenOnce) {
    const struct {
        const char* what;
        std::uint64_t at;
    } cases[] = {
        {"in the dusk fade", Local(0, 21, 10)},
        {"in the full night", Local(0, 23, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartFresh();
        WriteSettings(kTimes);
        RunAt(c.at, [] {
            ASSERT_TRUE(core::State().filter.enabled);
            // The next step is seconds away, beyond both settles.
            ASSERT_GT(fake::TimerPeriod(core::TIMER_SCHEDULE), 1000u);
            const auto settle = [] {
                const std::size_t before = fake::ColorEffectCalls().size();
                Send(os::WM_DISPLAYCHANGE);
                fake::Advance(300);
                return fake::ColorEffectCalls().size() - before;
            };
            EXPECT_EQ(settle(), 1u);
            EXPECT_TRUE(fake::ColorEffectCalls().back().accepted);
            EXPECT_NEAR(LevelOnScreen(), core::State().filter.level, 1e-6);
            fake::RefuseColorEffects(os::ERROR_INVALID_PARAMETER);
            EXPECT_EQ(settle(), 1u);
            EXPECT_EQ(core::State().colorEffectFailures, 1);
            EXPECT_FALSE(core::State().useLegacyGamma);
        });
    }
}

// The API failed at start-up and the machine slept into the night: the settle
// starts the API before the step switches the filter on, so the night shows.
TEST_F(ScheduleTest, AResumeIntoTheNightStartsTheApiForTheStep) {
    WriteSettings(kTimes);
    fake::FailMagInitialize(5);
    RunAt(Local(0, 12, 0), [] {
        fake::FailMagInitialize(0);
        ASSERT_FALSE(core::State().magInitialized);
        fake::SetClock(Local(0, 23, 0), kOffset);
        Send(os::WM_POWERBROADCAST, os::PBT_APMRESUMEAUTOMATIC);
        fake::Advance(1200);
        EXPECT_TRUE(core::State().magInitialized);
        EXPECT_EQ(fake::ColorEffectCalls().size(), 1u);
        EXPECT_TRUE(ScreenIsUsersSetting());
    });
}

// By day the filter is off: a settle does not try an API that is down, whose
// failure box would then come with every display change.
TEST_F(ScheduleTest, ByDayASettleLeavesAnApiThatIsDownAlone) {
    WriteSettings(kTimes);
    fake::FailMagInitialize(5);
    RunAt(Local(0, 12, 0), [] {
        ASSERT_FALSE(core::State().filter.enabled);
        const std::size_t boxes = fake::MessageBoxes().size();
        Send(os::WM_DISPLAYCHANGE);
        fake::Advance(300);
        EXPECT_EQ(fake::MessageBoxes().size(), boxes);
        EXPECT_FALSE(core::State().magInitialized);
        fake::FailMagInitialize(0);
    });
}

TEST_F(ScheduleTest, SessionEndStopsTheScheduleSoNothingIsTintedAgain) {
    WriteSettings(kTimes);
    RunAt(Local(0, 20, 59), [] {
        Send(os::WM_ENDSESSION, 1);
        EXPECT_FALSE(fake::IsTimerSet(core::TIMER_SCHEDULE));
        fake::Advance(3600 * 1000);
        Send(os::WM_TIMECHANGE);
        EXPECT_FALSE(fake::IsTimerSet(core::TIMER_SCHEDULE));
        for (const fake::ColorEffectCall& call : fake::ColorEffectCalls())
            EXPECT_TRUE(call.matrix == color::IdentityMatrix()) << "only the session end's own identity";
        EXPECT_FALSE(core::State().cursorsTinted);
    });
}

// OFF -> SUNSET -> TIMES -> OFF, each saved by the deferred save. At 22:00 in
// Berlin both modes say night; leaving them keeps VEIL as it shows.
TEST_F(ScheduleTest, TheRowCyclesTheModeAndTheDeferredSaveKeepsIt) {
    fake::MakeDirectory(u"C:\\Users\\tester\\AppData\\Roaming\\Duskveil2");
    fake::WriteFile(apptest::kSettingsPath, kFilter);
    RunAt(Local(0, 22, 0), [] {
        core::State().panelPage = core::PanelPage::SettingsPage;
        const struct {
            const char* saved;
            bool enabled;
        } steps[] = {{"Mode=1", true}, {"Mode=2", true}, {"Mode=0", true}};
        for (const auto& step : steps) {
            SCOPED_TRACE(step.saved);
            Press(160, 300);
            fake::Advance(500);
            EXPECT_NE(fake::ReadFile(apptest::kSettingsPath).find(std::string("[Schedule]\r\n") + step.saved),
                      std::string::npos);
            EXPECT_EQ(core::State().filter.enabled, step.enabled);
        }
        EXPECT_FALSE(fake::IsTimerSet(core::TIMER_SCHEDULE));
        EXPECT_TRUE(ScreenIsUsersSetting());
    });
}

// Leaving the schedule in the middle of a fade: VEIL stays on, at the user's
// whole setting, not at the fade's level of that moment.
TEST_F(ScheduleTest, SwitchingTheScheduleOffDuringAFadePutsTheUsersSettingBack) {
    WriteSettings(kTimes);
    RunAt(Local(0, 21, 10), [] {
        ASSERT_NEAR(LevelOnScreen(), 1.0 / 3.0, 0.02);
        core::State().panelPage = core::PanelPage::SettingsPage;
        Press(160, 300);  // TIMES -> OFF
        EXPECT_EQ(core::State().schedule.mode, core::ScheduleMode::Off);
        EXPECT_TRUE(core::State().filter.enabled);
        EXPECT_TRUE(ScreenIsUsersSetting());
        EXPECT_EQ(core::State().filter.level, 1.0);
    });
}

// A click promised its boundaries under the old mode; the new mode leads at once.
TEST_F(ScheduleTest, CyclingTheModeEndsAnOverride) {
    WriteSettings(kSunInBerlin);
    RunAt(Local(0, 23, 0), [] {
        ClickVeil();
        ASSERT_TRUE(core::State().scheduleState.overrideActive);
        ASSERT_TRUE(ScreenIsNeutral());
        core::State().panelPage = core::PanelPage::SettingsPage;
        Press(160, 300);  // SUNSET -> TIMES
        EXPECT_FALSE(core::State().scheduleState.overrideActive);
        EXPECT_TRUE(ScreenIsUsersSetting()) << "23:00 is night under set times";
    });
}

// ---- The clock's own changes -------------------------------------------------

// Central Europe's daylight saving on the simulated machine, whose local clock
// the test moves at the moment of the change, as Windows does.
void BerlinDaylightSaving() {
    const os::DynamicTimeZoneInfo zone = testdata::CentralEurope();
    fake::SetDaylightSaving(zone.daylightBias, zone.daylightDate, zone.standardDate);
}
std::uint64_t UtcOf(int year, int month, int day, int hour, int minute = 0) {
    const std::int64_t days = fake::detail::DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return static_cast<std::uint64_t>(days * 86400 + hour * 3600 + minute * 60);
}
void ChangeClockAt(std::uint64_t utcSeconds, std::int32_t minutes) {
    fake::ChangeLocalClockAt(utcSeconds * 1000, minutes);
    AdvanceTo(utcSeconds);
}
// The level of every matrix put on the screen from `first` on.
std::vector<double> LevelsSince(std::size_t first) {
    std::vector<double> levels;
    const auto& calls = fake::ColorEffectCalls();
    for (std::size_t i = first; i < calls.size(); ++i)
        levels.push_back((1.0 - calls[i].matrix[0]) / (1.0 - kBrightness));
    return levels;
}

// 01:45 with a 30-minute fade on the night the clock goes from 02:00 to 03:00:
// the fade is half done at the change and goes on from there to 03:15.
TEST_F(ScheduleTest, TheSpringChangeGoesOnWithTheFadeItInterrupts) {
    BerlinDaylightSaving();
    WriteSettings("Mode=2\r\nNightStart=01:45\r\nNightEnd=07:00\r\nFadeMinutes=30\r\n");
    const std::uint64_t change = UtcOf(2025, 3, 30, 1);
    fake::SetClock(change - 20 * 60, 60);  // 01:40
    ASSERT_EQ(Run([&] {
        const std::size_t first = fake::ColorEffectCalls().size();
        ChangeClockAt(change, 60);
        EXPECT_NEAR(LevelOnScreen(), 0.5, 0.011);
        AdvanceTo(change + 20 * 60);  // 03:20
        EXPECT_TRUE(ScreenIsUsersSetting());
        const std::vector<double> levels = LevelsSince(first);
        ASSERT_GE(levels.size(), 90u);
        for (std::size_t i = 1; i < levels.size(); ++i) EXPECT_LE(levels[i] - levels[i - 1], 0.011) << i;
        EXPECT_EQ(Count(u"Schedule: night begins"), 1);
        EXPECT_EQ(schedule::TodayTimesText(), u"ON 01:45 \u00B7 OFF 07:00");
    }), 0);
    ExpectNothingLeaked();
}

// 02:30 on the night the clock goes back from 03:00 to 02:00: one dusk, at
// the first 02:30; the second passes with the night already full.
TEST_F(ScheduleTest, TheAutumnChangeRunsTheDuskInTheRepeatedHourOnce) {
    BerlinDaylightSaving();
    WriteSettings("Mode=2\r\nNightStart=02:30\r\nNightEnd=07:00\r\nFadeMinutes=30\r\n");
    const std::uint64_t change = UtcOf(2025, 10, 26, 1);
    fake::SetClock(change - 40 * 60, 120);  // 02:20 daylight time
    ASSERT_EQ(Run([&] {
        ChangeClockAt(change, -60);
        EXPECT_TRUE(ScreenIsUsersSetting());
        const std::size_t full = fake::ColorEffectCalls().size();
        AdvanceTo(change + 60 * 60);  // 03:00 standard time
        EXPECT_EQ(fake::ColorEffectCalls().size(), full) << "the second 02:30 changed nothing";
        EXPECT_EQ(Count(u"Schedule: night begins"), 1);
        EXPECT_EQ(Count(u"Schedule: day begins"), 0);
    }), 0);
    ExpectNothingLeaked();
}

TEST_F(ScheduleTest, TheReportSaysModePlaceTimesLevelAndOverride) {
    WriteSettings(kSunInBerlin);
    RunAt(Local(0, 23, 0), [] {
        const auto section = [] {
            const std::u16string report = diag::BuildSupportBundle({});
            const std::size_t from = report.find(u"=== SCHEDULE ===");
            return report.substr(from, report.find(u"\r\n\r\n", from) - from);
        };
        const std::u16string on = section();
        EXPECT_NE(on.find(u"Mode:           SUNSET\r\n"), std::u16string::npos) << fake::ToUtf8(on);
        EXPECT_NE(on.find(u"Set times:      21:00 - 07:00, fade 30 min\r\n"), std::u16string::npos);
        EXPECT_NE(on.find(u"Place:          52.5200, 13.4000 from settings.ini\r\n"), std::u16string::npos);
        EXPECT_NE(on.find(u"Today:          ON 17:"), std::u16string::npos);
        EXPECT_NE(on.find(u"Level:          1.000\r\n"), std::u16string::npos);
        EXPECT_NE(on.find(u"Override:       none"), std::u16string::npos);
        ClickVeil();
        const std::u16string overridden = section();
        EXPECT_NE(overridden.find(u"Override:       VEIL OFF until dawn, hands over at 06:"), std::u16string::npos)
            << fake::ToUtf8(overridden);
    });
}

}  // namespace
