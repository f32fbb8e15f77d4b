// The simulated machine where it is easy to get Windows wrong: the profile
// functions, RegQueryValueEx sizes and access, timers, the message loop and
// the program's own thread.
// The core's tests mean only as much as these behaviours are right.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_os/fake_os.h"
#include "os/files.h"
#include "os/registry.h"
#include "os/system.h"
#include "os/thread.h"
#include "os/win_constants.h"
#include "os/window.h"

namespace {

constexpr char16_t kIni[] = u"C:\\Users\\tester\\AppData\\Roaming\\Duskveil2\\settings.ini";

class FakeOsTest : public ::testing::Test {
protected:
    void SetUp() override { fake::Reset(); }
    void TearDown() override {
        EXPECT_EQ(fake::OpenHandleCount(), 0u) << fake::DescribeHandleErrors();
        fake::Reset();
    }
};

// ---- GetPrivateProfileInt ------------------------------------------------

struct IntCase {
    const char* line;
    std::int32_t defaultValue;
    std::uint32_t expected;
};

TEST_F(FakeOsTest, ProfileIntParsesLikeWindows) {
    const IntCase cases[] = {
        {"Intensity=385", 7, 385},
        {"Intensity =   42  ", 7, 42},
        {"Intensity=-5", 7, 4294967291u},
        {"Intensity=+7", 0, 7},
        {"Intensity=0.5", 7, 0},
        {"Intensity=12abc", 7, 12},
        {"Intensity=abc", 7, 0},
        {"Intensity=-", 7, 0},
        {"Intensity=", 7, 7},                // present but empty: the default
        {"Intensity=   ", -1, 4294967295u},  // blanks only count as empty
        {"Intensity=4294967296", 7, 0},      // 32-bit arithmetic wraps
        {"Intensity=4294967297", 7, 1},
        {"Intensity=\"12\"", 7, 12},         // one pair of quotes is dropped
        {"intensity=9", 7, 9},               // key without regard to case
        {"Other=9", 385, 385},
    };
    for (const IntCase& c : cases) {
        fake::WriteFile(kIni, std::string("[Filter]\r\n") + c.line + "\r\n");
        EXPECT_EQ(os::GetPrivateProfileInt(u"filter", u"Intensity", c.defaultValue, kIni), c.expected) << c.line;
    }
}

TEST_F(FakeOsTest, ProfileIntFindsOnlyTheNamedSection) {
    fake::WriteFile(kIni, "Intensity=1\n[Settings]\nIntensity=2\n[ FILTER ]\nIntensity=3\n[Filter]\nIntensity=4\n");
    EXPECT_EQ(os::GetPrivateProfileInt(u"Filter", u"Intensity", 0, kIni), 3u);  // the first [Filter] wins
    EXPECT_EQ(os::GetPrivateProfileInt(u"Settings", u"Intensity", 0, kIni), 2u);
    EXPECT_EQ(os::GetPrivateProfileInt(u"Missing", u"Intensity", 5, kIni), 5u);
    EXPECT_EQ(os::GetPrivateProfileInt(u"Filter", u"Intensity", 6, u"C:\\nowhere\\settings.ini"), 6u);
}

// ---- GetPrivateProfileString ---------------------------------------------

TEST_F(FakeOsTest, ProfileStringTrimsCutsAndFallsBack) {
    fake::WriteFile(kIni, "[Settings]\r\nGammaFixEpoch =  1700000000 \r\nQuoted=\" padded \"\r\nEmpty=\r\n");
    EXPECT_EQ(os::GetPrivateProfileString(u"Settings", u"GammaFixEpoch", u"0", 512, kIni), u"1700000000");
    EXPECT_EQ(os::GetPrivateProfileString(u"Settings", u"GammaFixEpoch", u"0", 5, kIni), u"1700");
    EXPECT_EQ(os::GetPrivateProfileString(u"Settings", u"GammaFixEpoch", u"0", 1, kIni), u"");
    EXPECT_EQ(os::GetPrivateProfileString(u"Settings", u"GammaFixEpoch", u"0", 0, kIni), u"");
    EXPECT_EQ(os::GetPrivateProfileString(u"Settings", u"Quoted", u"", 512, kIni), u" padded ");
    EXPECT_EQ(os::GetPrivateProfileString(u"Settings", u"Empty", u"dflt", 512, kIni), u"");
    EXPECT_EQ(os::GetPrivateProfileString(u"Settings", u"Absent", u"0  ", 512, kIni), u"0");
    EXPECT_EQ(os::GetPrivateProfileString(u"Settings", u"Absent", u"default", 4, kIni), u"def");
}

// ---- WritePrivateProfileString -------------------------------------------

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "line without CR LF at " << start;
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

TEST_F(FakeOsTest, ProfileWrittenFromNothingHasTheProgramsLayout) {
    const std::pair<const char16_t*, const char16_t*> writes[] = {
        {u"Filter", u"Intensity"},        {u"Filter", u"Brightness"},      {u"Settings", u"LaunchAtStart"},
        {u"Settings", u"AllowExtremeDim"}, {u"Settings", u"UseLegacyGamma"}, {u"Settings", u"LegacyModeAutoSet"},
        {u"Settings", u"PWMSafeMode"},     {u"Settings", u"GammaFixEpoch"},
    };
    fake::MakeDirectory(u"C:\\Users\\tester\\AppData\\Roaming\\Duskveil2");
    for (const auto& [section, key] : writes) {
        const std::u16string_view name(key);
        const char16_t* value = name == u"Intensity" ? u"385" : name == u"Brightness" ? u"1000" : u"0";
        ASSERT_TRUE(os::WritePrivateProfileString(section, key, value, kIni));
    }
    const std::vector<std::string> expected = {"[Filter]",          "Intensity=385",     "Brightness=1000",
                                               "[Settings]",        "LaunchAtStart=0",   "AllowExtremeDim=0",
                                               "UseLegacyGamma=0",  "LegacyModeAutoSet=0", "PWMSafeMode=0",
                                               "GammaFixEpoch=0"};
    EXPECT_EQ(Lines(fake::ReadFile(kIni)), expected);
}

TEST_F(FakeOsTest, ProfileWriteChangesOnlyWhatItMust) {
    fake::WriteFile(kIni,
                    "; kept comment\r\n"
                    "[filter]\r\n"
                    "  intensity = 100\r\n"
                    "Extra=keep me\r\n"
                    "\r\n"
                    "[Other]\r\n"
                    "Intensity=5\r\n"
                    "[Settings]\r\n"
                    "PWMSafeMode=1");  // last line without CR LF
    ASSERT_TRUE(os::WritePrivateProfileString(u"Filter", u"Intensity", u"385", kIni));
    ASSERT_TRUE(os::WritePrivateProfileString(u"Filter", u"Brightness", u"900", kIni));
    ASSERT_TRUE(os::WritePrivateProfileString(u"Settings", u"GammaFixEpoch", u"0", kIni));
    ASSERT_TRUE(os::WritePrivateProfileString(u"Added", u"Key", u"v", kIni));
    EXPECT_EQ(fake::ReadFile(kIni),
              "; kept comment\r\n"
              "[filter]\r\n"
              "intensity=385\r\n"
              "Extra=keep me\r\n"
              "Brightness=900\r\n"
              "\r\n"
              "[Other]\r\n"
              "Intensity=5\r\n"
              "[Settings]\r\n"
              "PWMSafeMode=1\r\n"
              "GammaFixEpoch=0\r\n"
              "[Added]\r\n"
              "Key=v\r\n");
    EXPECT_EQ(os::GetPrivateProfileInt(u"Other", u"Intensity", 0, kIni), 5u);
}

TEST_F(FakeOsTest, ProfileWriteFailsWithoutFolderOrPermission) {
    EXPECT_FALSE(os::WritePrivateProfileString(u"Filter", u"Intensity", u"1", u"C:\\Missing\\settings.ini"));
    EXPECT_FALSE(fake::FileExists(u"C:\\Missing\\settings.ini"));
    EXPECT_FALSE(fake::DirectoryExists(u"C:\\Missing"));

    fake::WriteFile(kIni, "[Filter]\r\nIntensity=2\r\n");
    fake::MakeUnwritable(kIni);
    EXPECT_FALSE(os::WritePrivateProfileString(u"Filter", u"Intensity", u"1", kIni));
    EXPECT_EQ(fake::ReadFile(kIni), "[Filter]\r\nIntensity=2\r\n");
    EXPECT_EQ(os::GetPrivateProfileInt(u"Filter", u"Intensity", 0, kIni), 2u);  // still readable
}

// ---- Registry --------------------------------------------------------------

constexpr char16_t kRun[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

TEST_F(FakeOsTest, RegQueryValueReportsSizesAsWindowsDoes) {
    fake::SetRegString(os::RegRoot::CurrentUser, kRun, u"Duskveil2", u"C:\\a.exe");  // 8 chars + terminator
    const auto open = os::RegOpenKeyEx(os::RegRoot::CurrentUser, u"software\\microsoft\\windows\\currentversion\\RUN",
                                       os::KEY_QUERY_VALUE);
    ASSERT_EQ(open.status, os::ERROR_SUCCESS);

    struct Case {
        std::uint32_t bufferBytes;
        std::int32_t status;
        std::size_t dataBytes;
    };
    for (const Case c : {Case{0, os::ERROR_SUCCESS, 0}, Case{17, os::ERROR_MORE_DATA, 0},
                         Case{18, os::ERROR_SUCCESS, 18}, Case{2046, os::ERROR_SUCCESS, 18}}) {
        const auto result = os::RegQueryValueEx(open.key, u"duskveil2", c.bufferBytes);
        EXPECT_EQ(result.status, c.status) << c.bufferBytes;
        EXPECT_EQ(result.type, os::REG_SZ) << c.bufferBytes;
        EXPECT_EQ(result.size, 18u) << c.bufferBytes;
        EXPECT_EQ(result.data.size(), c.dataBytes) << c.bufferBytes;
    }
    const auto missing = os::RegQueryValueEx(open.key, u"Other", 0);
    EXPECT_EQ(missing.status, os::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(os::RegCloseKey(open.key), os::ERROR_SUCCESS);
}

TEST_F(FakeOsTest, RegKeysRefuseWhatTheirAccessDoesNotAllow) {
    constexpr char16_t kIcm[] = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ICM";
    constexpr std::uint32_t kSet64 = os::KEY_SET_VALUE | os::KEY_WOW64_64KEY;
    EXPECT_EQ(os::RegCreateKeyEx(os::RegRoot::LocalMachine, kIcm, 0, kSet64).status, os::ERROR_ACCESS_DENIED);
    EXPECT_TRUE(fake::LastOpenUsed64BitView());
    EXPECT_EQ(os::RegCreateKeyEx(os::RegRoot::LocalMachine, u"SOFTWARE\\New", 0, os::KEY_QUERY_VALUE).status,
              os::ERROR_ACCESS_DENIED);
    EXPECT_FALSE(fake::RegKeyExists(os::RegRoot::LocalMachine, u"SOFTWARE\\New"));

    fake::SetElevated(true);
    const auto created = os::RegCreateKeyEx(os::RegRoot::LocalMachine, kIcm, 0, kSet64);
    ASSERT_EQ(created.status, os::ERROR_SUCCESS);
    const std::uint8_t dword[] = {0, 1, 0, 0};
    EXPECT_EQ(os::RegSetValueEx(created.key, u"GdiIcmGammaRange", os::REG_DWORD, dword), os::ERROR_SUCCESS);
    // Opened for setting only, so reading back is refused.
    EXPECT_EQ(os::RegQueryValueEx(created.key, u"GdiIcmGammaRange", 4).status, os::ERROR_ACCESS_DENIED);
    EXPECT_EQ(os::RegCloseKey(created.key), os::ERROR_SUCCESS);
    EXPECT_EQ(fake::RegDword(os::RegRoot::LocalMachine, kIcm, u"gdiicmgammarange"), 256u);

    const auto reader = os::RegOpenKeyEx(os::RegRoot::CurrentUser, kRun, os::KEY_QUERY_VALUE);
    ASSERT_EQ(reader.status, os::ERROR_SUCCESS);
    EXPECT_EQ(os::RegDeleteValue(reader.key, u"Duskveil2"), os::ERROR_ACCESS_DENIED);
    EXPECT_EQ(os::RegCloseKey(reader.key), os::ERROR_SUCCESS);

    fake::DenyKey(os::RegRoot::CurrentUser, kRun);
    EXPECT_EQ(os::RegOpenKeyEx(os::RegRoot::CurrentUser, kRun, os::KEY_QUERY_VALUE).status, os::ERROR_ACCESS_DENIED);
    EXPECT_EQ(os::RegOpenKeyEx(os::RegRoot::CurrentUser, u"SOFTWARE\\Nothing", os::KEY_QUERY_VALUE).status,
              os::ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(fake::InvalidHandleUses().empty()) << fake::DescribeHandleErrors();
}

TEST_F(FakeOsTest, ClosedKeysFailAndAreRecorded) {
    const auto open = os::RegOpenKeyEx(os::RegRoot::CurrentUser, kRun, os::KEY_SET_VALUE);
    ASSERT_EQ(open.status, os::ERROR_SUCCESS);
    EXPECT_EQ(fake::OpenHandles(fake::HandleKind::RegKey), 1u);
    EXPECT_EQ(os::RegCloseKey(open.key), os::ERROR_SUCCESS);
    EXPECT_EQ(os::RegCloseKey(open.key), fake::kErrorInvalidHandle);
    EXPECT_EQ(os::RegDeleteValue(open.key, u"Duskveil2"), fake::kErrorInvalidHandle);
    EXPECT_EQ(os::RegQueryValueEx(open.key, u"Duskveil2", 0).status, fake::kErrorInvalidHandle);
    ASSERT_EQ(fake::DoubleReleases().size(), 1u);
    EXPECT_EQ(fake::DoubleReleases()[0].reason, "released twice");
    ASSERT_EQ(fake::InvalidHandleUses().size(), 2u);
    EXPECT_EQ(fake::InvalidHandleUses()[1].operation, "RegQueryValueEx");
    // A handle of another kind is not a key.
    const auto file = os::FileOpen(fake::kDefaultExecutablePath, "rb");
    EXPECT_EQ(os::RegCloseKey(os::RegKey{file.value}), fake::kErrorInvalidHandle);
    EXPECT_EQ(fake::DoubleReleases().back().reason, "handle of another kind");
    EXPECT_TRUE(os::FileClose(file));
}

// ---- Timers and the message loop ------------------------------------------

struct Delivery {
    std::uint32_t message;
    std::uintptr_t wParam;
    std::uint64_t tick;
};

class FakeWindowTest : public FakeOsTest {
protected:
    void SetUp() override {
        FakeOsTest::SetUp();
        fake::RouteMessagesTo([this](os::WindowHandle, std::uint32_t message, std::uintptr_t wParam, std::intptr_t) {
            deliveries.push_back({message, wParam, os::GetTickCount64()});
            if (onMessage) onMessage(message, wParam);
            return std::intptr_t{0};
        });
        os::WindowClassSpec spec;
        spec.className = u"TestClass";
        ASSERT_NE(os::RegisterClass(spec), 0);
        os::WindowSpec window;
        window.className = u"testclass";
        window.title = u"Test";
        hwnd = os::CreateWindowEx(window);
        ASSERT_TRUE(hwnd);
        deliveries.clear();  // WM_CREATE
    }

    std::vector<std::uintptr_t> TimerIds() const {
        std::vector<std::uintptr_t> ids;
        for (const Delivery& d : deliveries) {
            if (d.message == os::WM_TIMER) ids.push_back(d.wParam);
        }
        return ids;
    }

    os::WindowHandle hwnd;
    std::vector<Delivery> deliveries;
    std::function<void(std::uint32_t, std::uintptr_t)> onMessage;
};

TEST_F(FakeWindowTest, TimersFireInTimeOrderAndRepeat) {
    ASSERT_TRUE(os::SetTimer(hwnd, 4, 2000));
    ASSERT_TRUE(os::SetTimer(hwnd, 5, 750));
    fake::Advance(4500);
    EXPECT_EQ(TimerIds(), (std::vector<std::uintptr_t>{5, 5, 4, 5, 5, 5, 4, 5}));  // due at 4500 fires too
    ASSERT_EQ(deliveries.size(), 8u);
    EXPECT_EQ(deliveries[2].tick, fake::kDefaultTick + 2000);
    EXPECT_EQ(deliveries[3].tick, fake::kDefaultTick + 2250);
    EXPECT_EQ(os::GetTickCount64(), fake::kDefaultTick + 4500);
    EXPECT_EQ(fake::TimerDue(4), fake::kDefaultTick + 6000);
    EXPECT_TRUE(os::KillTimer(hwnd, 4));
    EXPECT_TRUE(os::KillTimer(hwnd, 5));
}

TEST_F(FakeWindowTest, SettingATimerAgainRestartsIt) {
    ASSERT_TRUE(os::SetTimer(hwnd, 1, 500));
    fake::Advance(400);
    ASSERT_TRUE(os::SetTimer(hwnd, 1, 500));  // as each drag restarts TIMER_SAVE
    fake::Advance(400);
    EXPECT_TRUE(TimerIds().empty());
    fake::Advance(100);
    ASSERT_EQ(TimerIds(), std::vector<std::uintptr_t>{1});
    EXPECT_EQ(deliveries[0].tick, fake::kDefaultTick + 900);
    EXPECT_EQ(fake::TimerPeriod(1), 500u);
}

TEST_F(FakeWindowTest, TimerKilledInAHandlerNeverFiresAgain) {
    onMessage = [this](std::uint32_t message, std::uintptr_t id) {
        if (message == os::WM_TIMER && id == 7) os::KillTimer(hwnd, 7);
        if (message == os::WM_TIMER && id == 2) os::KillTimer(hwnd, 3);  // one due at the same moment
    };
    ASSERT_TRUE(os::SetTimer(hwnd, 7, 100));
    ASSERT_TRUE(os::SetTimer(hwnd, 2, 300));
    ASSERT_TRUE(os::SetTimer(hwnd, 3, 300));
    fake::Advance(900);
    EXPECT_EQ(TimerIds(), (std::vector<std::uintptr_t>{7, 2, 2, 2}));
    EXPECT_FALSE(fake::IsTimerSet(7));
    EXPECT_FALSE(fake::IsTimerSet(3));
    ASSERT_TRUE(os::DestroyWindow(hwnd));
    EXPECT_FALSE(fake::IsTimerSet(2));  // timers end with their window
}

TEST_F(FakeWindowTest, GetMessageNeverBlocks) {
    int idleCalls = 0;
    fake::SetIdleHook([&] {
        ++idleCalls;
        if (idleCalls == 1) fake::Advance(600);           // nothing queued by this
        if (idleCalls == 2) os::PostMessage(hwnd, os::WM_APP + 0x69, 0, 0);
        return idleCalls < 3;
    });
    os::Message message;
    ASSERT_EQ(os::GetMessage(message), 1);
    EXPECT_EQ(message.message, os::WM_APP + 0x69);
    EXPECT_EQ(os::GetTickCount64(), fake::kDefaultTick + 600);
    EXPECT_EQ(os::GetMessage(message), 0);  // the hook gave up
    EXPECT_TRUE(fake::LoopStarved());
    EXPECT_EQ(message.wParam, static_cast<std::uintptr_t>(fake::kStarvedExitCode));
}

TEST_F(FakeWindowTest, QuitComesAfterWhatIsAlreadyQueued) {
    os::PostMessage(hwnd, os::WM_NULL, 0, 0);
    os::PostQuitMessage(3);
    os::PostMessage(hwnd, os::WM_APP, 0, 0);
    os::Message message;
    ASSERT_EQ(os::GetMessage(message), 1);
    ASSERT_EQ(os::GetMessage(message), 1);
    EXPECT_EQ(message.message, os::WM_APP);
    ASSERT_EQ(os::GetMessage(message), 0);
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_FALSE(fake::LoopStarved());
}

TEST_F(FakeWindowTest, ModalLoopsRunTheirHooksBeforeAnswering) {
    ASSERT_TRUE(os::SetTimer(hwnd, 8, 2000));
    fake::SetMessageBoxHook([](const fake::MessageBoxCall&) { fake::Advance(2000); });
    fake::QueueMessageBoxAnswer(os::IDYES);
    EXPECT_EQ(os::MessageBox(hwnd, u"Fix?", u"Duskveil", os::MB_YESNO), os::IDYES);
    EXPECT_EQ(os::MessageBox(hwnd, u"Again?", u"Duskveil", os::MB_YESNO), os::IDNO);
    EXPECT_EQ(os::MessageBox({}, u"Done", u"Duskveil", os::MB_OK), os::IDOK);
    EXPECT_EQ(TimerIds(), (std::vector<std::uintptr_t>{8, 8, 8}));
    ASSERT_EQ(fake::MessageBoxes().size(), 3u);
    EXPECT_EQ(fake::MessageBoxes()[1].answer, os::IDNO);

    const os::MenuHandle menu = os::CreatePopupMenu();
    ASSERT_TRUE(menu);
    os::AppendMenu(menu, os::MF_STRING | os::MF_CHECKED, 1, u"Launch at Startup");
    os::AppendMenu(menu, os::MF_SEPARATOR, 0, u"");
    fake::QueueMenuCommand(2);
    fake::SetMenuHook([](const fake::MenuTrackCall& call) { EXPECT_EQ(call.items.size(), 2u); });
    EXPECT_EQ(os::TrackPopupMenu(menu, os::TPM_RETURNCMD | os::TPM_NONOTIFY, 5, 6, hwnd), 2);
    EXPECT_EQ(os::TrackPopupMenu(menu, os::TPM_RETURNCMD | os::TPM_NONOTIFY, 5, 6, hwnd), 0);
    EXPECT_TRUE(os::DestroyMenu(menu));
    EXPECT_FALSE(os::DestroyMenu(menu));
    EXPECT_EQ(fake::DoubleReleases().size(), 1u);
    os::KillTimer(hwnd, 8);
}

// ---- Tray ------------------------------------------------------------------

TEST_F(FakeWindowTest, TrayAddsFailAsTheShellDoes) {
    os::TrayIconData data;
    data.window = hwnd;
    data.id = 1;
    data.flags = os::NIF_MESSAGE | os::NIF_ICON | os::NIF_TIP;
    data.callbackMessage = os::WM_USER + 1;
    data.tip = u"Duskveil";
    fake::RefuseTrayAdds(2);
    EXPECT_FALSE(os::ShellNotifyIcon(os::NIM_MODIFY, data));
    EXPECT_FALSE(os::ShellNotifyIcon(os::NIM_ADD, data));
    EXPECT_FALSE(os::ShellNotifyIcon(os::NIM_ADD, data));
    EXPECT_TRUE(os::ShellNotifyIcon(os::NIM_ADD, data));
    EXPECT_FALSE(os::ShellNotifyIcon(os::NIM_ADD, data));  // already there
    data.flags = os::NIF_TIP;
    data.tip = u"Duskveil - OFF";
    data.callbackMessage = 0;
    EXPECT_TRUE(os::ShellNotifyIcon(os::NIM_MODIFY, data));
    ASSERT_TRUE(fake::TrayIcon().has_value());
    EXPECT_EQ(fake::TrayIcon()->tip, u"Duskveil - OFF");
    EXPECT_EQ(fake::TrayIcon()->callbackMessage, os::WM_USER + 1);  // not named in the flags, kept
    EXPECT_TRUE(os::ShellNotifyIcon(os::NIM_DELETE, data));
    EXPECT_FALSE(os::ShellNotifyIcon(os::NIM_DELETE, data));
    EXPECT_EQ(fake::TrayCalls().size(), 8u);
}

// ---- A thread of the program's -------------------------------------------

// What a worker does: wait for its event, take its time, post a message, again.
struct Probe {
    os::KernelHandle wake;
    os::WindowHandle window;
    std::uint32_t latencyMs = 0;
    std::vector<std::uint64_t> woke;  // ticks at which it ran
    bool quit = false;
};

void ProbeThread(void* context) {
    auto& p = *static_cast<Probe*>(context);
    while (os::WaitForSingleObject(p.wake, os::INFINITE) == os::WAIT_OBJECT_0 && !p.quit) {
        p.woke.push_back(os::GetTickCount64());
        // Device time: the window's thread and its timers go on meanwhile.
        os::WaitForSingleObject(p.wake, p.latencyMs);
        os::PostMessage(p.window, os::WM_USER + 7, static_cast<std::uintptr_t>(os::GetTickCount64()), 0);
    }
}

TEST_F(FakeWindowTest, AProgramThreadRunsOnlyWhenTimePassesAndItsPostsReachTheWindowAtOnce) {
    Probe probe;
    probe.wake = os::CreateEvent(false, false);
    probe.window = hwnd;
    probe.latencyMs = 300;
    const os::ThreadStart thread = os::CreateThread(&ProbeThread, &probe);
    ASSERT_TRUE(thread.handle);
    ASSERT_TRUE(os::SetTimer(hwnd, 1, 100));
    ASSERT_TRUE(os::SetEvent(probe.wake));
    EXPECT_TRUE(probe.woke.empty()) << "nothing runs until the test lets time pass";
    fake::Advance(350);
    ASSERT_EQ(probe.woke, std::vector<std::uint64_t>{fake::kDefaultTick});
    // The timer fired at 100, 200 and 300; the post came at 300 after the timer and
    // was dispatched at once, not left in the queue.
    std::vector<std::pair<std::uint32_t, std::uint64_t>> seen;
    for (const Delivery& d : deliveries) seen.emplace_back(d.message, d.tick);
    const std::uint64_t t = fake::kDefaultTick;
    EXPECT_EQ(seen, (std::vector<std::pair<std::uint32_t, std::uint64_t>>{
                        {os::WM_TIMER, t + 100}, {os::WM_TIMER, t + 200}, {os::WM_USER + 7, t + 300},
                        {os::WM_TIMER, t + 300}}));
    EXPECT_TRUE(fake::Queue().empty());
    // A bounded wait of the window's thread lets it run, but no timer fires meanwhile.
    deliveries.clear();
    os::SetEvent(probe.wake);
    const os::KernelHandle never = os::CreateEvent(true, false);
    EXPECT_EQ(os::WaitForSingleObject(never, 1000), os::WAIT_TIMEOUT);
    EXPECT_EQ(os::GetTickCount64(), t + 350 + 1000);
    EXPECT_EQ(probe.woke.size(), 2u);
    EXPECT_TRUE(deliveries.empty());
    // Its post waits in the queue for the message loop.
    ASSERT_EQ(fake::PumpMessages(), 1u);
    EXPECT_EQ(deliveries[0].message, os::WM_USER + 7u);
    EXPECT_TRUE(os::KillTimer(hwnd, 1));
    // Told to end, it ends; its handle is then signalled.
    probe.quit = true;
    os::SetEvent(probe.wake);
    EXPECT_EQ(os::WaitForSingleObject(thread.handle, 1000), os::WAIT_OBJECT_0);
    EXPECT_EQ(fake::LiveThreads(), 0u);
    for (const os::KernelHandle h : {thread.handle, probe.wake, never}) EXPECT_TRUE(os::CloseHandle(h));
}

TEST_F(FakeWindowTest, ResetEndsAThreadStillWaitingOnADevice) {
    Probe probe;
    probe.wake = os::CreateEvent(false, false);
    probe.window = hwnd;
    probe.latencyMs = 3'600'000;
    const os::ThreadStart thread = os::CreateThread(&ProbeThread, &probe);
    os::SetEvent(probe.wake);
    fake::Advance(0);
    EXPECT_EQ(fake::LiveThreads(), 1u);
    EXPECT_EQ(os::WaitForSingleObject(thread.handle, 0), os::WAIT_TIMEOUT);
    fake::Reset();  // its wait fails and it ends, posting nowhere
    EXPECT_EQ(fake::LiveThreads(), 0u);
    EXPECT_TRUE(fake::Queue().empty());
}

}  // namespace
