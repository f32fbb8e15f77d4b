#include "diag/support_bundle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "brightness/display_facts.h"
#include "color/warmth_model.h"
#include "core/app_state.h"
#include "core/event_log.h"
#include "core/format.h"
#include "core/messages.h"
#include "core/product.h"
#include "core/requests.h"
#include "diag/native_processor.h"
#include "fake_os/fake_diagnostics.h"
#include "fake_os/fake_os.h"
#include "machine_test.h"
#include "os/system.h"
#include "os/win_constants.h"
#include "persist/autostart.h"

namespace {

using os::RegRoot;

constexpr char16_t kCurrentVersion[] = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
constexpr char16_t kBiosKey[] = u"HARDWARE\\DESCRIPTION\\System\\BIOS";
constexpr char16_t kCpuKey[] = u"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
constexpr char16_t kFolder[] = u"C:\\Users\\tester\\AppData\\Roaming\\Duskveil2";
using apptest::kLogPath;
using apptest::kSettingsPath;

const std::u16string kEmail = core::kSupportEmail;
const std::u16string kRule(63, u'=');

// The report with the displays' facts read as the display-I/O worker reads them.
std::u16string Report() {
    brightness::DisplayIo io;
    return diag::BuildSupportBundle(brightness::QueryDisplayFacts(&io));
}

// The COPY click: the worker reads the displays' facts, then the copy completes.
void Copy() {
    core::RequestSupportCopy();
    fake::Advance(0);
}

// The report's lines; a line end other than CR LF fails the test.
std::vector<std::u16string> Lines(const std::u16string& text) {
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(u"\r\n", start);
        if (end == std::u16string::npos) {
            ADD_FAILURE() << "text does not end with CR LF";
            lines.push_back(text.substr(start));
            break;
        }
        std::u16string line = text.substr(start, end - start);
        EXPECT_EQ(line.find_first_of(u"\r\n"), std::u16string::npos) << "stray line break in " << fake::ToUtf8(line);
        lines.push_back(std::move(line));
        start = end + 2;
    }
    return lines;
}

std::vector<std::u16string> HeaderLines(std::u16string_view subject) {
    return {u"TO: " + kEmail,
            u"SUBJECT: " + std::u16string(subject),
            u"",
            kRule,
            u"  PASTE THIS INTO A NEW EMAIL TO " + kEmail,
            kRule,
            u"",
            u">> DESCRIBE WHAT'S HAPPENING ABOVE THIS LINE <<",
            u"",
            u"",
            u"",
            u">> AUTOMATIC DIAGNOSTICS - DO NOT EDIT BELOW THIS LINE <<",
            u""};
}

void ExpectLines(const std::vector<std::u16string>& actual, const std::vector<std::u16string>& expected) {
    const std::size_t n = std::max(actual.size(), expected.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::u16string a = i < actual.size() ? actual[i] : u"<missing>";
        const std::u16string e = i < expected.size() ? expected[i] : u"<none>";
        EXPECT_EQ(fake::ToUtf8(a), fake::ToUtf8(e)) << "line " << i;
    }
}

// Where a line with this beginning stands, or npos.
std::size_t Find(const std::vector<std::u16string>& lines, std::u16string_view prefix) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].starts_with(prefix)) return i;
    return std::u16string::npos;
}

std::u16string LineStarting(const std::u16string& text, std::u16string_view prefix) {
    const std::vector<std::u16string> lines = Lines(text);
    const std::size_t i = Find(lines, prefix);
    return i == std::u16string::npos ? u"<absent>" : lines[i];
}

std::u16string RgbText(double warmth) {
    const color::Rgb3 g = color::WarmthToGains(warmth);
    return core::Format(u"(%.3f, %.3f, %.3f)", g.r, g.g, g.b);
}

class SupportBundleTest : public testsupport::MachineTest {
protected:
    void TearDown() override {
        EXPECT_FALSE(fake::ClipboardOpenByUs()) << "clipboard left open";
        MachineTest::TearDown();
    }
};

TEST_F(SupportBundleTest, ReportOfAFreshStartOnABareMachine) {
    fake::SetLocalDate(2026, 1, 2);
    fake::SetLocalTime(3, 4, 5, 678);
    std::vector<std::u16string> expected = HeaderLines(u"Duskveil Windows 2.23 - Feedback (Windows b19045)");
    const std::vector<std::u16string> rest = {
        u"=== APP ===",
        u"Version:        2.23",
        u"Now:            2026-01-02 03:04:05",
        u"",
        u"=== SYSTEM ===",
        u"Platform:       Windows",
        u"OS:             Windows",
        u"Version:        10.0.19045",
        u"Hardware:       unknown",
        u"CPU:            unknown (x64, 8 cores)",
        u"Memory:         16.0 GB",
        u"Locale:         en-US",
        u"Timezone:       W. Europe Standard Time",
        u"UI DPI:         96 dpi",
        u"DWM composition: enabled",
        u"",
        u"=== DISPLAYS ===",
        u"Total:          1",
        u"[0] Generic PnP Monitor  (PRIMARY)",
        u"    Device:        \\\\.\\DISPLAY1",
        u"    Mode:          1920x1080 @ 60Hz, 32-bit",
        u"    DDC/CI bright: not supported",
        u"Adapter:        Simulated Display Adapter",
        u"",
        u"=== FILTER STATE ===",
        u"Enabled (VEIL): OFF",
        u"Intensity:      0.385  (warmth slider)",
        u"-> Kelvin:      4000K",
        u"-> Target RGB:  " + RgbText(0.3846153846153846),
        u"Brightness:     1.000  (100%)",
        u"Allow ext. dim: OFF",
        u"Active preset:  DAY (~4000K)",
        u"Pipeline:       Magnification API",
        u"",
        u"=== PWM-SAFE MODE ===",
        u"Toggle:           OFF",
        u"Available:        no",
        u"Locked at 100%:   no",
        u"Pending verify:   no",
        u"At 100% / total:  0 of 0",
        u"",
        u"=== SETTINGS ===",
        u"Launch at start:  OFF",
        u"Allow extreme dim:OFF",
        u"Legacy gamma:     OFF",
        u"PWM-Safe mode:    OFF",
        u"Autostart key:    not set",
        u"",
        u"=== SCHEDULE ===",
        u"Mode:           OFF",
        u"Set times:      21:00 - 07:00, fade 30 min",
        u"",
        u"=== HOTKEYS ===",
        u"Enabled:        ON",
        u"Toggle:         Ctrl+Alt+Shift+F9 - not registered",
        u"Open:           Ctrl+Alt+Shift+F10 - not registered",
        u"Warmer:         Ctrl+Alt+Shift+End - not registered",
        u"Cooler:         Ctrl+Alt+Shift+Home - not registered",
        u"Dimmer:         Ctrl+Alt+Shift+PageDown - not registered",
        u"Brighter:       Ctrl+Alt+Shift+PageUp - not registered",
        u"",
        u"=== PAUSE ===",
        u"Full screen:    OFF",
        u"Programs:       none",
        u"Paused:         no",
        u"",
        u"=== EVENT LOG (most recent 0, oldest first) ===",
        u"",
        u"=== END DIAGNOSTICS ===",
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    ExpectLines(Lines(Report()), expected);
}

TEST_F(SupportBundleTest, ReportOfABusyMachineLineByLine) {
    fake::SetRtlVersion(0, 10, 0, 22631);
    fake::SetRegString(RegRoot::LocalMachine, kCurrentVersion, u"ProductName", u"Windows 10 Pro");
    fake::SetRegString(RegRoot::LocalMachine, kCurrentVersion, u"DisplayVersion", u"23H2");
    fake::SetRegDword(RegRoot::LocalMachine, kCurrentVersion, u"UBR", 4037);
    fake::SetRegString(RegRoot::LocalMachine, kBiosKey, u"SystemManufacturer", u"Contoso");
    fake::SetRegString(RegRoot::LocalMachine, kBiosKey, u"SystemProductName", u"Nightbook 14");
    fake::SetRegString(RegRoot::LocalMachine, kCpuKey, u"ProcessorNameString", u"  Contoso C9 @ 3.10GHz");
    fake::SetNativeSystemInfo(os::PROCESSOR_ARCHITECTURE_ARM64, 12);
    fake::SetTotalPhysicalMemory(8ull * 1024 * 1024 * 1024 + 512ull * 1024 * 1024);
    fake::SetUserLocaleName(u"de-DE");
    fake::SetTimeZone(os::TIME_ZONE_ID_DAYLIGHT, u"W. Europe Standard Time", u"W. Europe Daylight Time");
    fake::SetDisplayDevices({
        {u"\\\\.\\DISPLAY1", u"Contoso Graphics", os::DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | os::DISPLAY_DEVICE_PRIMARY_DEVICE},
        {u"\\\\.\\DISPLAY2", u"Contoso Graphics", os::DISPLAY_DEVICE_ATTACHED_TO_DESKTOP},
        {u"\\\\.\\DISPLAY3", u"Idle Adapter", 0},
        {u"\\\\.\\DISPLAY4", u"contoso graphics", os::DISPLAY_DEVICE_ATTACHED_TO_DESKTOP},
    });
    fake::MonitorRecord dell;
    dell.monitor = {1920, 0, 4480, 1440};
    dell.work = dell.monitor;
    dell.deviceName = u"\\\\.\\DISPLAY2";
    dell.mode = {2560, 1440, 144, 32};
    fake::PhysicalMonitorRecord panel;
    panel.description = u"DELL U2720Q";
    panel.minimum = 10;
    panel.current = 70;
    panel.maximum = 90;
    dell.physical.push_back(panel);
    fake::AddMonitor(dell);

    // The machine has run for two days and a bit.
    constexpr std::uint64_t kNow = 200'000'000;
    fake::SetTickCount(kNow);
    fake::SetLocalDate(2026, 12, 18);
    fake::SetLocalTime(21, 4, 7, 31);
    core::AppState& s = core::State();
    s.sessionStartTick = kNow - (86400000ull + 3 * 3600000ull + 5 * 60000ull + 7000ull);
    s.dpi = 144;
    s.filter = {true, 1.0, 0.857};
    s.allowExtremeDim = true;
    s.useLegacyGamma = true;
    s.legacyModeAutoSet = true;
    s.rampRejected = true;
    s.rampsAccepted = 3;
    s.rampsRejected = 2;
    s.gammaRangeExpanded = true;
    s.gammaFixEpoch = 1'699'700'000;  // before the simulated boot, 200'000 s ago
    s.launchAtStartup = true;
    s.pauseSettings = {true, {u"vlc.exe", u"Steam.exe"}, true};
    s.pause.watchPause = {core::PauseReason::Program, u"Steam.exe"};
    s.pwmSafe.modeOn = true;
    s.pwmSafe.available = true;
    s.pwmSafe.verifyPending = true;
    s.pwmSafe.targetCount = 2;
    s.pwmSafe.atFullCount = 1;
    s.pwmSafe.retrySlowed = true;
    s.pwmSafe.snapshots = {{u"\\\\.\\DISPLAY2", 70}, {u"Built-in %s panel", 40}};
    s.settingsPath = kSettingsPath;
    fake::SetRegString(RegRoot::CurrentUser, persist::kRunKey, persist::kRunValue, u"D:\\Old\\Duskveil.exe");

    fake::WriteFile(kLogPath, "old 1\r\nold 2\r\n");
    core::LogEvent(u"first %s", u"100%s");
    core::OpenLogFile(kLogPath);
    core::LogEvent(u"second");

    std::vector<std::u16string> expected = HeaderLines(u"Duskveil Windows 2.23 - Feedback (Windows 11 b22631)");
    const std::vector<std::u16string> rest = {
        u"=== APP ===",
        u"Version:        2.23",
        u"Now:            2026-12-18 21:04:07",
        u"Session uptime: 1d 3h 5m",
        u"",
        u"=== SYSTEM ===",
        u"Platform:       Windows",
        u"OS:             Windows 11",
        u"Edition:        23H2",
        u"Version:        10.0.22631.4037",
        u"Hardware:       Contoso Nightbook 14",
        u"CPU:              Contoso C9 @ 3.10GHz (ARM64, 12 cores)",
        u"Memory:         8.5 GB",
        u"Locale:         de-DE",
        u"Timezone:       W. Europe Standard Time",
        u"UI DPI:         144 dpi",
        u"DWM composition: enabled",
        u"",
        u"=== DISPLAYS ===",
        u"Total:          2",
        u"[0] Generic PnP Monitor  (PRIMARY)",
        u"    Device:        \\\\.\\DISPLAY1",
        u"    Mode:          1920x1080 @ 60Hz, 32-bit",
        u"    DDC/CI bright: not supported",
        u"[1] DELL U2720Q",
        u"    Device:        \\\\.\\DISPLAY2",
        u"    Mode:          2560x1440 @ 144Hz, 32-bit",
        u"    DDC/CI bright: supported",
        u"    HW brightness: 70 (range 10..90)",
        u"Adapter:        Contoso Graphics",
        u"Adapter:        contoso graphics",
        u"",
        u"=== FILTER STATE ===",
        u"Enabled (VEIL): ON",
        u"Intensity:      1.000  (warmth slider)",
        u"-> Kelvin:      0K",
        u"-> Target RGB:  (1.000, 0.000, 0.000)",
        u"Brightness:     0.857  (86%)",
        u"Allow ext. dim: ON",
        u"Active preset:  NIGHT (0K, pure red)",
        u"Pipeline:       Legacy gamma (SetDeviceGammaRamp)  ** LAST APPLY REJECTED by Windows - range-limited **",
        u"Ramp applies:   accepted 3 / rejected 2 this session",
        u"Gamma range:    expanded (GdiIcmGammaRange=256)",
        u"Gamma fix:      applied + restart done, ramps STILL rejected (driver level limit?) - banner demoted",
        u"",
        u"=== PWM-SAFE MODE ===",
        u"Toggle:           ON",
        u"Available:        yes",
        u"Locked at 100%:   no",
        u"Pending verify:   yes",
        u"At 100% / total:  1 of 2",
        u"Target type:      includes external display(s) (DDC/CI)",
        u"Retry pace:       slowed to 30s (display would not hold 100%)",
        u"Brightness snapshots taken on enable:",
        u"  Built-in %s panel -> 40",
        u"  \\\\.\\DISPLAY2 -> 70",
        u"",
        u"=== SETTINGS ===",
        u"Launch at start:  ON",
        u"Allow extreme dim:ON",
        u"Legacy gamma:     ON  (auto-fallback on this hardware)",
        u"PWM-Safe mode:    ON",
        u"Autostart key:    D:\\Old\\Duskveil.exe",
        u"  target exists:  NO - STALE PATH",
        u"  is this exe:    NO - DIFFERENT COPY",
        u"Settings file:    " + std::u16string(kSettingsPath),
        u"",
        u"=== SCHEDULE ===",
        u"Mode:           OFF",
        u"Set times:      21:00 - 07:00, fade 30 min",
        u"",
        u"=== HOTKEYS ===",
        u"Enabled:        ON",
        u"Toggle:         Ctrl+Alt+Shift+F9 - not registered",
        u"Open:           Ctrl+Alt+Shift+F10 - not registered",
        u"Warmer:         Ctrl+Alt+Shift+End - not registered",
        u"Cooler:         Ctrl+Alt+Shift+Home - not registered",
        u"Dimmer:         Ctrl+Alt+Shift+PageDown - not registered",
        u"Brighter:       Ctrl+Alt+Shift+PageUp - not registered",
        u"",
        u"=== PAUSE ===",
        u"Full screen:    ON",
        u"Programs:       vlc.exe;Steam.exe",
        u"Paused:         yes, Steam.exe in front",
        u"",
        u"=== EVENT LOG (most recent 2, oldest first) ===",
        u"[21:04:07.031] first 100%s",
        u"[21:04:07.031] second",
        u"",
        u"=== PERSISTED LOG (last 40 lines; survives restarts, so boot",
        u"    sessions are visible; may repeat current-session lines) ===",
        u"old 1",
        u"old 2",
        u"---------- session start ----------",
        u"[21:04:07.031] first 100%s",
        u"[21:04:07.031] second",
        u"",
        u"=== END DIAGNOSTICS ===",
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    ExpectLines(Lines(Report()), expected);
    EXPECT_FALSE(s.gammaFixDemoted) << "building the report records no demotion";
    EXPECT_EQ(s.eventLog.lines.size(), 2u) << "building the report logs nothing";
}

TEST_F(SupportBundleTest, NowLineCarriesTheDateAcrossMidnightAndLeapDays) {
    fake::SetLocalDate(2024, 12, 31);
    fake::SetLocalTime(23, 59, 59, 999);
    EXPECT_EQ(LineStarting(Report(), u"Now:"), u"Now:            2024-12-31 23:59:59");
    fake::Advance(1);
    EXPECT_EQ(LineStarting(Report(), u"Now:"), u"Now:            2025-01-01 00:00:00");
    fake::SetLocalDate(2024, 2, 28);
    fake::SetLocalTime(23, 0, 0);
    fake::Advance(3600ull * 1000 * 25);
    EXPECT_EQ(LineStarting(Report(), u"Now:"), u"Now:            2024-03-01 00:00:00");
    fake::SetTickCount(fake::kDefaultTick + 50'000'000);  // moving the clock keeps the date
    EXPECT_EQ(LineStarting(Report(), u"Now:"), u"Now:            2024-03-01 00:00:00");
}

TEST_F(SupportBundleTest, UptimeShowsTheTwoLargestUnits) {
    struct Case {
        std::uint64_t ms;
        std::u16string_view text;
    };
    constexpr std::uint64_t s = 1000, m = 60 * s, h = 60 * m, d = 24 * h;
    const Case cases[] = {
        {0, u"0s"},           {999, u"0s"},         {37 * s, u"37s"},         {4 * m + 12 * s, u"4m 12s"},
        {59 * m + 59 * s, u"59m 59s"}, {2 * h, u"2h 0m"}, {2 * h + 59 * s, u"2h 0m"}, {d - 1, u"23h 59m"},
        {d + 3 * h + 5 * m + 59 * s, u"1d 3h 5m"}, {400 * d, u"400d 0h 0m"},
    };
    for (const Case& c : cases) EXPECT_EQ(fake::ToUtf8(diag::FormatUptime(c.ms)), fake::ToUtf8(c.text)) << c.ms;

    core::State().sessionStartTick = fake::kDefaultTick - 37 * s;
    EXPECT_EQ(LineStarting(Report(), u"Session uptime: "), u"Session uptime: 37s");
    core::State().sessionStartTick = fake::kDefaultTick + 5000;  // a clock that went backwards
    EXPECT_EQ(LineStarting(Report(), u"Session uptime: "), u"Session uptime: 0s");
}

TEST_F(SupportBundleTest, FilterLinesForWarmthAndBrightness) {
    struct Case {
        double warmth;
        double brightness;
        std::u16string_view kelvin;
        std::u16string_view brightnessLine;
        std::u16string_view preset;
    };
    const Case cases[] = {
        {1.0, 1.0, u"-> Kelvin:      0K", u"Brightness:     1.000  (100%)", u"Active preset:  NIGHT (0K, pure red)"},
        {0.6, 0.857, u"-> Kelvin:      2600K", u"Brightness:     0.857  (86%)", u"Active preset:  EVENING (~2700K)"},
        {0.7, 0.29, u"-> Kelvin:      1950K", u"Brightness:     0.290  (29%)", u"Active preset:  custom"},
        {0.0, 0.1, u"-> Kelvin:      6500K", u"Brightness:     0.100  (10%)", u"Active preset:  custom"},
        {0.4, 0.0, u"-> Kelvin:      3900K", u"Brightness:     0.000  (0%)", u"Active preset:  DAY (~4000K)"},
        {1.5, 0.005, u"-> Kelvin:      0K", u"Brightness:     0.005  (1%)", u"Active preset:  custom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warmth);
        core::State().filter.warmth = c.warmth;
        core::State().filter.brightness = c.brightness;
        const std::u16string text = Report();
        EXPECT_EQ(LineStarting(text, u"-> Kelvin:"), c.kelvin);
        EXPECT_EQ(LineStarting(text, u"Brightness:"), c.brightnessLine);
        EXPECT_EQ(LineStarting(text, u"Active preset:"), c.preset);
    }
    core::State().filter.warmth = 0.0;
    EXPECT_EQ(LineStarting(Report(), u"-> Target RGB:"), u"-> Target RGB:  (1.000, 1.000, 1.000)");
}

TEST_F(SupportBundleTest, LegacyLinesFollowTheirFlags) {
    core::AppState& s = core::State();
    s.useLegacyGamma = true;
    std::u16string text = Report();
    EXPECT_EQ(LineStarting(text, u"Pipeline:"), u"Pipeline:       Legacy gamma (SetDeviceGammaRamp)");
    EXPECT_EQ(LineStarting(text, u"Ramp applies:"), u"Ramp applies:   accepted 0 / rejected 0 this session");
    EXPECT_EQ(LineStarting(text, u"Gamma range:"),
              u"Gamma range:    Windows default (strong ramps blocked until expanded)");
    EXPECT_EQ(LineStarting(text, u"Gamma fix:"), u"<absent>");
    EXPECT_EQ(LineStarting(text, u"Legacy gamma:"), u"Legacy gamma:     ON  (user-chosen)");

    // Rejected and expanded, but the machine has not restarted since the fix.
    s.rampRejected = true;
    s.gammaRangeExpanded = true;
    s.gammaFixEpoch = 1'700'000'000;
    text = Report();
    EXPECT_EQ(LineStarting(text, u"Gamma fix:"), u"<absent>");

    // Legacy mode off: a stale rejection is not reported.
    s.useLegacyGamma = false;
    text = Report();
    EXPECT_EQ(LineStarting(text, u"Pipeline:"), u"Pipeline:       Magnification API");
    EXPECT_EQ(LineStarting(text, u"Ramp applies:"), u"<absent>");
}

TEST_F(SupportBundleTest, PwmSafeLinesFollowTheController) {
    core::PwmSafeController& c = core::State().pwmSafe;
    c.available = true;
    c.builtInOnly = true;
    c.locked = true;
    c.targetCount = 1;
    c.atFullCount = 1;
    const std::u16string text = Report();
    EXPECT_EQ(LineStarting(text, u"Target type:"),
              u"Target type:      built-in panel(s) only (WMI) - externals not controllable");
    EXPECT_EQ(LineStarting(text, u"Locked at 100%:"), u"Locked at 100%:   yes");
    EXPECT_EQ(LineStarting(text, u"Retry pace:"), u"<absent>");
    EXPECT_EQ(LineStarting(text, u"Brightness snapshots"), u"<absent>");
}

TEST_F(SupportBundleTest, AutostartEntryOfThisExecutable) {
    const std::u16string exe = fake::kDefaultExecutablePath;
    fake::SetRegString(RegRoot::CurrentUser, persist::kRunKey, persist::kRunValue, persist::QuotedCommand(exe));
    const std::vector<std::u16string> lines = Lines(Report());
    const std::size_t at = Find(lines, u"Autostart key:");
    ASSERT_NE(at, std::u16string::npos);
    EXPECT_EQ(lines[at], u"Autostart key:    " + persist::QuotedCommand(exe));
    EXPECT_EQ(lines[at + 1], u"  target exists:  yes");
    EXPECT_EQ(lines[at + 2], u"  is this exe:    yes");
}

TEST_F(SupportBundleTest, SystemLinesFallBackWhenWindowsRefuses) {
    fake::FailMemoryStatus();
    fake::FailUserLocaleName();
    fake::SetTimeZone(os::TIME_ZONE_ID_INVALID, u"Ignored Zone");
    fake::SetDwmComposition(os::E_FAIL, true);
    fake::SetNativeSystemInfo(6, 0);  // Itanium
    fake::RemoveExport(u"ntdll.dll", "RtlGetVersion");
    core::State().dpi = 0;
    const std::u16string text = Report();
    EXPECT_EQ(LineStarting(text, u"Memory:"), u"Memory:         0.0 GB");
    EXPECT_EQ(LineStarting(text, u"Locale:"), u"Locale:         unknown");
    EXPECT_EQ(LineStarting(text, u"Timezone:"), u"Timezone:       unknown");
    EXPECT_EQ(LineStarting(text, u"DWM composition:"), u"DWM composition: disabled");
    EXPECT_EQ(LineStarting(text, u"CPU:"), u"CPU:            unknown (unknown, 0 cores)");
    EXPECT_EQ(LineStarting(text, u"UI DPI:"), u"UI DPI:         96 dpi");
    EXPECT_EQ(LineStarting(text, u"Version:        1"), u"<absent>");
    EXPECT_EQ(LineStarting(text, u"Version:        0"), u"Version:        0.0.0");
    EXPECT_EQ(LineStarting(text, u"SUBJECT:"), u"SUBJECT: Duskveil Windows 2.23 - Feedback (Windows b0)");

    fake::SetDwmComposition(os::S_OK, false);
    EXPECT_EQ(LineStarting(Report(), u"DWM composition:"), u"DWM composition: disabled");
}

TEST_F(SupportBundleTest, CompositionIsAskedOfTheSystemFoldersDwmapiAndDisabledWithoutIt) {
    fake::SetDwmComposition(os::S_OK, true);
    EXPECT_EQ(LineStarting(Report(), u"DWM composition:"), u"DWM composition: enabled");
    ASSERT_FALSE(fake::LibraryLoadExCalls().empty());
    EXPECT_EQ(fake::LibraryLoadExCalls().back().name, u"dwmapi.dll");
    EXPECT_EQ(fake::LibraryLoadExCalls().back().flags, os::LOAD_LIBRARY_SEARCH_SYSTEM32);
    EXPECT_FALSE(fake::IsLibraryLoaded(u"dwmapi.dll"));

    fake::RemoveExport(u"dwmapi.dll", "DwmIsCompositionEnabled");
    EXPECT_EQ(LineStarting(Report(), u"DWM composition:"), u"DWM composition: disabled");
    fake::RemoveLibrary(u"dwmapi.dll");
    EXPECT_EQ(LineStarting(Report(), u"DWM composition:"), u"DWM composition: disabled");
}

TEST_F(SupportBundleTest, ArchitectureNames) {
    const std::pair<std::uint16_t, std::u16string_view> cases[] = {
        {0, u"x86"}, {5, u"ARM"}, {9, u"x64"}, {12, u"ARM64"}, {6, u"unknown"}, {0xFFFF, u"unknown"}};
    for (const auto& [code, name] : cases) {
        fake::SetNativeSystemInfo(code, 4);
        EXPECT_EQ(diag::QueryNativeProcessor().architecture, name) << code;
        EXPECT_EQ(diag::QueryNativeProcessor().processorCount, 4u);
    }
}

TEST_F(SupportBundleTest, FullFixedSizeFieldsAndPercentSignsArePrintedAsTheyAre) {
    // Windows fills a field to its last character and leaves out the terminator.
    const std::u16string zone = u"A Time Zone Name Of Forty Characters Long";
    fake::SetTimeZone(os::TIME_ZONE_ID_STANDARD, zone);
    const std::u16string adapter = u"%s%d%n " + std::u16string(200, u'G');
    fake::SetDisplayDevices({{u"\\\\.\\DISPLAY1", adapter, os::DISPLAY_DEVICE_ATTACHED_TO_DESKTOP}});
    fake::SetUserLocaleName(u"x-%s");
    fake::SetRegString(RegRoot::LocalMachine, kCurrentVersion, u"ProductName", u"Windows %s %d");
    fake::SetRegString(RegRoot::LocalMachine, kBiosKey, u"SystemManufacturer", u"%s");
    fake::SetRegString(RegRoot::LocalMachine, kBiosKey, u"SystemProductName", u"%d%%");
    fake::SetRegString(RegRoot::LocalMachine, kCpuKey, u"ProcessorNameString", u"%s %lu");
    // A locale name longer than the 85-character buffer cannot be had.
    const std::u16string text = Report();
    EXPECT_EQ(LineStarting(text, u"Timezone:"), u"Timezone:       " + zone.substr(0, 32));
    EXPECT_EQ(LineStarting(text, u"Adapter:"), u"Adapter:        " + adapter.substr(0, 128));
    EXPECT_EQ(LineStarting(text, u"Locale:"), u"Locale:         x-%s");
    EXPECT_EQ(LineStarting(text, u"OS:"), u"OS:             Windows %s %d");
    EXPECT_EQ(LineStarting(text, u"SUBJECT:"), u"SUBJECT: Duskveil Windows 2.23 - Feedback (Windows %s %d b19045)");
    EXPECT_EQ(LineStarting(text, u"Hardware:"), u"Hardware:       %s %d%%");
    EXPECT_EQ(LineStarting(text, u"CPU:"), u"CPU:            %s %lu (x64, 8 cores)");

    fake::SetUserLocaleName(std::u16string(85, u'x'));
    EXPECT_EQ(LineStarting(Report(), u"Locale:"), u"Locale:         unknown");
}

TEST_F(SupportBundleTest, DisplaysWhoseInformationFailsStillGetTheirBlock) {
    fake::ClearMonitors();
    fake::MonitorRecord noInfo;
    noInfo.monitor = {0, 0, 1920, 1080};
    noInfo.deviceName = u"\\\\.\\DISPLAY1";
    noInfo.infoFails = true;
    fake::PhysicalMonitorRecord odd;
    odd.description = u"Panel %s%d";
    odd.capabilities = 0;
    noInfo.physical.push_back(odd);
    fake::AddMonitor(noInfo);
    fake::MonitorRecord noMode;
    noMode.monitor = {1920, 0, 3840, 1080};
    noMode.deviceName = u"\\\\.\\DISPLAY2";
    noMode.primary = true;
    noMode.modeFails = true;
    noMode.listFails = true;
    noMode.physical.push_back(fake::PhysicalMonitorRecord{});
    fake::AddMonitor(noMode);

    const std::vector<std::u16string> lines = Lines(Report());
    const std::size_t at = Find(lines, u"=== DISPLAYS ===");
    ASSERT_NE(at, std::u16string::npos);
    ExpectLines(std::vector<std::u16string>(lines.begin() + static_cast<std::ptrdiff_t>(at),
                                            lines.begin() + static_cast<std::ptrdiff_t>(at + 11)),
                {u"=== DISPLAYS ===", u"Total:          2", u"[0] Panel %s%d", u"    Device:        ",
                 u"    Mode:          0x0 @ 0Hz, 0-bit", u"    DDC/CI bright: not supported",
                 u"[1] \\\\.\\DISPLAY2  (PRIMARY)", u"    Device:        \\\\.\\DISPLAY2",
                 u"    Mode:          0x0 @ 0Hz, 0-bit", u"    DDC/CI bright: not supported",
                 u"Adapter:        Simulated Display Adapter"});
}

TEST_F(SupportBundleTest, BadRegistryDescriptionsCountAsAbsent) {
    // Wrong type, longer than the 512-byte buffer, and without a terminator.
    fake::SetRegExpandString(RegRoot::LocalMachine, kCurrentVersion, u"ProductName", u"Windows 10 Pro");
    fake::SetRegString(RegRoot::LocalMachine, kCurrentVersion, u"DisplayVersion", std::u16string(300, u'V'));
    fake::SetRegValue(RegRoot::LocalMachine, kCurrentVersion, u"UBR", os::REG_SZ, {'1', 0, '2', 0});
    fake::SetRegValue(RegRoot::LocalMachine, kBiosKey, u"SystemManufacturer", os::REG_SZ, {'A', 0, 'c', 0, 'm', 0});
    fake::SetRegValue(RegRoot::LocalMachine, kBiosKey, u"SystemProductName", os::REG_SZ, {'Z', 0, '1'});
    const std::u16string text = Report();
    EXPECT_EQ(LineStarting(text, u"OS:"), u"OS:             Windows");
    EXPECT_EQ(LineStarting(text, u"Edition:"), u"<absent>");
    EXPECT_EQ(LineStarting(text, u"Version:        1"), u"Version:        10.0.19045");
    EXPECT_EQ(LineStarting(text, u"Hardware:"), u"Hardware:       Acm Z");
}

TEST_F(SupportBundleTest, ZeroCharactersInTheLogNeverCutTheReport) {
    fake::MakeDirectory(kFolder);
    std::string file = "kept\r\n" + std::string(4096, '\0') + "\r\nbro" + std::string(1, '\0') + "ken\r\n";
    fake::WriteFile(kLogPath, file);
    core::OpenLogFile(kLogPath);
    core::LogEvent(u"monitor %s", std::u16string(u"DE\0LL", 5));
    const std::u16string text = Report();
    EXPECT_EQ(text.find(u'\0'), std::u16string::npos);
    EXPECT_TRUE(text.ends_with(u"=== END DIAGNOSTICS ===\r\n"));
    const std::vector<std::u16string> lines = Lines(text);
    const std::size_t at = Find(lines, u"=== PERSISTED LOG");
    ASSERT_NE(at, std::u16string::npos);
    EXPECT_EQ(lines[at + 2], u"kept");
    EXPECT_EQ(lines[at + 3], u"broken");
    EXPECT_EQ(lines[at + 4], u"---------- session start ----------");
    EXPECT_EQ(lines[at + 5], u"[12:00:00.000] monitor DELL");
    EXPECT_EQ(LineStarting(text, u"[12:00:00.000] monitor"), u"[12:00:00.000] monitor DELL");
}

TEST_F(SupportBundleTest, EmptyOrMissingLogFileGivesNoPersistedBlock) {
    fake::MakeDirectory(kFolder);
    core::OpenLogFile(kLogPath);
    for (const char* state : {"empty", "missing"}) {
        SCOPED_TRACE(state);
        if (std::string_view(state) == "empty") fake::WriteFile(kLogPath, "");
        else fake::RemovePath(kLogPath);
        const std::vector<std::u16string> lines = Lines(Report());
        EXPECT_EQ(Find(lines, u"=== PERSISTED LOG"), std::u16string::npos);
        EXPECT_EQ(Find(lines, u"    sessions are visible"), std::u16string::npos);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[lines.size() - 3], u"=== EVENT LOG (most recent 0, oldest first) ===");
        EXPECT_EQ(lines[lines.size() - 2], u"");
        EXPECT_EQ(lines.back(), u"=== END DIAGNOSTICS ===");
    }
}

TEST_F(SupportBundleTest, HugeAndInvalidPersistedLinesStayBounded) {
    fake::MakeDirectory(kFolder);
    std::string file = std::string(100000, 'x') + "\xFF\xC3\r\n" + "tail\r\n";
    fake::WriteFile(kLogPath, file);
    core::OpenLogFile(kLogPath);
    const std::u16string text = Report();
    const std::vector<std::u16string> lines = Lines(text);
    const std::size_t at = Find(lines, u"=== PERSISTED LOG");
    ASSERT_NE(at, std::u16string::npos);
    // 16 KiB at most: the huge line arrives cut, with its bad bytes replaced.
    EXPECT_EQ(lines[at + 2], std::u16string(16384 - 2 - 2 - 6 - 37, u'x') + u"\uFFFD\uFFFD");
    EXPECT_EQ(lines[at + 3], u"tail");
    EXPECT_LT(text.size(), 40000u);
}

// ---- The copy --------------------------------------------------------------

class CopySupportBundleTest : public apptest::AppTest {
protected:
    void TearDown() override {
        EXPECT_FALSE(fake::ClipboardOpenByUs()) << "clipboard left open";
        ExpectNothingLeaked();
    }
};

TEST_F(CopySupportBundleTest, CopyPutsTheWholeReportOnTheClipboardAndShowsCopied) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  const os::WindowHandle window = s.mainWindow;
                  fake::PutClipboardText(u"what the user had");
                  const int before = fake::Invalidations(window);
                  Copy();

                  const auto text = fake::ClipboardText();
                  ASSERT_TRUE(text.has_value());
                  EXPECT_TRUE(text->starts_with(u"TO: " + kEmail + u"\r\nSUBJECT: Duskveil Windows 2.23 - Feedback ("));
                  EXPECT_TRUE(text->ends_with(u"\r\n=== END DIAGNOSTICS ===\r\n"));
                  const auto bytes = fake::ClipboardBytes();
                  ASSERT_EQ(bytes->size(), (text->size() + 1) * 2) << "one terminator, nothing after it";
                  EXPECT_EQ((*bytes)[bytes->size() - 1], 0);
                  EXPECT_EQ((*bytes)[bytes->size() - 2], 0);

                  const std::u16string expectedLine =
                      core::Format(u"Support bundle copied to clipboard (%zu chars)", text->size());
                  EXPECT_EQ(testsupport::LoggedMessages().back(), expectedLine);
                  EXPECT_EQ(s.copiedUntil, fake::kDefaultTick + 5000);
                  EXPECT_TRUE(fake::IsTimerSet(window, core::TIMER_FEEDBACK_EXPIRY));
                  EXPECT_EQ(fake::TimerPeriod(core::TIMER_FEEDBACK_EXPIRY), 5100u);
                  EXPECT_GT(fake::Invalidations(window), before);
                  EXPECT_EQ(fake::ClipboardCalls(),
                            (std::vector<std::string>{"GlobalAlloc", "GlobalLock", "GlobalUnlock", "OpenClipboard",
                                                      "EmptyClipboard", "SetClipboardData", "CloseClipboard"}));

                  // The expiry repaints once, 100 ms after the copied look has ended, and stops.
                  const int beforeExpiry = fake::Invalidations(window);
                  fake::Advance(5099);
                  EXPECT_EQ(fake::Invalidations(window), beforeExpiry);
                  fake::Advance(1);
                  EXPECT_GT(fake::Invalidations(window), beforeExpiry);
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_FEEDBACK_EXPIRY));
                  EXPECT_GT(os::GetTickCount64(), s.copiedUntil);
              }),
              0);
}

TEST_F(CopySupportBundleTest, SecondCopyHoldsTheFirstCopysLineAndMovesTheDeadline) {
    ASSERT_EQ(Run([] {
                  Copy();
                  const std::u16string first = *fake::ClipboardText();
                  fake::Advance(2000);
                  Copy();
                  const std::u16string second = *fake::ClipboardText();
                  EXPECT_EQ(first.find(u"] Support bundle copied to clipboard ("), std::u16string::npos);
                  EXPECT_NE(second.find(core::Format(u"] Support bundle copied to clipboard (%zu chars)\r\n",
                                                     first.size())),
                            std::u16string::npos);
                  EXPECT_EQ(core::State().copiedUntil, fake::kDefaultTick + 2000 + 5000);
                  EXPECT_EQ(fake::TimerDue(core::TIMER_FEEDBACK_EXPIRY), fake::kDefaultTick + 2000 + 5100);
              }),
              0);
}

TEST_F(CopySupportBundleTest, EveryClipboardFailureKeepsWhatTheUserHadWhereItCan) {
    struct Case {
        const char* name;
        std::function<void()> fault;
        bool userTextSurvives;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"another process holds the clipboard", [] { fake::HoldClipboard(); }, true,
         {"GlobalAlloc", "GlobalLock", "GlobalUnlock", "OpenClipboard failed", "GlobalFree"}},
        {"OpenClipboard fails", [] { fake::FailOpenClipboard(); }, true,
         {"GlobalAlloc", "GlobalLock", "GlobalUnlock", "OpenClipboard failed", "GlobalFree"}},
        {"no memory", [] { fake::FailGlobalAlloc(); }, true, {"GlobalAlloc failed"}},
        {"the memory cannot be locked", [] { fake::FailGlobalLock(); }, true,
         {"GlobalAlloc", "GlobalLock failed", "GlobalFree"}},
        {"EmptyClipboard fails", [] { fake::FailEmptyClipboard(); }, true,
         {"GlobalAlloc", "GlobalLock", "GlobalUnlock", "OpenClipboard", "EmptyClipboard failed", "CloseClipboard",
          "GlobalFree"}},
        {"SetClipboardData refuses", [] { fake::FailSetClipboardData(); }, false,
         {"GlobalAlloc", "GlobalLock", "GlobalUnlock", "OpenClipboard", "EmptyClipboard", "SetClipboardData failed",
          "CloseClipboard", "GlobalFree"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        core::ResetState();
        ASSERT_EQ(Run([&] {
                      const os::WindowHandle window = core::State().mainWindow;
                      fake::PutClipboardText(u"the other program's text");
                      c.fault();
                      const int before = fake::Invalidations(window);
                      Copy();
                      EXPECT_EQ(testsupport::LoggedMessages().back(), u"Support bundle copy failed");
                      EXPECT_EQ(core::State().copiedUntil, 0u);
                      EXPECT_FALSE(fake::IsTimerSet(core::TIMER_FEEDBACK_EXPIRY));
                      EXPECT_GT(fake::Invalidations(window), before) << "repainted as after every click";
                      EXPECT_EQ(fake::ClipboardCalls(), c.calls);
                      if (c.userTextSurvives) {
                          EXPECT_EQ(fake::ClipboardText(), u"the other program's text");
                      }
                      EXPECT_EQ(fake::OpenHandles(fake::HandleKind::GlobalMemory), 0u);
                  }),
                  0);
        EXPECT_FALSE(fake::ClipboardOpenByUs());
        ExpectNothingLeaked();
    }
}

TEST_F(CopySupportBundleTest, TheCopyCompletesWhenTheWorkerHasReadTheDisplays) {
    fake::ClearMonitors();
    fake::MonitorRecord display;
    display.deviceName = u"\\\\.\\DISPLAY2";
    fake::PhysicalMonitorRecord slow;
    slow.capabilitiesLatencyMs = 300;
    slow.current = 70;
    display.physical = {slow};
    const os::MonitorHandle m = fake::AddMonitor(display);
    ASSERT_EQ(Run([&] {
                  fake::Advance(300);  // the start-up listing
                  fake::FindMonitor(m)->physical[0].getLatencyMs = 300;
                  const std::size_t capabilityReads = fake::DdcCallCount("GetMonitorCapabilities");
                  fake::PutClipboardText(u"what the user had");
                  core::RequestSupportCopy();
                  fake::Advance(299);
                  EXPECT_EQ(fake::ClipboardText(), u"what the user had") << "the facts are not there yet";
                  EXPECT_EQ(core::State().copiedUntil, 0u);
                  fake::Advance(1);
                  const std::u16string text = fake::ClipboardText().value_or(u"");
                  EXPECT_NE(text.find(u"    HW brightness: 70 (range 0..100)\r\n"), std::u16string::npos);
                  EXPECT_EQ(core::State().copiedUntil, os::GetTickCount64() + 5000);
                  EXPECT_EQ(fake::DdcCallCount("GetMonitorCapabilities"), capabilityReads)
                      << "what the monitor can do is known from the listing";
              }),
              0);
    EXPECT_TRUE(fake::FindMonitor(m)->physical[0].levelsSet.empty());
}

TEST_F(CopySupportBundleTest, ReportedLengthIsTheLengthOnTheClipboard) {
    ASSERT_EQ(Run([] {
                  // Lines with zeros and surrogate pairs: the count is UTF-16 code units, as pasted.
                  core::LogEvent(u"name %s", std::u16string(u"a\0b\U0001F600", 5));
                  Copy();
                  const std::u16string text = *fake::ClipboardText();
                  EXPECT_EQ(fake::GlobalAllocSizes().back(), (text.size() + 1) * 2);
                  EXPECT_EQ(testsupport::LoggedMessages().back(),
                            core::Format(u"Support bundle copied to clipboard (%zu chars)", text.size()));
                  EXPECT_NE(text.find(u"name ab\U0001F600"), std::u16string::npos);
              }),
              0);
}

}  // namespace
