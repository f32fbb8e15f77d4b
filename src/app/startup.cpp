#include "app/startup.h"

#include "app/command_line_actions.h"
#include "app/hotkeys.h"
#include "app/popup.h"
#include "app/tray_icon.h"
#include "brightness/snapshot_store.h"
#include "color/cursor_tint.h"
#include "color/gamma_range.h"
#include "color/legacy_ramp.h"
#include "color/magnification_backend.h"
#include "core/app_state.h"
#include "core/event_log.h"
#include "core/messages.h"
#include "core/product.h"
#include "core/system_library.h"
#include "diag/system_probes.h"
#include "os/dwm.h"
#include "os/gdi.h"
#include "os/system.h"
#include "os/win_constants.h"
#include "os/window.h"
#include "pause/foreground_watch.h"
#include "persist/autostart.h"
#include "persist/settings_file.h"
#include "schedule/schedule.h"
#include "ui/dpi_scale.h"
#include "ui/theme.h"

namespace app {

namespace {

using core::AppState;

constexpr int kVeilIconUnits = 22;

struct FontSlot {
    os::FontHandle AppState::*slot;
    const char16_t* face;
    std::int32_t height;
    std::int32_t weight;
    std::uint8_t quality;
    std::uint8_t pitchAndFamily;
};

constexpr FontSlot kFonts[] = {
    {&AppState::fontTitle, u"Segoe UI", 14, 900, os::CLEARTYPE_QUALITY, os::DEFAULT_PITCH | os::FF_DONTCARE},
    {&AppState::fontSliderLabel, u"Segoe UI", 17, 900, os::CLEARTYPE_QUALITY, os::DEFAULT_PITCH | os::FF_DONTCARE},
    {&AppState::fontSmall, u"Segoe UI", 12, 700, os::CLEARTYPE_QUALITY, os::DEFAULT_PITCH | os::FF_DONTCARE},
    {&AppState::fontMono, u"Consolas", 12, 700, os::CLEARTYPE_QUALITY, os::FIXED_PITCH | os::FF_MODERN},
    {&AppState::fontRow, u"Segoe UI", 13, 900, os::CLEARTYPE_QUALITY, os::DEFAULT_PITCH | os::FF_DONTCARE},
    {&AppState::fontPreset, u"Segoe UI", 12, 700, os::ANTIALIASED_QUALITY, os::DEFAULT_PITCH | os::FF_DONTCARE},
    {&AppState::fontVeil, u"Segoe UI", 18, 900, os::ANTIALIASED_QUALITY, os::DEFAULT_PITCH | os::FF_DONTCARE},
    {&AppState::fontIcons, u"Segoe MDL2 Assets", 18, 400, os::CLEARTYPE_QUALITY, os::DEFAULT_PITCH | os::FF_DONTCARE},
};

void LogStartBanner() {
    core::LogEvent(u"Duskveil Windows v%s starting", core::kVersion);
    const diag::OsVersionInfo v = diag::QueryOsVersion();
    core::LogEvent(u"OS: %s %s (%lu.%lu.%lu)", v.productName.empty() ? std::u16string(u"Windows") : v.productName,
                   v.displayVersion, v.major, v.minor, v.build);
    core::LogEvent(u"Hardware: %s / %s", diag::QueryHardwareName(), diag::QueryCpuName());
}

void InitCom() {
    // Both results are ignored. The security is process-wide: the display-I/O
    // worker's WMI calls, made in that thread's own apartment, rely on it, and
    // without it they simply find nothing.
    os::CoInitializeEx(os::COINIT_APARTMENTTHREADED | os::COINIT_DISABLE_OLE1DDE);
    os::CoInitializeSecurity(-1, os::RPC_C_AUTHN_LEVEL_DEFAULT, os::RPC_C_IMP_LEVEL_IMPERSONATE, os::EOAC_NONE);
}

void SetDpiAwareness() {
    const core::SystemLibrary shcore(u"Shcore.dll");
    if (const os::ProcHandle proc = shcore.Find("SetProcessDpiAwareness")) {
        // E_ACCESSDENIED means the awareness is already fixed: the manifest
        // declares per-monitor (v2) awareness, so on Windows 10 and 11 this is the usual answer.
        if (const std::int32_t hr = os::CallSetProcessDpiAwareness(proc, os::PROCESS_PER_MONITOR_DPI_AWARE);
            hr != os::S_OK && hr != os::E_ACCESSDENIED)
            os::SetProcessDPIAware();
    } else {
        os::SetProcessDPIAware();
    }
}

// Systems without dwmapi, its export or the attribute keep square corners.
void RoundWindowCorners(os::WindowHandle window) {
    const core::SystemLibrary dwm(u"dwmapi.dll");
    if (const os::ProcHandle proc = dwm.Find("DwmSetWindowAttribute"))
        os::CallDwmSetWindowAttribute(proc, window, os::DWMWA_WINDOW_CORNER_PREFERENCE, os::DWMWCP_ROUND);
}

// Only a copy of this user's session is asked to show its popup: a window of
// another session (or of a process that cannot be told) is not ours to open.
bool InThisSession(std::uint32_t processId) {
    if (processId == 0) return false;
    const os::SessionQuery theirs = os::ProcessIdToSessionId(processId);
    const os::SessionQuery ours = os::ProcessIdToSessionId(os::GetCurrentProcessId());
    return theirs.ok && ours.ok && theirs.sessionId == ours.sessionId;
}

// A start with an action word hands the action over and ends with 0 once the
// running copy took it, 1 when it could not be handed over; any other start
// opens the running copy's popup.
int SignalRunningInstance(std::uint32_t action) {
    const os::WindowHandle running = os::FindWindow(core::kWindowClassName, core::kProductName);
    const std::uint32_t pid = running ? os::GetWindowProcessId(running) : 0;
    int exitCode = 0;
    if (action != 0) {
        if (!InThisSession(pid) || !HandOverCommandLineAction(running, action)) exitCode = 1;
    } else if (InThisSession(pid)) {
        // The running copy may only take the foreground if we, who have it, allow it.
        os::AllowSetForegroundWindow(pid);
        os::PostMessage(running, core::WM_APP_SHOW_POPUP, 0, 0);
    }
    // The mutex belongs to the running copy; our handle to it is only closed.
    core::AppState& s = core::State();
    if (s.singleInstanceMutex) os::CloseHandle(s.singleInstanceMutex);
    s.singleInstanceMutex = {};
    os::CoUninitialize();
    return exitCode;
}

void CreateDrawingResources() {
    core::AppState& s = core::State();
    ui::theme::ReadContrastSetting();
    s.backgroundBrush = os::CreateSolidBrush(os::Rgb(13, 13, 13));
    for (const FontSlot& f : kFonts) {
        os::FontSpec spec;
        spec.height = f.height;
        spec.weight = f.weight;
        spec.charSet = os::DEFAULT_CHARSET;
        spec.quality = f.quality;
        spec.pitchAndFamily = f.pitchAndFamily;
        spec.face = f.face;
        s.*(f.slot) = os::CreateFont(spec);
    }
    ReloadVeilIcon();
}

void LogGammaRange() {
    core::AppState& s = core::State();
    s.gammaRangeExpanded = color::IsGammaRangeExpanded();
    core::LogEvent(u"Gamma range: %s", s.gammaRangeExpanded ? u"expanded (GdiIcmGammaRange)" : u"Windows default");
}

int FailStartup(std::u16string_view text) {
    os::MessageBox({}, text, core::kProductName, os::MB_ICONERROR);
    color::ShutdownMagnification();
    DeleteDrawingResources();
    ReleaseSingleInstanceMutex();
    os::CoUninitialize();
    return 1;
}

int RunMessageLoop() {
    os::Message msg;
    int result = 0;
    while ((result = os::GetMessage(msg)) > 0) {
        os::TranslateMessage(msg);
        os::DispatchMessage(msg);
    }
    // -1 is a broken queue; end rather than spin on it.
    return result == 0 ? static_cast<int>(msg.wParam) : 1;
}

}  // namespace

void ReloadVeilIcon() {
    core::AppState& s = core::State();
    const std::int32_t size = ui::ScaleToDevice(kVeilIconUnits);
    const os::IconHandle fresh = os::LoadImageIcon(s.instance, core::kTrayOnIconResource, size, size);
    // A failed load keeps the icon there is: drawn at 22 units it only looks a
    // little soft at the new DPI, where none at all would leave VEIL without its glyph.
    if (!fresh) return;
    if (s.veilIcon && s.veilIcon != fresh) os::DestroyIcon(s.veilIcon);
    s.veilIcon = fresh;
}

void DeleteDrawingResources() {
    core::AppState& s = core::State();
    if (s.backgroundBrush) os::DeleteObject(s.backgroundBrush);
    s.backgroundBrush = {};
    for (const FontSlot& f : kFonts) {
        os::FontHandle& font = s.*(f.slot);
        if (font) os::DeleteObject(font);
        font = {};
    }
    if (s.veilIcon) os::DestroyIcon(s.veilIcon);
    s.veilIcon = {};
    // A font made later may get a deleted one's handle.
    s.labelFits.clear();
}

void ReleaseSingleInstanceMutex() {
    core::AppState& s = core::State();
    if (!s.singleInstanceMutex) return;
    os::ReleaseMutex(s.singleInstanceMutex);
    os::CloseHandle(s.singleInstanceMutex);
    s.singleInstanceMutex = {};
}

int RunDuskveil(os::ModuleHandle instance, std::u16string_view commandLine) {
    // Before anything can load a library, in the elevated one-shot run too: from
    // here on no load of this process, Windows' own included, searches the
    // executable's folder (or the current one), where anyone who can write to
    // Downloads can put a DLL. Windows 10 always has the call; should it fail,
    // the program's own loads still name the system folder each time.
    os::SetDefaultDllDirectories(os::LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (commandLine.find(core::kGammaRangeOption) != std::u16string_view::npos) return color::RunGammaRangeFix();

    const std::uint32_t action = CommandLineAction(commandLine);

    core::AppState& s = core::State();
    s.sessionStartTick = os::GetTickCount64();
    LogStartBanner();
    InitCom();
    SetDpiAwareness();
    s.dpi = 96;

    const os::MutexResult mutex = os::CreateMutex(true, core::kMutexName);
    s.singleInstanceMutex = mutex.handle;
    if (mutex.lastError == os::ERROR_ALREADY_EXISTS) return SignalRunningInstance(action);

    s.instance = instance;
    s.taskbarCreatedMessage = os::RegisterWindowMessage(u"TaskbarCreated");
    CreateDrawingResources();

    persist::LoadSettings();
    // Before the window's creation starts the PWM-safe controller, which needs them.
    brightness::LoadSnapshots();
    if (!s.settingsPath.empty()) core::OpenLogFile(core::LogPathFromSettingsPath(s.settingsPath));
    LogGammaRange();
    persist::HealAutostartEntry();

    // A tint or a ramp an earlier run left behind (it crashed, say) goes now.
    // Only a run in legacy mode can have left a ramp; without it, the ramp in
    // force may be another program's calibration and stays.
    color::ResetCursorsAtStartup();
    if (s.useLegacyGamma) color::RestoreIdentityRamp();
    color::InitMagnification();

    os::WindowClassSpec wc;
    wc.style = os::CS_HREDRAW | os::CS_VREDRAW;
    wc.instance = instance;
    wc.icon = os::LoadIcon(instance, core::kAppIconResource);
    wc.cursor = os::LoadArrowCursor();
    wc.background = s.backgroundBrush;
    wc.className = core::kWindowClassName;
    if (os::RegisterClass(wc) == 0) return FailStartup(u"Failed to register window class");

    os::WindowSpec ws;
    ws.exStyle = os::WS_EX_TOPMOST | os::WS_EX_TOOLWINDOW;
    ws.className = core::kWindowClassName;
    ws.title = core::kProductName;
    ws.style = os::WS_POPUP | os::WS_CLIPCHILDREN;
    ws.x = os::CW_USEDEFAULT;
    ws.y = os::CW_USEDEFAULT;
    ws.width = ui::ScaleToDevice(core::kPopupWidth);
    ws.height = ui::ScaleToDevice(core::kPopupHeight);
    ws.instance = instance;
    const os::WindowHandle window = os::CreateWindowEx(ws);
    if (!window) return FailStartup(u"Failed to create window");

    // The window's own DPI (no monitor yet), then its size for it.
    UpdateDpiForMonitor(window, os::MonitorHandle{});
    ApplyPopupSize(window, std::nullopt);
    RoundWindowCorners(window);
    AddTrayIconAtStartup();
    ApplyHotkeys();
    // Settings, colour backend, window and tray icon are all there now: a start
    // at night begins warm, and the icon says so.
    schedule::RunScheduleStep();
    pausing::StartForegroundWatch();
    // The action this start was asked for comes first in the loop, as from a second start.
    if (action != 0) os::PostMessage(window, core::WM_APP_COMMAND_LINE_ACTION, action, 0);

    const int exitCode = RunMessageLoop();
    os::CoUninitialize();
    return exitCode;
}

}  // namespace app
