#include "app/tray_icon.h"

#include <cmath>

#include "app/pause_menu.h"
#include "app/popup.h"
#include "color/magnification_backend.h"
#include "color/warmth_model.h"
#include "core/app_state.h"
#include "core/event_log.h"
#include "core/messages.h"
#include "core/product.h"
#include "os/gdi.h"
#include "os/win_constants.h"
#include "os/window.h"
#include "pause/foreground_watch.h"
#include "pause/pause_layer.h"
#include "persist/autostart.h"
#include "persist/settings_file.h"
#include "ui/pointer_input.h"

namespace app {

namespace {

constexpr std::size_t kTipChars = 127;  // szTip holds 128 with its terminator

std::u16string CutTip(std::u16string text) {
    if (text.size() > kTipChars) text.resize(kTipChars);
    return text;
}

os::IconHandle FilterIcon() {
    const core::AppState& s = core::State();
    return os::LoadIcon(s.instance, s.filter.enabled ? core::kTrayOnIconResource : core::kTrayOffIconResource);
}

void ArmTrayRetry() { os::SetTimer(core::State().mainWindow, core::TIMER_TRAY_RETRY, core::kTrayRetryMs); }
void StopTrayRetry() { os::KillTimer(core::State().mainWindow, core::TIMER_TRAY_RETRY); }

std::u16string FilterTooltipText() {
    const core::FilterState& f = core::State().filter;
    if (!f.enabled) return core::Format(u"%s - OFF", core::kProductName);
    const auto percent = static_cast<int>(std::trunc(f.brightness * 100.0));
    return core::Format(u"%s - ON (%dK, %d%%)", core::kProductName, color::DisplayKelvin(f.warmth), percent);
}

}  // namespace

std::u16string TrayTooltipText() {
    const std::u16string paused = pausing::PauseReasonText();
    return paused.empty() ? FilterTooltipText() : FilterTooltipText() + u" - PAUSED (" + paused + u")";
}

bool AddTrayIcon() {
    core::AppState& s = core::State();
    os::TrayIconData& data = s.trayIconData;
    data.flags = os::NIF_MESSAGE | os::NIF_ICON | os::NIF_TIP;
    data.callbackMessage = core::WM_APP_TRAY;
    s.trayVersion4 = false;
    if (!os::ShellNotifyIcon(os::NIM_ADD, data)) return false;
    // Version 4 is what brings the keyboard (Win+B, the arrows, Enter, Space, the
    // menu key) to the icon; every new icon starts without it.
    data.version = os::NOTIFYICON_VERSION_4;
    s.trayVersion4 = os::ShellNotifyIcon(os::NIM_SETVERSION, data);
    if (!s.trayVersion4) core::LogEvent(u"Tray icon refused version 4 - it answers the mouse only");
    return true;
}

void AddTrayIconAtStartup() {
    core::AppState& s = core::State();
    s.trayIconData = os::TrayIconData{};
    s.trayIconData.window = s.mainWindow;
    s.trayIconData.id = 1;
    s.trayIconData.icon = FilterIcon();
    s.trayIconData.tip = CutTip(core::kProductName);
    s.trayIconAdded = AddTrayIcon();
    if (!s.trayIconAdded) {
        core::LogEvent(u"Tray icon add failed (taskbar not ready?) - retry timer armed");
        s.trayAddRetries = 0;
        ArmTrayRetry();
    }
}

void HandleTrayRetryTimer() {
    core::AppState& s = core::State();
    if (s.trayIconAdded) {
        StopTrayRetry();
        return;
    }
    s.trayAddRetries += 1;
    s.trayIconAdded = AddTrayIcon();
    if (s.trayIconAdded) {
        core::LogEvent(u"Tray icon added after %d retr%s", s.trayAddRetries, s.trayAddRetries == 1 ? u"y" : u"ies");
        StopTrayRetry();
        UpdateTrayIcon();
    } else if (s.trayAddRetries >= core::kTrayRetryLimit) {
        core::LogEvent(u"Tray icon add gave up after %d retries", s.trayAddRetries);
        StopTrayRetry();
    }
}

void HandleTaskbarCreated() {
    core::AppState& s = core::State();
    core::LogEvent(u"TaskbarCreated received - (re)adding tray icon");
    os::ShellNotifyIcon(os::NIM_DELETE, s.trayIconData);
    s.trayIconAdded = AddTrayIcon();
    if (s.trayIconAdded) {
        UpdateTrayIcon();
        StopTrayRetry();
    }
}

void UpdateTrayIcon() {
    os::TrayIconData& data = core::State().trayIconData;
    data.tip = CutTip(TrayTooltipText());
    data.flags = os::NIF_ICON | os::NIF_TIP;
    data.icon = FilterIcon();
    os::ShellNotifyIcon(os::NIM_MODIFY, data);
}

void DeleteTrayIcon() { os::ShellNotifyIcon(os::NIM_DELETE, core::State().trayIconData); }

void HandleTrayCallback(std::uintptr_t wParam, std::intptr_t lParam) {
    if (!core::State().trayVersion4) {
        if (lParam == os::WM_LBUTTONUP) {
            TogglePopupFromTray(std::nullopt, false);
        } else if (lParam == os::WM_RBUTTONUP) {
            ShowTrayMenu();
        }
        return;
    }
    // The mouse's button messages come too, each click before its NIN_SELECT or
    // WM_CONTEXTMENU: only those two act, so a click acts once.
    const os::Point anchor{ui::LowWord(static_cast<std::intptr_t>(wParam)),
                           ui::HighWord(static_cast<std::intptr_t>(wParam))};
    switch (static_cast<std::uint32_t>(lParam & 0xFFFF)) {
        case os::NIN_SELECT: TogglePopupFromTray(anchor, false); break;
        case os::NIN_KEYSELECT: TogglePopupFromTray(anchor, true); break;
        case os::WM_CONTEXTMENU: ShowTrayMenu(anchor); break;
        default: break;
    }
}

void ShowTrayMenu(std::optional<os::Point> anchor) {
    core::AppState& s = core::State();
    os::Point cursor;
    if (anchor) cursor = *anchor;
    else os::GetCursorPos(cursor);
    const os::MenuHandle menu = os::CreatePopupMenu();
    if (!menu) return;
    // Asked before the menu takes the foreground.
    const std::optional<std::u16string> front = pausing::ProgramInFrontForMenu();
    os::AppendMenu(menu, os::MF_STRING | (s.launchAtStartup ? os::MF_CHECKED : 0),
                   static_cast<std::uintptr_t>(core::TrayCommand::LaunchAtStartup), u"Launch at Startup");
    os::AppendMenu(menu, os::MF_STRING | (s.useLegacyGamma ? os::MF_CHECKED : 0),
                   static_cast<std::uintptr_t>(core::TrayCommand::LegacyMode), u"Legacy Mode (Older Hardware)");
    os::AppendMenu(menu, os::MF_SEPARATOR, 0, u"");
    AppendPauseItems(menu, front);
    os::AppendMenu(menu, os::MF_SEPARATOR, 0, u"");
    os::AppendMenu(menu, os::MF_STRING, static_cast<std::uintptr_t>(core::TrayCommand::Quit), u"Quit");

    // The menu must own the foreground or it will not close when the user clicks away.
    os::SetForegroundWindow(s.mainWindow);
    s.menuTracking = true;
    const int command = os::TrackPopupMenu(menu, os::TPM_RETURNCMD | os::TPM_NONOTIFY, cursor.x, cursor.y, s.mainWindow);
    s.menuTracking = false;
    os::PostMessage(s.mainWindow, os::WM_NULL, 0, 0);

    switch (static_cast<core::TrayCommand>(command)) {
        case core::TrayCommand::LaunchAtStartup:
            persist::SetLaunchAtStartup(!s.launchAtStartup);
            persist::SaveSettings();
            break;
        case core::TrayCommand::LegacyMode:
            color::ToggleLegacyMode();
            break;
        case core::TrayCommand::Quit:
            os::DestroyWindow(s.mainWindow);
            break;
        case core::TrayCommand::PauseForAnHour:
        case core::TrayCommand::Resume:
        case core::TrayCommand::PauseWhileInFront:
            RunPauseCommand(static_cast<core::TrayCommand>(command), front);
            break;
    }
    os::DestroyMenu(menu);
}

}  // namespace app
