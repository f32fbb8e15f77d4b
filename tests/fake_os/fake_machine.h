#pragma once
// The state of the simulated machine, shared by the fake_*.cpp files only.
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fake_os/fake_access_state.h"
#include "fake_os/fake_diagnostics_state.h"
#include "fake_os/fake_brightness_state.h"
#include "fake_os/fake_colour_state.h"
#include "fake_os/fake_draw_state.h"
#include "fake_os/fake_foreground_state.h"
#include "fake_os/fake_hotkeys_state.h"
#include "fake_os/fake_os.h"
#include "fake_os/fake_popup_state.h"

namespace fake::detail {

// Handle ids carry their kind in the low bits and a global sequence number
// above, so a stale or foreign id can be told apart from a double release
// without keeping every released id.
enum class Tag : std::uint8_t {
    RegKey, Kernel, File, Menu, Brush, Font, Icon, Module,  // counted, as HandleKind
    Window, Proc,                                          // as HandleKind, never released
    Dc, Bitmap, Cursor, Pen, Region, PhysicalMonitor, ComObject, GlobalMemory, WinEventHook,  // counted, as HandleKind
    SharedIcon, SharedCursor, ModuleBase, Monitor,         // never released by the program
    StockObject,                                           // a memory DC's own bitmap
};
inline constexpr unsigned kTagBits = 5;

std::uintptr_t NewId(Tag tag);
std::uintptr_t Acquire(HandleKind kind);
// False (and recorded in DoubleReleases) when the id is not an open handle of the kind.
bool Release(HandleKind kind, std::uintptr_t value, const char* operation);
bool IsOpen(HandleKind kind, std::uintptr_t value);
// False (and recorded in InvalidHandleUses) when the id is not an open handle of the kind.
bool CheckUse(HandleKind kind, std::uintptr_t value, const char* operation);
void RecordBadUse(HandleKind kind, std::uintptr_t value, const char* operation, const char* reason);

// Case folding for names Windows compares without regard to case.
std::u16string Fold(std::u16string_view text);
bool SameText(std::u16string_view a, std::u16string_view b);
std::u16string Trim(std::u16string_view text);
// A folded path key: '/' read as '\', doubled and trailing separators dropped.
std::u16string PathKey(std::u16string_view path);
std::u16string ParentKey(std::u16string_view key);

struct TimerEntry {
    std::uint32_t period = 0;
    std::uint64_t due = 0;
    std::uint64_t order = 0;
};

struct Library {
    std::u16string name;
    bool present = true;
    bool alwaysLoaded = false;
    std::set<std::string> exports;
    std::uintptr_t baseId = 0;
    int loadCount = 0;
    std::int32_t loadError = 0;  // loads fail with it (a file that is not a DLL, say)
};

struct FileNode {
    bool directory = false;
    std::vector<std::uint8_t> bytes;
};

struct OpenFile {
    std::shared_ptr<FileNode> node;
    std::u16string key;
    std::int64_t position = 0;
    bool read = false;
    bool write = false;
    bool append = false;
    std::FILE* host = nullptr;
};

struct RegValueEntry {
    std::u16string name;
    RegValueRecord value;
};

struct RegKeyNode {
    std::u16string path;
    std::map<std::u16string, RegValueEntry> values;  // by folded name
    bool denied = false;
    bool readOnly = false;
};

struct OpenRegKey {
    os::RegRoot root = os::RegRoot::CurrentUser;
    std::u16string key;   // folded path
    std::u16string path;  // as opened
    std::uint32_t access = 0;
};

struct EventState {
    bool manualReset = false;
    bool set = false;
};

struct MutexState {
    int ourHandles = 0;
    bool foreignHeld = false;
    bool ownedByUs = false;
};

struct Machine {
    bool initialised = false;

    // Handles.
    std::uintptr_t nextSequence = 1;
    std::unordered_map<std::uintptr_t, HandleKind> open;
    std::vector<HandleError> badReleases;
    std::vector<HandleError> badUses;

    // Clock.
    std::uint64_t tick = kDefaultTick;
    std::uint64_t localMsOfDayAtBase = 12ull * 3600 * 1000;
    std::uint64_t localBaseTick = kDefaultTick;
    std::uint64_t utcMsAtBase = 1'700'000'000'000;
    std::uint64_t utcBaseTick = kDefaultTick;
    std::optional<std::pair<std::uint64_t, std::int32_t>> localClockChange;  // (UTC ms, minutes)
    std::map<std::pair<std::uintptr_t, std::uintptr_t>, TimerEntry> timers;  // (window, id)
    std::uint64_t nextTimerOrder = 0;
    std::vector<TimerCall> timerCalls;
    std::vector<TimerFiring> timerFirings;

    // Windows and messages.
    bool failRegisterClass = false;
    bool failCreateWindow = false;
    std::vector<os::WindowClassSpec> classes;
    std::vector<os::WindowSpec> createCalls;
    std::map<std::uintptr_t, WindowRecord> windows;  // ids grow, so this is creation order
    std::set<std::uintptr_t> destroying;
    WindowProcedure route;
    std::vector<PostedMessage> foreignPosts;
    std::vector<PostedMessage> ourPosts;
    std::deque<os::Message> queue;
    std::deque<os::Message> threadPosts;  // posted by program threads, not yet queued
    bool quitPending = false;
    bool quitPosted = false;
    int quitCode = 0;
    std::function<bool()> idleHook;
    bool loopStarved = false;
    int translateCount = 0;
    std::vector<DefWindowProcCall> defProcCalls;
    std::uint32_t defaultDpi = 96;
    std::vector<DwmCall> dwmCalls;
    std::int32_t dwmResult = 0;
    std::map<std::u16string, std::uint32_t> registeredMessages;  // by folded name
    os::Point cursor{640, 360};
    bool failCursorPos = false;
    std::vector<os::WindowHandle> foregroundRequests;
    std::vector<std::uint32_t> allowForegroundRequests;

    // Display monitors.
    std::vector<MonitorRecord> monitors;
    std::size_t monitorFromPointCalls = 0;
    // Open physical-monitor handles -> (display monitor, index in its list).
    std::unordered_map<std::uintptr_t, std::pair<std::uintptr_t, std::size_t>> physicalHandles;
    BrightnessDevices brightnessDevices;  // WMI panels, DDC/CI call counts

    // Message boxes and menus.
    std::vector<MessageBoxCall> messageBoxes;
    std::deque<int> messageBoxAnswers;
    std::function<void(const MessageBoxCall&)> messageBoxHook;
    bool failCreateMenu = false;
    std::map<std::uintptr_t, std::vector<MenuItem>> menus;
    std::vector<MenuTrackCall> menuTracks;
    std::deque<int> menuCommands;
    std::function<void(const MenuTrackCall&)> menuHook;

    // Tray.
    std::vector<TrayIconRecord> trayIcons;
    std::vector<TrayCall> trayCalls;
    int trayAddRefusals = 0;
    bool trayAddRefusedAlways = false;
    bool traySetVersionRefused = false;

    // Registry.
    std::map<std::pair<os::RegRoot, std::u16string>, RegKeyNode> keys;
    std::unordered_map<std::uintptr_t, OpenRegKey> openKeys;
    bool elevated = false;
    std::vector<RegOpenRecord> regOpens;
    std::vector<RegWriteRecord> regWrites;

    // Files.
    std::map<std::u16string, std::shared_ptr<FileNode>> files;  // by path key
    std::unordered_map<std::uintptr_t, OpenFile> openFiles;
    std::set<std::u16string> refusedDirectories;
    std::set<std::u16string> refusedOpens;
    std::set<std::u16string> unwritable;
    std::set<std::u16string> failingWrites;
    std::map<std::u16string, std::size_t> shortReads;  // path key -> most bytes one FileRead returns
    int profileReads = 0;  // GetPrivateProfileInt/String calls
    std::u16string appData = kDefaultAppData;
    std::int32_t appDataResult = 0;
    std::vector<std::u16string> createDirectoryCalls;
    bool hostFiles = false;

    // Modules and system.
    std::uintptr_t instance = 0;
    std::u16string executablePath = kDefaultExecutablePath;
    std::map<std::u16string, Library> libraries;  // by folded name
    std::unordered_map<std::uintptr_t, std::u16string> openModules;  // LoadLibrary handle -> library key
    std::map<std::pair<std::u16string, std::string>, std::uintptr_t> procIds;
    std::vector<std::u16string> loadLibraryCalls;          // on the window's thread
    std::vector<LibraryLoadExCall> loadExCalls;             // on the window's thread
    std::vector<LibraryLoadExCall> threadLoadLibraryCalls;  // on program threads
    std::vector<DllDirectoryCall> dllDirectoryCalls;
    std::map<std::uint32_t, std::optional<std::uint32_t>> processSessions;  // by process id
    std::int32_t dpiAwarenessResult = 0;
    std::vector<int> dpiAwarenessCalls;
    int setProcessDpiAwareCalls = 0;
    os::RtlVersion rtlVersion{0, 10, 0, 19045};

    // COM.
    std::int32_t coInitializeResult = 0;
    std::int32_t coSecurityResult = 0;
    std::vector<std::uint32_t> coInitializeCalls;       // on the window's thread
    std::vector<CoSecurityCall> coSecurityCalls;
    int coUninitializeCount = 0;
    std::vector<std::uint32_t> threadCoInitializeCalls;  // on program threads
    int threadCoUninitializeCount = 0;

    // Kernel objects.
    std::map<std::u16string, MutexState> mutexes;                  // by folded name
    std::unordered_map<std::uintptr_t, std::u16string> mutexHandles;  // handle -> folded name
    std::vector<MutexCall> mutexCalls;
    int releaseMutexCount = 0;
    std::unordered_map<std::uintptr_t, EventState> events;
    bool failCreateThread = false;
    bool failCreateEvent = false;
    int threadStarts = 0;

    // GDI.
    bool failBrushes = false;
    bool failFonts = false;
    std::set<std::u16string> failingFaces;
    bool failImageIcons = false;
    std::set<int> iconResources{101, 102, 103};
    std::map<int, std::uintptr_t> sharedIcons;
    std::uintptr_t arrowCursor = 0;
    std::vector<BrushCreation> brushCreations;
    std::vector<FontCreation> fontCreations;
    std::unordered_map<std::uintptr_t, os::FontSpec> liveFonts;
    std::vector<IconLoad> iconLoads;

    // Colour hardware: Magnification, gamma ramp, cursors, shell.
    ColourState colour;

    // What reached the screen and the displays, in order (fake::ScreenJournal).
    std::vector<JournalEntry> journal;

    // Popup placement, foreground and capture.
    PopupWindowState popup;
    // Drawing.
    DrawState draw;

    // Support-report answers, calendar date and clipboard.
    DiagnosticsState diagnostics;

    // What the pause reads of the window in front and its program, and the foreground events.
    ForegroundWatchState foregroundWatch;
    // Hotkeys, the keyboard, WM_COPYDATA and layered windows.
    HotkeysState hotkeys;
    // High contrast, keys, WinEvents and accessible objects.
    AccessState access;
};

Machine& M();

// Notes one change of the screen or a display in the journal, at the current tick.
void Journal(std::string what);

// Sends a message to one of our windows: through the routed procedure when a
// test set one, else app::WindowProc. 0 for windows that are not ours.
std::intptr_t SendToWindow(os::WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam);

// Program threads (fake_threads.cpp). The test's own thread plays the window's.
bool OnProgramThread();
bool ThreadsEnding();
// A device call's latency: a program thread waits for the simulated clock to
// pass it; on the window's thread the clock simply moves on. False when the
// thread's process ended meanwhile: the call then fails without effect.
bool Elapse(std::uint32_t milliseconds);
// When the first program thread can run, if one can by `limit`.
std::optional<std::uint64_t> NextThreadDue(std::uint64_t limit);
// Runs the program thread due first (the clock moves to its tick) until it
// waits again or ends; false when none is due by `limit`.
bool RunNextThread(std::uint64_t limit);
// Every program thread to its end, waits failing and latencies skipped.
void EndThreads();
std::size_t LiveProgramThreads();
// CloseHandle on a thread's handle; false when it is no thread.
bool ForgetThreadHandle(std::uintptr_t handle);
// Messages posted by program threads: dispatched at once by Advance, put into
// the queue by GetMessage and PumpMessages.
void DispatchThreadPosts();
void QueueThreadPosts();
bool IsOurWindow(os::WindowHandle window);
// The record of any live window, ours or planted; null for anything else.
WindowRecord* FindWindowRecord(os::WindowHandle window);
// Drops a window's timers and queued messages (it was destroyed).
void ForgetWindowTimers(os::WindowHandle window);

// COM apartments of the calling thread (fake_kernel.cpp). An outgoing COM
// call is refused when a single-threaded apartment makes it while handling a
// message another process sent (RPC_E_CANTCALLOUT_ININPUTSYNCCALL).
void EnterApartment(bool singleThreaded);
void LeaveApartment();
bool OutgoingComCallRefused();
void ResetThisThreadsApartment();

// The files part of Reset (folders, executable file) and of closing host files.
void ResetFiles(Machine& machine);
void ResetRegistry(Machine& machine);
void ResetModules(Machine& machine);
void ResetMonitors(Machine& machine);

// Shared by the CRT file and profile functions.
std::shared_ptr<FileNode> FindNode(std::u16string_view path);
bool FolderExists(const std::u16string& key);

}  // namespace fake::detail
