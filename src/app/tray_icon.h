#pragma once
// The notification-area icon: add with retries, re-add when Explorer restarts,
// tooltip and icon from the filter, the click and the context menu.
#include <cstdint>
#include <optional>
#include <string>

#include "os/types.h"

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
// WM_APP_TRAY. With version 4 (asked for at every add) lParam's low word is the
// event and wParam the anchor point on the screen; a shell that did not take
// the version sends the plain mouse message in lParam.
void HandleTrayCallback(std::uintptr_t wParam, std::intptr_t lParam);
// The context menu at the anchor point the shell gave, else at the cursor.
void ShowTrayMenu(std::optional<os::Point> anchor = std::nullopt);

}  // namespace app
