#include "app/hotkeys.h"

#include "app/quick_actions.h"
#include "core/app_state.h"
#include "core/event_log.h"
#include "core/hotkey_combination.h"
#include "core/messages.h"
#include "os/hotkeys.h"
#include "os/system.h"
#include "os/win_constants.h"
#include "os/window.h"

namespace app {

namespace {

using core::HotkeyAction;
using core::HotkeyCombination;

constexpr QuickAction kActions[core::kHotkeyActionCount] = {
    QuickAction::Toggle, QuickAction::Open,   QuickAction::Warmer,
    QuickAction::Cooler, QuickAction::Dimmer, QuickAction::Brighter,
};

int HotkeyId(std::size_t action) { return static_cast<int>(action) + 1; }

// A switch must not flicker with the keyboard's repeat; a step may repeat.
bool OncePerPress(std::size_t action) {
    return action == core::HotkeyIndex(HotkeyAction::Toggle) || action == core::HotkeyIndex(HotkeyAction::Open);
}

os::HotkeyResult Register(std::size_t action, HotkeyCombination combination) {
    const std::uint32_t modifiers = combination.modifiers | (OncePerPress(action) ? os::MOD_NOREPEAT : 0);
    return os::RegisterHotKey(core::State().mainWindow, HotkeyId(action), modifiers, combination.key);
}

void NoteRefusal(std::size_t action, HotkeyCombination combination, std::int32_t error) {
    core::HotkeyRegistration& r = core::State().hotkeyState.registrations[action];
    r.refused = combination;
    r.refusedError = error;
    if (r.refusalLogged == combination) return;
    r.refusalLogged = combination;
    const std::u16string text = core::HotkeyText(combination);
    const std::u16string_view name = core::HotkeyActionName(static_cast<HotkeyAction>(action));
    if (error == os::ERROR_HOTKEY_ALREADY_REGISTERED)
        core::LogEvent(u"Hotkey %s (%s) is in use by another program", text, name);
    else
        core::LogEvent(u"Hotkey %s (%s) could not be registered (error %d)", text, name, error);
}

void StopReleaseWatch() {
    core::AppState& s = core::State();
    s.hotkeyState.held = {};
    os::KillTimer(s.mainWindow, core::TIMER_HOTKEY_RELEASE);
}

}  // namespace

void ApplyHotkeys() {
    core::AppState& s = core::State();
    for (std::size_t i = 0; i < core::kHotkeyActionCount; ++i) {
        core::HotkeyRegistration& r = s.hotkeyState.registrations[i];
        const HotkeyCombination wanted = s.hotkeys.enabled ? s.hotkeys.combinations[i] : HotkeyCombination{};
        if (wanted == r.registered && !r.refused) continue;
        // Windows keeps the old combination beside a new one of the same id.
        const HotkeyCombination previous = r.registered;
        if (previous) os::UnregisterHotKey(s.mainWindow, HotkeyId(i));
        r.registered = {};
        r.refused = {};
        r.refusedError = 0;
        if (!wanted) continue;
        const os::HotkeyResult result = Register(i, wanted);
        if (result.ok) {
            r.registered = wanted;
            continue;
        }
        NoteRefusal(i, wanted, result.lastError);
        // The combination that worked goes on working.
        if (previous && previous != wanted && Register(i, previous).ok) r.registered = previous;
    }
}

void UnregisterHotkeys() {
    core::AppState& s = core::State();
    for (std::size_t i = 0; i < core::kHotkeyActionCount; ++i) {
        core::HotkeyRegistration& r = s.hotkeyState.registrations[i];
        if (r.registered) os::UnregisterHotKey(s.mainWindow, HotkeyId(i));
        r.registered = {};
        r.refused = {};
        r.refusedError = 0;
    }
    StopReleaseWatch();
}

void HandleHotkey(std::uintptr_t id) {
    if (id < 1 || id > core::kHotkeyActionCount) return;
    const std::size_t action = id - 1;
    core::AppState& s = core::State();
    core::HotkeyState& st = s.hotkeyState;
    // One queued before its hotkey was let go.
    if (!st.registrations[action].registered) return;
    if (OncePerPress(action)) {
        // The keyboard's repeat, which MOD_NOREPEAT keeps away on Windows but not everywhere.
        if (st.held[action]) return;
        st.held[action] = true;
        os::SetTimer(s.mainWindow, core::TIMER_HOTKEY_RELEASE, kReleasePollMs);
    } else {
        const std::uint64_t now = os::GetTickCount64();
        if (st.lastStepTick[action] != 0 && now - st.lastStepTick[action] < kStepIntervalMs) return;
        st.lastStepTick[action] = now;
    }
    PerformQuickAction(kActions[action]);
}

void HandleHotkeyReleaseTimer() {
    core::AppState& s = core::State();
    core::HotkeyState& st = s.hotkeyState;
    bool stillHeld = false;
    for (std::size_t i = 0; i < core::kHotkeyActionCount; ++i) {
        if (!st.held[i]) continue;
        const std::uint32_t key = st.registrations[i].registered.key;
        const bool down = key != 0 && (os::GetAsyncKeyState(static_cast<int>(key)) & 0x8000) != 0;
        st.held[i] = down;
        stillHeld = stillHeld || down;
    }
    if (!stillHeld) os::KillTimer(s.mainWindow, core::TIMER_HOTKEY_RELEASE);
}

}  // namespace app
