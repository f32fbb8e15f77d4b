#include "ui/hotkeys_row.h"

#include "core/app_state.h"
#include "core/hotkey_combination.h"
#include "core/requests.h"
#include "os/win_constants.h"
#include "persist/settings_file.h"

namespace ui {

HotkeysRowDetail HotkeysDetailLine() {
    const core::AppState& s = core::State();
    // A refusal is what the user must see first: that key does nothing here.
    for (const core::HotkeyRegistration& r : s.hotkeyState.registrations) {
        if (!r.refused) continue;
        const bool taken = r.refusedError == os::ERROR_HOTKEY_ALREADY_REGISTERED;
        return {core::HotkeyText(r.refused) + (taken ? u" IN USE BY ANOTHER PROGRAM" : u" NOT REGISTERED"), true};
    }
    const core::HotkeyCombination toggle = s.hotkeys.combinations[core::HotkeyIndex(core::HotkeyAction::Toggle)];
    if (!toggle) return {u"TOGGLE NOT SET", false};
    return {u"TOGGLE \u00B7 " + core::HotkeyText(toggle), false};
}

void SwitchHotkeys() {
    core::AppState& s = core::State();
    s.hotkeys.enabled = !s.hotkeys.enabled;
    core::RequestHotkeyRegistration();
    persist::SaveSettings();
    core::RequestRepaint();
}

}  // namespace ui
