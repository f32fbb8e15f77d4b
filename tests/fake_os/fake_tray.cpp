// The notification area, as the shell keeps it.
#include <algorithm>

#include "fake_os/fake_machine.h"
#include "os/win_constants.h"
#include "os/window.h"

namespace {

using fake::detail::M;

constexpr std::size_t kTipChars = 127;

std::vector<fake::TrayIconRecord>::iterator FindIcon(const os::TrayIconData& data) {
    auto& icons = M().trayIcons;
    return std::find_if(icons.begin(), icons.end(), [&data](const fake::TrayIconRecord& icon) {
        return icon.window == data.window && icon.id == data.id;
    });
}

void TakeFields(fake::TrayIconRecord& icon, const os::TrayIconData& data) {
    icon.flags = data.flags;
    if ((data.flags & os::NIF_MESSAGE) != 0) icon.callbackMessage = data.callbackMessage;
    if ((data.flags & os::NIF_ICON) != 0) icon.icon = data.icon;
    // NOTIFYICONDATAW holds 128 characters with the terminator.
    if ((data.flags & os::NIF_TIP) != 0) icon.tip = data.tip.substr(0, kTipChars);
}

bool Add(const os::TrayIconData& data) {
    auto& m = M();
    if (m.trayAddRefusedAlways) return false;
    if (m.trayAddRefusals > 0) {
        --m.trayAddRefusals;
        return false;
    }
    if (FindIcon(data) != m.trayIcons.end()) return false;
    fake::TrayIconRecord icon;
    icon.window = data.window;
    icon.id = data.id;
    TakeFields(icon, data);
    m.trayIcons.push_back(icon);
    return true;
}

}  // namespace

namespace os {

bool ShellNotifyIcon(std::uint32_t message, const TrayIconData& data) {
    auto& m = M();
    bool ok = false;
    if (data.tip.size() > kTipChars) {
        fake::detail::RecordBadUse(fake::HandleKind::Window, data.window.value, "ShellNotifyIcon",
                                   "tip longer than 127 characters");
    }
    if (message == NIM_ADD) {
        ok = Add(data);
    } else if (message == NIM_MODIFY) {
        const auto icon = FindIcon(data);
        ok = icon != m.trayIcons.end();
        if (ok) TakeFields(*icon, data);
    } else if (message == NIM_SETVERSION) {
        const auto icon = FindIcon(data);
        ok = icon != m.trayIcons.end() && !m.traySetVersionRefused && data.version <= NOTIFYICON_VERSION_4;
        if (ok) icon->version = data.version;
    } else if (message == NIM_DELETE) {
        const auto icon = FindIcon(data);
        ok = icon != m.trayIcons.end();
        if (ok) m.trayIcons.erase(icon);
    }
    m.trayCalls.push_back({message, data, ok});
    return ok;
}

}  // namespace os

namespace fake {

std::optional<TrayIconRecord> TrayIcon() {
    if (M().trayIcons.empty()) return std::nullopt;
    return M().trayIcons.front();
}

std::size_t TrayIconCount() { return M().trayIcons.size(); }
const std::vector<TrayCall>& TrayCalls() { return M().trayCalls; }
void RefuseTrayAdds(int count) { M().trayAddRefusals = count; }
void RefuseTrayAddsAlways(bool refuse) { M().trayAddRefusedAlways = refuse; }
void RefuseTraySetVersion(bool refuse) { M().traySetVersionRefused = refuse; }

namespace {

// One callback as the shell sends it for the icon's version.
void Notify(const TrayIconRecord& icon, std::uint32_t event, os::Point anchor) {
    if (icon.version >= os::NOTIFYICON_VERSION_4) {
        const auto wParam = static_cast<std::uintptr_t>((static_cast<std::uint32_t>(anchor.y & 0xFFFF) << 16) |
                                                        static_cast<std::uint32_t>(anchor.x & 0xFFFF));
        const auto lParam = static_cast<std::intptr_t>((icon.id << 16) | (event & 0xFFFF));
        detail::SendToWindow(icon.window, icon.callbackMessage, wParam, lParam);
    } else {
        detail::SendToWindow(icon.window, icon.callbackMessage, icon.id, static_cast<std::intptr_t>(event));
    }
}

void Click(std::uint32_t down, std::uint32_t up, std::uint32_t then) {
    const std::optional<TrayIconRecord> icon = TrayIcon();
    if (!icon) return;
    const os::Point at = M().cursor;
    Notify(*icon, down, at);
    Notify(*icon, up, at);
    if (icon->version >= os::NOTIFYICON_VERSION_4) Notify(*icon, then, at);
}

void Key(std::uint32_t event) {
    const std::optional<TrayIconRecord> icon = TrayIcon();
    if (icon && icon->version >= os::NOTIFYICON_VERSION_4) Notify(*icon, event, kTrayIconAnchor);
}

}  // namespace

void ClickTrayIcon() { Click(os::WM_LBUTTONDOWN, os::WM_LBUTTONUP, os::NIN_SELECT); }
void RightClickTrayIcon() { Click(os::WM_RBUTTONDOWN, os::WM_RBUTTONUP, os::WM_CONTEXTMENU); }
void SelectTrayIconByKeyboard() { Key(os::NIN_KEYSELECT); }
void OpenTrayMenuByKeyboard() { Key(os::WM_CONTEXTMENU); }

void RestartExplorer() {
    M().trayIcons.clear();
    const std::uint32_t taskbarCreated = RegisteredMessage(u"TaskbarCreated");
    if (taskbarCreated == 0) return;
    for (const os::WindowHandle window : OurWindows()) os::PostMessage(window, taskbarCreated, 0, 0);
}

}  // namespace fake
