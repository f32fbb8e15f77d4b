#pragma once
// The simulated Windows machine behind the port. Tests set the machine up and
// observe it through these functions; the program sees it only through os::.
//
// One global machine; Reset() gives a fresh one:
// - clock at kDefaultTick ms, local time 12:00:00.000, UTC 1'700'000'000 s, both
//   advancing with the tick clock;
// - folders C:\, C:\Users\tester\AppData\Roaming, C:\Program Files\Duskveil and
//   the file C:\Program Files\Duskveil\Duskveil.exe (the executable path);
// - registry keys HKCU\SOFTWARE\Microsoft\Windows\CurrentVersion\Run and
//   HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\ICM, without values;
// - libraries Shcore.dll, Magnification.dll, dwmapi.dll, dxva2.dll and oleacc.dll present, ntdll.dll
//   always loaded;
// - icon resources 101, 102 and 103 in the executable; window DPI 96;
// - not elevated, tray and shell ready, every call succeeding.
//
// Paths, registry keys and value names, INI sections and keys, class names,
// library names and registered message names are compared without regard to
// case (ASCII, Latin-1, Greek and Cyrillic letters).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/files.h"
#include "os/gdi.h"
#include "os/monitors.h"
#include "os/registry.h"
#include "os/system.h"
#include "os/types.h"
#include "os/win_constants.h"
#include "os/window.h"

namespace fake {

void Reset();
// The program's process ends and a new one starts on the same machine: threads
// it left running end (a device call still out never lands), its window
// classes, windows, timers and messages go; files, registry, devices and the
// clock stay. The state record is the test's to reset (core::ResetState).
void StartNewProcess();

// ---- Handles -------------------------------------------------------------
// Every acquired handle gets a unique non-zero id. Window and Proc ids are
// never counted (the program does not release them); they appear only in
// error records.
enum class HandleKind : std::uint8_t {
    RegKey, Kernel, File, Menu, Brush, Font, Icon, Module, Window, Proc,
    Dc, Bitmap, Cursor, Pen, Region, PhysicalMonitor, ComObject, GlobalMemory, WinEventHook,
};
const char* KindName(HandleKind kind);

std::size_t OpenHandleCount();
std::size_t OpenHandles(HandleKind kind);

struct HandleError {
    HandleKind kind = HandleKind::RegKey;  // the kind the call expected
    std::uintptr_t value = 0;
    std::string operation;                 // "RegCloseKey", "FileWrite", ...
    std::string reason;                    // "released twice", "never issued", ...
};
// Releases of a null, unknown, already released or wrongly typed handle.
const std::vector<HandleError>& DoubleReleases();
// Other calls given such a handle (they fail as Windows fails them).
const std::vector<HandleError>& InvalidHandleUses();
// Both lists as readable lines, for assertion messages.
std::string DescribeHandleErrors();

// ---- Clock and timers ----------------------------------------------------
inline constexpr std::uint64_t kDefaultTick = 1'000'000;

// Moves the tick clock without firing timers (for setting up a scene).
void SetTickCount(std::uint64_t milliseconds);
// Moves the clock forward and fires each due timer in time order as WM_TIMER
// (wParam = id) through the window procedure. Timers repeat until killed.
// The program's threads run here too, in time order with the timers (a thread
// due when a timer is goes first), and what they post is dispatched at once;
// messages posted on the window's thread are not, PumpMessages does that.
// Advance(0) runs what is due now.
void Advance(std::uint64_t milliseconds);
void SetLocalTime(std::uint16_t hour, std::uint16_t minute, std::uint16_t second, std::uint16_t milliseconds = 0);
void SetUtcSeconds(std::uint64_t secondsSince1970);
void SetUtcMilliseconds(std::uint64_t msSince1970);
// UTC and the local clock together, the local one `offsetMinutes` ahead, both
// advancing with the tick clock as Windows' do.
void SetClock(std::uint64_t utcSecondsSince1970, std::int32_t offsetMinutes);
// Windows' own daylight-saving change: when UTC reaches `utcMs` the local clock
// moves by `minutes` (60 in spring, -60 in autumn), before a timer due then fires.
void ChangeLocalClockAt(std::uint64_t utcMs, std::int32_t minutes);

// Any window's timer with that id.
bool IsTimerSet(std::uintptr_t id);
bool IsTimerSet(os::WindowHandle window, std::uintptr_t id);
std::uint32_t TimerPeriod(std::uintptr_t id);  // 0 when not set
std::uint64_t TimerDue(std::uintptr_t id);     // tick of the next expiry, 0 when not set

struct TimerCall {
    bool set = true;  // false for KillTimer
    os::WindowHandle window;
    std::uintptr_t id = 0;
    std::uint32_t milliseconds = 0;
    bool result = false;
    std::uint64_t tick = 0;
};
const std::vector<TimerCall>& TimerCalls();
struct TimerFiring {
    os::WindowHandle window;
    std::uintptr_t id = 0;
    std::uint64_t tick = 0;
};
const std::vector<TimerFiring>& TimerFirings();

// ---- Threads and events ---------------------------------------------------
// A thread the program starts (os::CreateThread) is a real thread that runs
// only when the test lets it: in Advance, in GetMessage and PumpMessages (what
// is due at the current tick), and while the window's thread waits in
// WaitForSingleObject with a time-out (timers and messages wait meanwhile). It
// runs until it waits for an event or for a device whose answer takes time on
// the simulated clock (the latencies of PhysicalMonitorRecord, a WMI fetch that
// times out), so a job stays in flight until the clock passes its latency.
// Reset() ends every thread first, its waits failing and its devices answering
// at once. Thread and event handles are counted kernel handles.
void FailCreateThread(bool fail = true);
void FailCreateEvent(bool fail = true);
int ThreadStarts();         // CreateThread calls
std::size_t LiveThreads();  // started and not yet ended
// COM on program threads; CoInitializeCalls() and CoUninitializeCount() count
// the window's thread only.
const std::vector<std::uint32_t>& ThreadCoInitializeCalls();
int ThreadCoUninitializeCount();

// ---- Windows and messages -------------------------------------------------
struct WindowRecord {
    os::WindowHandle handle;
    std::u16string className;
    std::u16string title;
    std::uint32_t exStyle = 0;
    std::uint32_t style = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool visible = false;
    bool foreign = false;  // planted window of another process
    std::uint32_t processId = 0;
    std::uint32_t dpi = 96;
    int invalidations = 0;
    int erasingInvalidations = 0;
};

inline constexpr std::uint32_t kOurProcessId = 4242;
// Exit code GetMessage reports when the loop starved (see SetIdleHook).
inline constexpr int kStarvedExitCode = 99;

void FailRegisterClass(bool fail = true);
void FailCreateWindow(bool fail = true);
const std::vector<os::WindowClassSpec>& RegisteredClasses();
// The window's record, null when no such window exists (any more).
const WindowRecord* Window(os::WindowHandle window);
// Our live windows, oldest first.
std::vector<os::WindowHandle> OurWindows();
std::vector<os::WindowSpec> CreateWindowCalls();

// Messages to our windows go to this procedure instead of app::WindowProc; for
// tests of the simulated machine itself. Reset() restores app::WindowProc.
using WindowProcedure = std::function<std::intptr_t(os::WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t)>;
void RouteMessagesTo(WindowProcedure procedure);

os::WindowHandle AddForeignWindow(std::u16string_view className, std::u16string_view title, std::uint32_t processId);

struct PostedMessage {
    os::WindowHandle window;
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};
// Messages posted to windows of other processes.
const std::vector<PostedMessage>& ForeignPosts();
// Every PostMessage call to our windows (or to the thread), in order, whether
// or not it was dispatched since.
const std::vector<PostedMessage>& OurPosts();
// What GetMessage would hand over next, oldest first.
const std::deque<os::Message>& Queue();
// Dispatches every queued message of our windows, including those posted while
// it runs; thread messages and WM_QUIT stay queued. Returns how many it dispatched.
std::size_t PumpMessages();

// GetMessage calls this when the queue is empty. It may post messages or
// advance the clock; it returns true to be asked again while the queue stays
// empty, false when it has nothing more to give. Without a hook, or once the
// hook gives up with the queue still empty, GetMessage returns 0 as if WM_QUIT
// had arrived with exit code kStarvedExitCode and LoopStarved() turns true.
void SetIdleHook(std::function<bool()> hook);
bool LoopStarved();
bool QuitPosted();     // PostQuitMessage was called
int QuitExitCode();
int TranslateMessageCount();

struct DefWindowProcCall {
    os::WindowHandle window;
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};
const std::vector<DefWindowProcCall>& DefWindowProcCalls();

// Sends a message as another process does (WM_ENDSESSION from the session
// manager): an outgoing COM call of a single-threaded apartment made while it
// is handled fails with RPC_E_CANTCALLOUT_ININPUTSYNCCALL.
std::intptr_t SendFromAnotherProcess(os::WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                     std::intptr_t lParam = 0);

// Total InvalidateRect calls for the window (erasing or not).
int Invalidations(os::WindowHandle window);
// DPI for every existing and future window, or for one window.
void SetWindowDpi(std::uint32_t dpi);
void SetWindowDpi(os::WindowHandle window, std::uint32_t dpi);

struct DwmCall {
    os::WindowHandle window;
    std::uint32_t attribute = 0;
    std::uint32_t value = 0;
};
const std::vector<DwmCall>& DwmCalls();
void SetDwmResult(std::int32_t hresult);

// Id of a registered window message, 0 when the program never registered it.
std::uint32_t RegisteredMessage(std::u16string_view name);
// Explorer restarts: every tray icon is lost and, if the program registered
// "TaskbarCreated", that message is posted to each of our windows.
void RestartExplorer();

void SetCursorPos(std::int32_t x, std::int32_t y);
void FailGetCursorPos(bool fail = true);
const std::vector<os::WindowHandle>& ForegroundRequests();
const std::vector<std::uint32_t>& AllowForegroundRequests();

// ---- Display monitors -----------------------------------------------------
// Reset() leaves one monitor: kDefaultDisplayName, primary, 1920 x 1080 at 60 Hz
// and 32 bits at the origin, its work area 1920 x 1040 (a taskbar at the
// bottom), 96 dpi, with one physical monitor that has no DDC/CI brightness.
inline constexpr char16_t kDefaultDisplayName[] = u"\\\\.\\DISPLAY1";
// One physical monitor behind a display monitor, as dxva2 sees it over DDC/CI.
struct PhysicalMonitorRecord {
    std::u16string description = u"Generic PnP Monitor";
    std::uint32_t capabilities = os::MC_CAPS_BRIGHTNESS;
    bool capabilitiesFail = false;
    std::uint32_t minimum = 0;
    std::uint32_t current = 50;
    std::uint32_t maximum = 100;
    bool readFails = false;    // GetMonitorBrightness fails
    bool setFails = false;     // SetMonitorBrightness fails
    bool ignoresSets = false;  // SetMonitorBrightness succeeds and changes nothing
    std::vector<std::uint32_t> levelsSet;  // every successful SetMonitorBrightness
    // Time each call takes on the simulated clock (DDC/CI is slow: tens of ms).
    std::uint32_t capabilitiesLatencyMs = 0;
    std::uint32_t getLatencyMs = 0;
    std::uint32_t setLatencyMs = 0;
};
struct MonitorRecord {
    os::MonitorHandle handle;  // given by AddMonitor
    os::Rect monitor;
    os::Rect work;
    bool primary = false;
    std::u16string deviceName;
    std::uint32_t dpi = 96;
    bool infoFails = false;    // GetMonitorInfo fails for it
    os::DisplayMode mode{1920, 1080, 60, 32};
    bool modeFails = false;    // EnumDisplaySettings fails for its device
    std::vector<PhysicalMonitorRecord> physical;
    bool countFails = false;   // GetNumberOfPhysicalMonitorsFromHMONITOR fails
    std::optional<std::uint32_t> reportedCount;  // the count the driver claims, when not the list's size
    bool listFails = false;    // GetPhysicalMonitorsFromHMONITOR fails
};
void ClearMonitors();
// Appended in enumeration order; returns its handle.
os::MonitorHandle AddMonitor(MonitorRecord record);
// Unplugged: its handle goes stale, so later calls given it fail.
void RemoveMonitor(os::MonitorHandle monitor);
// The live record, to change; null for a monitor that is gone.
MonitorRecord* FindMonitor(os::MonitorHandle monitor);
const std::vector<MonitorRecord>& Monitors();
std::size_t MonitorFromPointCalls();
// The physical monitor behind a live handle, null once destroyed.
PhysicalMonitorRecord* FindPhysicalMonitor(os::PhysicalMonitorHandle monitor);
// How often a dxva2 call was made ("GetMonitorBrightness", "SetMonitorBrightness",
// "GetMonitorCapabilities", "GetPhysicalMonitorsFromHMONITOR", ...), and all of them.
// Each is made through an address looked up in dxva2.dll while it is loaded.
std::size_t DdcCallCount(std::string_view operation);
std::size_t DdcCallCount();

// Every change that reached the screen or a display, in the order it happened
// and with its tick: "ReloadSystemCursors", "SetDeviceGammaRamp <display>",
// "MagSetFullscreenColorEffect", "SetMonitorBrightness <level>" and
// "WmiSetBrightness <percent>": the calls that were taken, when the device
// had answered.
struct JournalEntry {
    std::uint64_t tick = 0;
    std::string what;
};
const std::vector<JournalEntry>& ScreenJournal();

// ---- Message boxes --------------------------------------------------------
struct MessageBoxCall {
    os::WindowHandle owner;
    std::u16string text;
    std::u16string caption;
    std::uint32_t flags = 0;
    int answer = 0;
};
const std::vector<MessageBoxCall>& MessageBoxes();
// Answers in order; without one the box answers IDOK, or IDNO for MB_YESNO.
void QueueMessageBoxAnswer(int answer);
// Runs while the box is open (its modal loop), before it is answered.
void SetMessageBoxHook(std::function<void(const MessageBoxCall&)> hook);

// ---- Menus ----------------------------------------------------------------
struct MenuItem {
    std::uint32_t flags = 0;
    std::uintptr_t id = 0;
    std::u16string text;
};
struct MenuTrackCall {
    os::MenuHandle menu;
    std::uint32_t flags = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    os::WindowHandle owner;
    std::vector<MenuItem> items;  // as they were when the menu opened
    int result = 0;
};
void FailCreatePopupMenu(bool fail = true);
// Items of a live menu, null when the menu does not exist.
const std::vector<MenuItem>* MenuItems(os::MenuHandle menu);
const std::vector<MenuTrackCall>& MenuTracks();
// Commands chosen in order; without one the menu is dismissed (0).
void QueueMenuCommand(int command);
// Runs while the menu is open (its modal loop), before the command is chosen.
void SetMenuHook(std::function<void(const MenuTrackCall&)> hook);

// ---- Notification area ----------------------------------------------------
struct TrayIconRecord {
    os::WindowHandle window;
    std::uint32_t id = 0;
    std::uint32_t flags = 0;  // of the add or of the last modification
    std::uint32_t callbackMessage = 0;
    os::IconHandle icon;
    std::u16string tip;
    std::uint32_t version = 0;  // NIM_SETVERSION's; 0 for a new icon
};
struct TrayCall {
    std::uint32_t message = 0;
    os::TrayIconData data;
    bool result = false;
};
// The first icon present, if any.
std::optional<TrayIconRecord> TrayIcon();
std::size_t TrayIconCount();
const std::vector<TrayCall>& TrayCalls();
// The next n NIM_ADD calls fail.
void RefuseTrayAdds(int count);
// Every NIM_ADD fails until called again with false.
void RefuseTrayAddsAlways(bool refuse = true);
// NIM_SETVERSION fails (a shell that keeps the old callbacks).
void RefuseTraySetVersion(bool refuse = true);
// The shell's callbacks for the first icon, sent at once, as the shell sends
// them for the icon's version: with version 4 the event in lParam's low word,
// the icon's id in its high word and the anchor point in wParam; before it the
// plain mouse message in lParam. A click is the button's down and up, and with
// version 4 then NIN_SELECT (left) or WM_CONTEXTMENU (right), at the cursor.
// The keyboard (Win+B and the arrows, then Enter or Space; Shift+F10 or the
// menu key) reaches the icon with version 4 only, anchored at the icon.
inline constexpr os::Point kTrayIconAnchor{1880, 1060};
void ClickTrayIcon();
void RightClickTrayIcon();
void SelectTrayIconByKeyboard();
void OpenTrayMenuByKeyboard();

// ---- Registry -------------------------------------------------------------
inline constexpr std::int32_t kErrorInvalidHandle = 6;
inline constexpr std::int32_t kErrorKeyDeleted = 1018;

struct RegValueRecord {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> bytes;
};
void CreateRegKey(os::RegRoot root, std::u16string_view path);
void DeleteRegKey(os::RegRoot root, std::u16string_view path);  // with its subkeys
bool RegKeyExists(os::RegRoot root, std::u16string_view path);
// The setters create the key (and its parents) when missing.
void SetRegValue(os::RegRoot root, std::u16string_view path, std::u16string_view name, std::uint32_t type,
                 std::vector<std::uint8_t> bytes);
void SetRegString(os::RegRoot root, std::u16string_view path, std::u16string_view name, std::u16string_view text);
void SetRegExpandString(os::RegRoot root, std::u16string_view path, std::u16string_view name,
                        std::u16string_view text);
void SetRegDword(os::RegRoot root, std::u16string_view path, std::u16string_view name, std::uint32_t value);
void SetRegQword(os::RegRoot root, std::u16string_view path, std::u16string_view name, std::uint64_t value);
void SetRegBinary(os::RegRoot root, std::u16string_view path, std::u16string_view name,
                  std::vector<std::uint8_t> bytes);
void DeleteRegValue(os::RegRoot root, std::u16string_view path, std::u16string_view name);
std::optional<RegValueRecord> RegValue(os::RegRoot root, std::u16string_view path, std::u16string_view name);
// REG_SZ or REG_EXPAND_SZ text up to its first zero; nothing for other types.
std::optional<std::u16string> RegString(os::RegRoot root, std::u16string_view path, std::u16string_view name);
std::optional<std::uint32_t> RegDword(os::RegRoot root, std::u16string_view path, std::u16string_view name);

// Write access (KEY_SET_VALUE, KEY_CREATE_SUB_KEY, DELETE, WRITE_DAC, WRITE_OWNER)
// and key creation under LocalMachine are refused with ERROR_ACCESS_DENIED
// unless the process is elevated.
void SetElevated(bool elevated);
// Every open of the key fails with ERROR_ACCESS_DENIED.
void DenyKey(os::RegRoot root, std::u16string_view path);
// Opens for write access and creation of subkeys fail with ERROR_ACCESS_DENIED.
void MakeKeyReadOnly(os::RegRoot root, std::u16string_view path);

// The machine keeps one registry view; this log tells what each open asked for.
struct RegOpenRecord {
    bool create = false;  // RegCreateKeyEx rather than RegOpenKeyEx
    os::RegRoot root = os::RegRoot::CurrentUser;
    std::u16string path;
    std::uint32_t access = 0;
    bool used64BitView = false;
    std::int32_t status = 0;
    os::RegKey key;
};
const std::vector<RegOpenRecord>& RegOpens();
bool LastOpenUsed64BitView();
struct RegWriteRecord {
    bool deleted = false;  // RegDeleteValue rather than RegSetValueEx
    std::u16string path;   // the key's path as it was opened
    std::u16string name;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> bytes;
    std::int32_t status = 0;
};
const std::vector<RegWriteRecord>& RegWrites();

// ---- Files ----------------------------------------------------------------
// Profile (INI) files are stored as UTF-8 text without a byte-order mark, with
// CR LF line ends as Windows writes them; a planted file with a UTF-16LE
// byte-order mark is read and rewritten as UTF-16LE.
//
// Planting a file creates its missing parent folders.
void WriteFile(std::u16string_view path, std::string_view bytes);
void WriteFile(std::u16string_view path, const std::vector<std::uint8_t>& bytes);
std::string ReadFile(std::u16string_view path);  // empty when missing
bool FileExists(std::u16string_view path);
int ProfileReads();  // GetPrivateProfileInt/String calls, on any file
bool DirectoryExists(std::u16string_view path);
void MakeDirectory(std::u16string_view path);  // with its parents
void RemovePath(std::u16string_view path);     // a file, or a folder with its contents

// CreateDirectory fails for this path.
void RefuseDirectory(std::u16string_view path);
// FileOpen fails for this path in every mode; profile writes fail too.
void RefuseFileOpen(std::u16string_view path);
// FileOpen for writing and WritePrivateProfileString fail for this path.
void MakeUnwritable(std::u16string_view path);
// FileWrite on a handle of this path writes nothing and returns 0 (a full disk).
void FailFileWrites(std::u16string_view path);
// Each FileRead on a handle of this path returns at most maxBytes (a flaky disk or share).
void ShortenReads(std::u16string_view path, std::size_t maxBytes);

inline constexpr char16_t kDefaultAppData[] = u"C:\\Users\\tester\\AppData\\Roaming";
// The folder SHGetFolderPath(CSIDL_APPDATA) reports; created unless told not to.
void SetAppDataFolder(std::u16string_view path, bool create = true);
void FailAppDataFolder(std::int32_t hresult = os::E_FAIL);
std::vector<std::u16string> CreateDirectoryCalls();

// FileOpen and the other CRT file functions then work on the host's file
// system through std::FILE, for benchmarks. The path is converted to UTF-8 and
// every backslash becomes '/'; nothing else is changed, so give host paths
// (u"/tmp/bench/events.log"). The in-memory files are not touched.
void UseHostFiles(bool host);

// ---- Modules, DPI and version ---------------------------------------------
// The executable's module, as the entry point receives it.
os::ModuleHandle InstanceHandle();
inline constexpr char16_t kDefaultExecutablePath[] = u"C:\\Program Files\\Duskveil\\Duskveil.exe";
void SetExecutablePath(std::u16string_view path);

// Makes a library present with these exports (replacing what it had).
void AddLibrary(std::u16string_view name, std::vector<std::string> exports);
void RemoveLibrary(std::u16string_view name);
void RemoveExport(std::u16string_view library, std::string_view exportName);
bool IsLibraryLoaded(std::u16string_view name);  // loaded by the program now (or always loaded)
int LibraryLoadCount(std::u16string_view name);   // LoadLibrary handles not yet freed
const std::vector<std::u16string>& LoadLibraryCalls();
struct LibraryLoadExCall {
    std::u16string name;
    std::uint32_t flags = 0;
};
// On the window's thread; those of the program's other threads apart.
const std::vector<LibraryLoadExCall>& LibraryLoadExCalls();
const std::vector<LibraryLoadExCall>& ThreadLibraryLoadExCalls();
// Loads of this library fail with the error (193: not a DLL); 0 clears it.
// A library that is not present fails with 126.
void SetLibraryLoadError(std::u16string_view name, std::int32_t error);
// SetDefaultDllDirectories calls, with how many library loads and registry
// opens the program had made before each.
struct DllDirectoryCall {
    std::uint32_t flags = 0;
    std::size_t loadsBefore = 0;
    std::size_t registryOpensBefore = 0;
};
const std::vector<DllDirectoryCall>& DllDirectoryCalls();
// "Shcore.dll!SetProcessDpiAwareness", empty for an unknown proc.
std::string ProcName(os::ProcHandle proc);
// The proc is this export and its library is still loaded; a call through any
// other proc is recorded as an invalid use under `operation`.
bool CheckProc(os::ProcHandle proc, std::u16string_view library, std::string_view exportName, const char* operation);

// Every process, ours included, runs in session kDefaultSessionId unless set
// here; nullopt makes ProcessIdToSessionId fail for that process.
inline constexpr std::uint32_t kDefaultSessionId = 1;
void SetProcessSession(std::uint32_t processId, std::optional<std::uint32_t> sessionId);

void SetDpiAwarenessResult(std::int32_t hresult);
const std::vector<int>& DpiAwarenessCalls();
int SetProcessDpiAwareCalls();
void SetRtlVersion(std::int32_t status, std::uint32_t major, std::uint32_t minor, std::uint32_t build);

// ---- COM ------------------------------------------------------------------
struct CoSecurityCall {
    std::int32_t authnServiceCount = 0;
    std::uint32_t authnLevel = 0;
    std::uint32_t impersonationLevel = 0;
    std::uint32_t capabilities = 0;
};
void SetCoInitializeResult(std::int32_t hresult);
void SetCoInitializeSecurityResult(std::int32_t hresult);
const std::vector<std::uint32_t>& CoInitializeCalls();
const std::vector<CoSecurityCall>& CoInitializeSecurityCalls();
int CoUninitializeCount();

// ---- Kernel objects -------------------------------------------------------
// Another process holds a mutex of this name.
void HoldMutex(std::u16string_view name);
struct MutexCall {
    bool initialOwner = false;
    std::u16string name;
    os::KernelHandle handle;
    std::int32_t lastError = 0;
};
const std::vector<MutexCall>& MutexCalls();
// Our process owns the named mutex (created it initially owned and has not released it).
bool MutexOwned(std::u16string_view name);
bool MutexExists(std::u16string_view name);
int ReleaseMutexCount();  // successful ReleaseMutex calls

// ---- GDI ------------------------------------------------------------------
void FailBrushes(bool fail = true);
void FailFonts(bool fail = true);
void FailFontFace(std::u16string_view face);  // only fonts of this face fail
void FailLoadImageIcon(bool fail = true);
void RemoveIconResource(int resourceId);       // LoadIcon and LoadImageIcon fail for it

struct BrushCreation {
    os::BrushHandle handle;  // null when it failed
    os::ColorRef color = 0;
};
const std::vector<BrushCreation>& BrushCreations();
struct FontCreation {
    os::FontHandle handle;  // null when it failed
    os::FontSpec spec;
};
const std::vector<FontCreation>& FontCreations();
// The FontSpec of a live font, nothing when it is not (or no longer) a font.
std::optional<os::FontSpec> LiveFont(os::FontHandle font);
struct IconLoad {
    os::IconHandle handle;  // null when it failed
    int resourceId = 0;
    std::int32_t cx = 0;
    std::int32_t cy = 0;
};
const std::vector<IconLoad>& IconLoads();
// The handle LoadIcon gives for the resource of the executable.
os::IconHandle SharedIcon(int resourceId);
os::CursorHandle ArrowCursor();

// ---- Text -----------------------------------------------------------------
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

}  // namespace fake
