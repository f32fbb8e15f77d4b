#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "app_test_support.h"
#include "color/gamma_range.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "core/product.h"
#include "fake_os/fake_os.h"
#include "os/win_constants.h"
#include "persist/autostart.h"

namespace {

using apptest::AppTest;
using testsupport::LoggedMessages;

class StartupTest : public AppTest {};

TEST_F(StartupTest, NormalRunStartsHiddenInTheTrayAndQuitsCleanly) {
    bool windowHiddenWhileRunning = false;
    const int exitCode = Run([&] {
        const fake::WindowRecord* w = fake::Window(core::State().mainWindow);
        ASSERT_NE(w, nullptr);
        windowHiddenWhileRunning = !w->visible;
        EXPECT_EQ(w->className, u"Duskveil2Class");
        EXPECT_EQ(w->title, u"Duskveil");
        EXPECT_EQ(w->exStyle, os::WS_EX_TOPMOST | os::WS_EX_TOOLWINDOW);
        EXPECT_EQ(w->style, os::WS_POPUP | os::WS_CLIPCHILDREN);
        EXPECT_EQ(w->width, 320);
        EXPECT_EQ(w->height, 540);
        EXPECT_TRUE(fake::MutexOwned(u"Local\\Duskveil2SingleInstance"));
        const auto icon = fake::TrayIcon();
        ASSERT_TRUE(icon.has_value());
        EXPECT_EQ(icon->tip, u"Duskveil");
        EXPECT_EQ(icon->icon, fake::SharedIcon(102));
        EXPECT_EQ(icon->callbackMessage, 0x0401u);
        EXPECT_EQ(icon->id, 1u);
        EXPECT_FALSE(core::State().filter.enabled);
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(fake::LoopStarved());
    EXPECT_TRUE(windowHiddenWhileRunning);

    const auto& cls = fake::RegisteredClasses();
    ASSERT_EQ(cls.size(), 1u);
    EXPECT_EQ(cls[0].className, u"Duskveil2Class");
    EXPECT_EQ(cls[0].style, os::CS_HREDRAW | os::CS_VREDRAW);
    EXPECT_EQ(cls[0].icon, fake::SharedIcon(101));
    EXPECT_EQ(cls[0].cursor, fake::ArrowCursor());
    ASSERT_FALSE(fake::BrushCreations().empty());
    EXPECT_EQ(cls[0].background, fake::BrushCreations()[0].handle);
    EXPECT_EQ(fake::BrushCreations()[0].color, os::Rgb(13, 13, 13));

    const auto create = fake::CreateWindowCalls();
    ASSERT_EQ(create.size(), 1u);
    EXPECT_EQ(create[0].x, os::CW_USEDEFAULT);
    EXPECT_EQ(create[0].y, os::CW_USEDEFAULT);

    ASSERT_EQ(fake::CoInitializeCalls().size(), 1u);
    EXPECT_EQ(fake::CoInitializeCalls()[0], os::COINIT_APARTMENTTHREADED | os::COINIT_DISABLE_OLE1DDE);
    ASSERT_EQ(fake::CoInitializeSecurityCalls().size(), 1u);
    const fake::CoSecurityCall sec = fake::CoInitializeSecurityCalls()[0];
    EXPECT_EQ(sec.authnServiceCount, -1);
    EXPECT_EQ(sec.authnLevel, os::RPC_C_AUTHN_LEVEL_DEFAULT);
    EXPECT_EQ(sec.impersonationLevel, os::RPC_C_IMP_LEVEL_IMPERSONATE);
    EXPECT_EQ(sec.capabilities, os::EOAC_NONE);
    EXPECT_EQ(fake::CoUninitializeCount(), 1);

    ASSERT_EQ(fake::DwmCalls().size(), 1u);
    EXPECT_EQ(fake::DwmCalls()[0].attribute, 33u);
    EXPECT_EQ(fake::DwmCalls()[0].value, 2u);

    ASSERT_EQ(fake::MutexCalls().size(), 1u);
    EXPECT_TRUE(fake::MutexCalls()[0].initialOwner);
    EXPECT_FALSE(fake::MutexExists(u"Local\\Duskveil2SingleInstance"));
    EXPECT_EQ(fake::TrayIconCount(), 0u);
    EXPECT_NE(fake::RegisteredMessage(u"TaskbarCreated"), 0u);
    ExpectNothingLeaked();
}

TEST_F(StartupTest, StartupLinesReachTheFileAfterTheRunMarkerInOrder) {
    fake::SetRtlVersion(0, 10, 0, 22631);
    fake::SetRegString(os::RegRoot::LocalMachine, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", u"ProductName",
                       u"Windows 10 Pro");
    fake::SetRegString(os::RegRoot::LocalMachine, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                       u"DisplayVersion", u"23H2");
    fake::SetRegString(os::RegRoot::LocalMachine, u"HARDWARE\\DESCRIPTION\\System\\BIOS", u"SystemManufacturer", u"Acme");
    fake::SetRegString(os::RegRoot::LocalMachine, u"HARDWARE\\DESCRIPTION\\System\\BIOS", u"SystemProductName", u"Book 9");
    fake::SetRegString(os::RegRoot::LocalMachine, u"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0",
                       u"ProcessorNameString", u"Fast CPU");
    fake::SetLocalTime(21, 4, 7, 31);
    ASSERT_EQ(Run(), 0);

    const std::vector<std::u16string> expected = {
        u"Duskveil Windows v2.23 starting",
        u"OS: Windows 11 23H2 (10.0.22631)",
        u"Hardware: Acme Book 9 / Fast CPU",
        u"Loaded settings: intensity=0.385 brightness=1.000 extreme=0 legacy=0 pwmSafe=0",
        u"Gamma range: Windows default",
    };
    const std::vector<std::u16string> messages = LoggedMessages();
    ASSERT_GE(messages.size(), expected.size());
    EXPECT_EQ(std::vector<std::u16string>(messages.begin(), messages.begin() + 5), expected);
    EXPECT_EQ(core::State().eventLog.lines.front(), u"[21:04:07.031] Duskveil Windows v2.23 starting");

    const std::string file = fake::ReadFile(apptest::kLogPath);
    std::string wanted = "---------- session start ----------\r\n";
    for (const auto& m : expected) wanted += "[21:04:07.031] " + fake::ToUtf8(m) + "\r\n";
    EXPECT_EQ(file.substr(0, wanted.size()), wanted);
}

TEST_F(StartupTest, GammaRangeLineFollowsTheRegistry) {
    fake::SetRegDword(os::RegRoot::LocalMachine, color::kIcmKey, color::kGammaRangeValue, 256);
    ASSERT_EQ(Run(), 0);
    EXPECT_TRUE(apptest::Logged(u"Gamma range: expanded (GdiIcmGammaRange)"));
    EXPECT_TRUE(core::State().gammaRangeExpanded);
}

TEST_F(StartupTest, OneShotOptionAnywhereRunsOnlyTheFix) {
    for (const std::u16string cmd : {u"--expand-gamma-range", u"\"C:\\a b\\Duskveil.exe\" --expand-gamma-range",
                                     u"x--expand-gamma-range=y"}) {
        SCOPED_TRACE(fake::ToUtf8(cmd));
        fake::Reset();
        core::ResetState();
        fake::SetElevated(true);
        EXPECT_EQ(app::RunDuskveil(fake::InstanceHandle(), cmd), 0);
        EXPECT_EQ(fake::RegDword(os::RegRoot::LocalMachine, color::kIcmKey, color::kGammaRangeValue), 256u);
        EXPECT_TRUE(core::State().eventLog.lines.empty());
        EXPECT_TRUE(fake::MutexCalls().empty());
        EXPECT_TRUE(fake::CoInitializeCalls().empty());
        EXPECT_TRUE(fake::CreateWindowCalls().empty());
        EXPECT_TRUE(fake::TrayCalls().empty());
        EXPECT_FALSE(fake::FileExists(apptest::kLogPath));
        ASSERT_EQ(fake::MessageBoxes().size(), 1u);
        ExpectNothingLeaked();
    }
    // Without administrator rights the write fails and the exit code says so.
    fake::Reset();
    core::ResetState();
    EXPECT_EQ(app::RunDuskveil(fake::InstanceHandle(), u"--expand-gamma-range"), 1);
    ExpectNothingLeaked();
}

TEST_F(StartupTest, LibrarySearchIsNarrowedToTheSystemFolderBeforeAnythingElse) {
    const auto expectFirstCall = [] {
        ASSERT_EQ(fake::DllDirectoryCalls().size(), 1u);
        EXPECT_EQ(fake::DllDirectoryCalls()[0].flags, os::LOAD_LIBRARY_SEARCH_SYSTEM32);
        EXPECT_EQ(fake::DllDirectoryCalls()[0].loadsBefore, 0u);
        EXPECT_EQ(fake::DllDirectoryCalls()[0].registryOpensBefore, 0u);
    };
    ASSERT_EQ(Run(), 0);
    expectFirstCall();

    // The elevated one-shot run, which writes to HKLM as the administrator.
    fake::Reset();
    core::ResetState();
    fake::SetElevated(true);
    ASSERT_EQ(app::RunDuskveil(fake::InstanceHandle(), u"--expand-gamma-range"), 0);
    expectFirstCall();
    ExpectNothingLeaked();
}

TEST_F(StartupTest, OneShotOptionIsCaseSensitive) {
    ASSERT_EQ(Run({}, u"--EXPAND-GAMMA-RANGE"), 0);
    EXPECT_EQ(fake::CreateWindowCalls().size(), 1u);
    EXPECT_FALSE(fake::RegDword(os::RegRoot::LocalMachine, color::kIcmKey, color::kGammaRangeValue).has_value());
}

struct SecondInstanceCase {
    const char* name;
    bool windowPresent;
    std::uint32_t pid;
    std::optional<std::uint32_t> session;  // of the window's process; nullopt: the query fails
    bool signalled;
};

class SecondInstanceTest : public AppTest, public ::testing::WithParamInterface<SecondInstanceCase> {};

TEST_P(SecondInstanceTest, SignalsTheRunningCopyOfThisSessionAndExitsZero) {
    const SecondInstanceCase c = GetParam();
    fake::HoldMutex(u"Local\\Duskveil2SingleInstance");
    os::WindowHandle running;
    if (c.windowPresent) running = fake::AddForeignWindow(u"Duskveil2Class", u"Duskveil", c.pid);
    if (c.pid != 0) fake::SetProcessSession(c.pid, c.session);

    EXPECT_EQ(app::RunDuskveil(fake::InstanceHandle(), u""), 0);

    EXPECT_TRUE(fake::CreateWindowCalls().empty());
    EXPECT_TRUE(fake::TrayCalls().empty());
    EXPECT_FALSE(fake::FileExists(apptest::kLogPath));
    EXPECT_EQ(fake::CoUninitializeCount(), 1);
    if (c.signalled) {
        ASSERT_EQ(fake::ForeignPosts().size(), 1u);
        EXPECT_EQ(fake::ForeignPosts()[0].window, running);
        EXPECT_EQ(fake::ForeignPosts()[0].message, 0x8069u);
        EXPECT_EQ(fake::ForeignPosts()[0].wParam, 0u);
        EXPECT_EQ(fake::ForeignPosts()[0].lParam, 0);
        ASSERT_EQ(fake::AllowForegroundRequests().size(), 1u);
        EXPECT_EQ(fake::AllowForegroundRequests()[0], c.pid);
    } else {
        EXPECT_TRUE(fake::ForeignPosts().empty());
        EXPECT_TRUE(fake::AllowForegroundRequests().empty());
    }
    ExpectNothingLeaked();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SecondInstanceTest,
    ::testing::Values(SecondInstanceCase{"WindowFound", true, 77, fake::kDefaultSessionId, true},
                      SecondInstanceCase{"WindowOfAnotherSession", true, 77, fake::kDefaultSessionId + 1, false},
                      SecondInstanceCase{"SessionUnknown", true, 77, std::nullopt, false},
                      SecondInstanceCase{"UnknownProcess", true, 0, std::nullopt, false},
                      SecondInstanceCase{"NotYetCreated", false, 0, std::nullopt, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(StartupTest, AMachineWideMutexOfTheSameNameDoesNotStopAStart) {
    // Another user's copy of an older build, or any program that took the name.
    fake::HoldMutex(u"Global\\Duskveil2SingleInstance");
    bool running = false;
    ASSERT_EQ(Run([&] {
                  running = fake::TrayIcon().has_value();
                  EXPECT_TRUE(fake::MutexOwned(u"Local\\Duskveil2SingleInstance"));
              }),
              0);
    EXPECT_TRUE(running);
    EXPECT_EQ(fake::MutexCalls().at(0).name, u"Local\\Duskveil2SingleInstance");
    ExpectNothingLeaked();
}

TEST_F(StartupTest, OurOwnSessionUnknownSignalsNoWindow) {
    fake::HoldMutex(u"Local\\Duskveil2SingleInstance");
    fake::AddForeignWindow(u"Duskveil2Class", u"Duskveil", 77);
    fake::SetProcessSession(fake::kOurProcessId, std::nullopt);
    EXPECT_EQ(app::RunDuskveil(fake::InstanceHandle(), u""), 0);
    EXPECT_TRUE(fake::ForeignPosts().empty());
    ExpectNothingLeaked();
}

struct DpiAwarenessCase {
    const char* name;
    bool libraryPresent;
    bool exportPresent;
    std::int32_t result;
    bool expectSystemAware;
};

class DpiAwarenessTest : public AppTest, public ::testing::WithParamInterface<DpiAwarenessCase> {};

TEST_P(DpiAwarenessTest, FallsBackToSystemAwarenessUnlessAlreadySet) {
    const DpiAwarenessCase c = GetParam();
    if (!c.libraryPresent) fake::RemoveLibrary(u"Shcore.dll");
    if (!c.exportPresent) fake::RemoveExport(u"Shcore.dll", "SetProcessDpiAwareness");
    fake::SetDpiAwarenessResult(c.result);
    ASSERT_EQ(Run(), 0);
    if (c.libraryPresent && c.exportPresent) {
        ASSERT_EQ(fake::DpiAwarenessCalls().size(), 1u);
        EXPECT_EQ(fake::DpiAwarenessCalls()[0], 2);
    }
    EXPECT_EQ(fake::SetProcessDpiAwareCalls(), c.expectSystemAware ? 1 : 0);
    EXPECT_EQ(fake::LibraryLoadCount(u"Shcore.dll"), 0);
    ExpectNothingLeaked();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DpiAwarenessTest,
    ::testing::Values(DpiAwarenessCase{"PerMonitor", true, true, os::S_OK, false},
                      DpiAwarenessCase{"AlreadySet", true, true, os::E_ACCESSDENIED, false},
                      DpiAwarenessCase{"Refused", true, true, os::E_FAIL, true},
                      DpiAwarenessCase{"NoExport", true, false, os::S_OK, true},
                      DpiAwarenessCase{"NoShcore", false, false, os::S_OK, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(StartupTest, RoundedCornersComeFromTheSystemFoldersDwmapiOrNotAtAll) {
    const auto dwmLoads = [] {
        std::size_t n = 0;
        for (const auto& load : fake::LibraryLoadExCalls()) {
            if (load.name != u"dwmapi.dll") continue;
            EXPECT_EQ(load.flags, os::LOAD_LIBRARY_SEARCH_SYSTEM32);
            ++n;
        }
        return n;
    };
    os::WindowHandle window;
    ASSERT_EQ(Run([&] {
                  window = core::State().mainWindow;
                  EXPECT_FALSE(fake::IsLibraryLoaded(u"dwmapi.dll")) << "freed once the corners are set";
              }),
              0);
    EXPECT_EQ(dwmLoads(), 1u);
    ASSERT_EQ(fake::DwmCalls().size(), 1u);
    EXPECT_EQ(fake::DwmCalls()[0].window, window);

    // Without the library, with a library that is no PE file, or without the
    // export, the window keeps square corners and start-up goes on.
    const std::function<void()> breakDwm[] = {
        [] { fake::RemoveLibrary(u"dwmapi.dll"); },
        [] { fake::SetLibraryLoadError(u"dwmapi.dll", os::ERROR_BAD_EXE_FORMAT); },
        [] { fake::RemoveExport(u"dwmapi.dll", "DwmSetWindowAttribute"); },
    };
    for (const auto& breakIt : breakDwm) {
        fake::Reset();
        core::ResetState();
        breakIt();
        bool trayAdded = false;
        ASSERT_EQ(Run([&] { trayAdded = fake::TrayIcon().has_value(); }), 0);
        EXPECT_TRUE(trayAdded);
        EXPECT_TRUE(fake::DwmCalls().empty());
        EXPECT_EQ(fake::LibraryLoadCount(u"dwmapi.dll"), 0);
        ExpectNothingLeaked();
    }
}

TEST_F(StartupTest, ClassRegistrationFailureEndsWithCodeOne) {
    fake::FailRegisterClass();
    EXPECT_EQ(app::RunDuskveil(fake::InstanceHandle(), u""), 1);
    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    EXPECT_EQ(fake::MessageBoxes()[0].text, u"Failed to register window class");
    EXPECT_EQ(fake::MessageBoxes()[0].caption, u"Duskveil");
    EXPECT_EQ(fake::MessageBoxes()[0].flags, os::MB_ICONERROR);
    EXPECT_TRUE(fake::CreateWindowCalls().empty());
    ExpectNothingLeaked();
}

TEST_F(StartupTest, WindowCreationFailureEndsWithCodeOne) {
    fake::FailCreateWindow();
    EXPECT_EQ(app::RunDuskveil(fake::InstanceHandle(), u""), 1);
    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    EXPECT_EQ(fake::MessageBoxes()[0].text, u"Failed to create window");
    EXPECT_EQ(fake::MessageBoxes()[0].flags, os::MB_ICONERROR);
    EXPECT_TRUE(fake::TrayCalls().empty());
    EXPECT_FALSE(fake::MutexExists(u"Local\\Duskveil2SingleInstance"));
    ExpectNothingLeaked();
}

TEST_F(StartupTest, UnknownAppDataFolderRunsOnStartValuesWithTheLogInMemory) {
    fake::FailAppDataFolder();
    ASSERT_EQ(Run(), 0);
    EXPECT_TRUE(core::State().settingsPath.empty());
    EXPECT_EQ(core::State().filter.warmth, 0.3846153846153846);
    EXPECT_EQ(core::State().filter.brightness, 1.0);
    EXPECT_TRUE(core::State().eventLog.path.empty());
    EXPECT_FALSE(apptest::Logged(u"Loaded settings: intensity=0.385 brightness=1.000 extreme=0 legacy=0 pwmSafe=0"));
    EXPECT_TRUE(apptest::Logged(u"Gamma range: Windows default"));
    ExpectNothingLeaked();
}

TEST_F(StartupTest, FiltersIsOffAfterStartWhateverWasSaved) {
    fake::WriteFile(apptest::kSettingsPath, "[Filter]\r\nIntensity=900\r\nBrightness=600\r\n");
    ASSERT_EQ(Run([] {
                  EXPECT_FALSE(core::State().filter.enabled);
                  EXPECT_EQ(fake::TrayIcon()->icon, fake::SharedIcon(102));
              }),
              0);
    EXPECT_DOUBLE_EQ(core::State().filter.warmth, 0.9);
    EXPECT_DOUBLE_EQ(core::State().filter.brightness, 0.6);
}

TEST_F(StartupTest, HighDpiWindowReloadsTheVeilIconAtItsSize) {
    fake::SetWindowDpi(144);
    ASSERT_EQ(Run([] {
                  EXPECT_EQ(core::State().dpi, 144u);
                  EXPECT_TRUE(core::State().veilIcon);
              }),
              0);
    const auto& loads = fake::IconLoads();
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].resourceId, 103);
    EXPECT_EQ(loads[0].cx, 22);
    EXPECT_EQ(loads[1].cx, 33);
    EXPECT_EQ(loads[1].cy, 33);
    ExpectNothingLeaked();  // the 96-dpi icon was destroyed when replaced
}

TEST_F(StartupTest, FontsAreCreatedInOrderWithTheirFacesAndWeights) {
    ASSERT_EQ(Run(), 0);
    struct Expected {
        const char16_t* face;
        int height, weight;
        std::uint8_t quality, pitch;
    };
    const Expected expected[] = {
        {u"Segoe UI", 14, 900, 5, 0},  {u"Segoe UI", 17, 900, 5, 0}, {u"Segoe UI", 12, 700, 5, 0},
        {u"Consolas", 12, 700, 5, 0x31}, {u"Segoe UI", 13, 900, 5, 0}, {u"Segoe UI", 12, 700, 4, 0},
        {u"Segoe UI", 18, 900, 4, 0},  {u"Segoe MDL2 Assets", 18, 400, 5, 0},
    };
    const auto& fonts = fake::FontCreations();
    ASSERT_EQ(fonts.size(), std::size(expected));
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fonts[i].spec.face, expected[i].face);
        EXPECT_EQ(fonts[i].spec.height, expected[i].height);
        EXPECT_EQ(fonts[i].spec.weight, expected[i].weight);
        EXPECT_EQ(fonts[i].spec.quality, expected[i].quality);
        EXPECT_EQ(fonts[i].spec.pitchAndFamily, expected[i].pitch);
        EXPECT_EQ(fonts[i].spec.charSet, os::DEFAULT_CHARSET);
    }
}

TEST_F(StartupTest, MissingFontsAndIconDoNotStopStartOrCleanUp) {
    fake::FailFontFace(u"Segoe MDL2 Assets");
    fake::FailLoadImageIcon();
    ASSERT_EQ(Run([] {
                  EXPECT_FALSE(core::State().fontIcons);
                  EXPECT_TRUE(core::State().fontTitle);
                  EXPECT_FALSE(core::State().veilIcon);
              }),
              0);
    ExpectNothingLeaked();
}

TEST_F(StartupTest, StaleRunEntryIsRewrittenAfterTheGammaLine) {
    fake::SetRegString(os::RegRoot::CurrentUser, persist::kRunKey, persist::kRunValue, u"\"C:\\Old\\Duskveil.exe\"");
    ASSERT_EQ(Run(), 0);
    const auto messages = LoggedMessages();
    const auto gamma = std::find(messages.begin(), messages.end(), u"Gamma range: Windows default");
    ASSERT_NE(gamma, messages.end());
    ASSERT_NE(gamma + 1, messages.end());
    EXPECT_EQ(*(gamma + 1), u"Autostart entry pointed at '\"C:\\Old\\Duskveil.exe\"' - rewriting to current exe");
    EXPECT_EQ(fake::RegString(os::RegRoot::CurrentUser, persist::kRunKey, persist::kRunValue),
              u"\"C:\\Program Files\\Duskveil\\Duskveil.exe\"");
    EXPECT_TRUE(core::State().launchAtStartup);
}

}  // namespace

namespace {

TEST_F(StartupTest, RefusedComDoesNotStopTheStart) {
    fake::SetCoInitializeResult(os::E_FAIL);
    fake::SetCoInitializeSecurityResult(os::E_FAIL);
    EXPECT_EQ(Run([] { EXPECT_TRUE(fake::TrayIcon().has_value()); }), 0);
    ExpectNothingLeaked();
}

}  // namespace
