// Popup menus and their modal tracking.
#include "fake_os/fake_machine.h"
#include "os/win_constants.h"
#include "os/window.h"

namespace {
using fake::detail::M;
}  // namespace

namespace os {

MenuHandle CreatePopupMenu() {
    if (M().failCreateMenu) return {};
    const MenuHandle menu{fake::detail::Acquire(fake::HandleKind::Menu)};
    M().menus[menu.value];
    return menu;
}

bool AppendMenu(MenuHandle menu, std::uint32_t flags, std::uintptr_t id, std::u16string_view text) {
    if (!fake::detail::CheckUse(fake::HandleKind::Menu, menu.value, "AppendMenu")) return false;
    M().menus[menu.value].push_back({flags, id, std::u16string(text)});
    return true;
}

int TrackPopupMenu(MenuHandle menu, std::uint32_t flags, std::int32_t x, std::int32_t y, WindowHandle owner) {
    auto& m = M();
    if (!fake::detail::CheckUse(fake::HandleKind::Menu, menu.value, "TrackPopupMenu")) return 0;
    if (fake::Window(owner) == nullptr) {
        fake::detail::RecordBadUse(fake::HandleKind::Window, owner.value, "TrackPopupMenu", "owner is not a window");
        return 0;
    }
    m.menuTracks.push_back({menu, flags, x, y, owner, m.menus[menu.value], 0});
    const std::size_t index = m.menuTracks.size() - 1;
    const auto hook = m.menuHook;
    if (hook) hook(fake::MenuTrackCall(m.menuTracks[index]));
    int command = 0;
    if (!m.menuCommands.empty()) {
        command = m.menuCommands.front();
        m.menuCommands.pop_front();
    }
    if (index < m.menuTracks.size()) m.menuTracks[index].result = command;
    if ((flags & TPM_RETURNCMD) != 0) return command;
    // Without TPM_RETURNCMD the choice arrives as WM_COMMAND (0x0111), unless TPM_NONOTIFY.
    if (command != 0 && (flags & TPM_NONOTIFY) == 0) {
        PostMessage(owner, 0x0111, static_cast<std::uintptr_t>(command), 0);
    }
    return command != 0 ? 1 : 0;
}

bool DestroyMenu(MenuHandle menu) {
    if (!fake::detail::Release(fake::HandleKind::Menu, menu.value, "DestroyMenu")) return false;
    M().menus.erase(menu.value);
    return true;
}

}  // namespace os

namespace fake {

void FailCreatePopupMenu(bool fail) { M().failCreateMenu = fail; }

const std::vector<MenuItem>* MenuItems(os::MenuHandle menu) {
    const auto it = M().menus.find(menu.value);
    return it != M().menus.end() ? &it->second : nullptr;
}

const std::vector<MenuTrackCall>& MenuTracks() { return M().menuTracks; }
void QueueMenuCommand(int command) { M().menuCommands.push_back(command); }
void SetMenuHook(std::function<void(const MenuTrackCall&)> hook) { M().menuHook = std::move(hook); }

}  // namespace fake
