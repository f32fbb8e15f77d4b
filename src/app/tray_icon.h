#pragma once
// The notification-area icon: add with retries, re-add when Explorer restarts,
// tooltip and icon from the filter, the click and the context menu.
#include <cstdint>
#include <string>

namespace app {

// The tooltip for the current filter state.
std::u16string TrayTooltipText();

bool AddTrayIcon();
// Start-up: fill the record, add it, arm the retry timer when the taskbar is not ready.
void AddTrayIconAtStartup();
void HandleTrayRetryTimer();
// The registered "TaskbarCreated" message.
void HandleTaskbarCreated();
void UpdateTrayIcon();
void DeleteTrayIcon();
// WM_APP_TRAY; lParam is the mouse message on the icon.
void HandleTrayCallback(std::intptr_t lParam);
void ShowTrayMenu();

}  // namespace app
