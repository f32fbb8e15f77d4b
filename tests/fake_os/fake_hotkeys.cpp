// Global hotkeys, the keyboard's state, WM_COPYDATA and layered windows.
#include <algorithm>

#include "fake_os/fake_hotkeys.h"
#include "fake_os/fake_machine.h"
#include "os/copy_data.h"
#include "os/hotkeys.h"
#include "os/layered_window.h"
#include "os/win_constants.h"
#include "os/window.h"

namespace {

using fake::detail::M;

constexpr std::int32_t kErrorInvalidWindowHandle = 1400;
constexpr std::int32_t kErrorHotkeyNotRegistered = 1419;

fake::detail::HotkeysState& H() { return M().hotkeys; }

std::uint32_t Combination(std::uint32_t modifiers) { return modifiers & ~os::MOD_NOREPEAT; }

// A registration counts while its window lives: a process that ended took its hotkeys along.
bool Live(const fake::HotkeyRecord& r) { return fake::Window(r.window) != nullptr; }

bool Taken(std::uint32_t modifiers, std::uint32_t key) {
    if (H().heldElsewhere.count({Combination(modifiers), key}) != 0) return true;
    return std::any_of(H().hotkeys.begin(), H().hotkeys.end(), [&](const fake::HotkeyRecord& r) {
        return Live(r) && r.key == key && Combination(r.modifiers) == Combination(modifiers);
    });
}

}  // namespace

namespace os {

HotkeyResult RegisterHotKey(WindowHandle window, int id, std::uint32_t modifiers, std::uint32_t virtualKey) {
    const fake::HotkeyRecord record{window, id, modifiers, virtualKey};
    HotkeyResult result{true, 0};
    if (!fake::detail::IsOurWindow(window)) {
        fake::detail::RecordBadUse(fake::HandleKind::Window, window.value, "RegisterHotKey", "not one of our windows");
        result = {false, kErrorInvalidWindowHandle};
    } else if (Taken(modifiers, virtualKey)) {
        result = {false, ERROR_HOTKEY_ALREADY_REGISTERED};
    } else {
        H().hotkeys.push_back(record);
    }
    H().calls.push_back({true, record, result.ok, result.lastError});
    return result;
}

bool UnregisterHotKey(WindowHandle window, int id) {
    auto& hotkeys = H().hotkeys;
    const auto it = std::find_if(hotkeys.begin(), hotkeys.end(),
                                 [&](const fake::HotkeyRecord& r) { return r.window == window && r.id == id; });
    const bool found = it != hotkeys.end();
    fake::HotkeyRecord record{window, id, 0, 0};
    if (found) {
        record = *it;
        hotkeys.erase(it);
    }
    H().calls.push_back({false, record, found, found ? 0 : kErrorHotkeyNotRegistered});
    return found;
}

std::int16_t GetAsyncKeyState(int virtualKey) {
    ++H().asyncKeyStateCalls;
    return H().keysDown.count(static_cast<std::uint32_t>(virtualKey)) != 0 ? static_cast<std::int16_t>(0x8000) : 0;
}

CopyDataSend SendCopyData(WindowHandle to, WindowHandle from, std::uintptr_t tag, std::span<const std::uint8_t> bytes,
                          std::uint32_t timeoutMs) {
    const fake::WindowRecord* record = fake::Window(to);
    if (record == nullptr) return {false, 0, kErrorInvalidWindowHandle};
    if (!record->foreign) {
        const CopyData data{tag, bytes};
        return {true, fake::detail::SendToWindow(to, WM_COPYDATA, from.value, reinterpret_cast<std::intptr_t>(&data)),
                0};
    }
    auto& h = H();
    h.copyDataSends.push_back({to, from, tag, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), timeoutMs});
    if (!h.copyDataOk) return {false, 0, h.copyDataError};
    return {true, h.copyDataAnswer, 0};
}

// The simulated machine hands the record itself over as the COPYDATASTRUCT.
CopyData ReadCopyData(std::intptr_t lParam) { return *reinterpret_cast<const CopyData*>(lParam); }

bool SetLayeredWindowAttributes(WindowHandle window, ColorRef colorKey, std::uint8_t alpha, std::uint32_t flags) {
    H().layeredCalls.push_back({window, colorKey, alpha, flags});
    if (fake::detail::IsOurWindow(window)) return true;
    fake::detail::RecordBadUse(fake::HandleKind::Window, window.value, "SetLayeredWindowAttributes",
                               "not one of our windows");
    return false;
}

}  // namespace os

namespace fake {

const std::vector<HotkeyRecord>& Hotkeys() { return H().hotkeys; }
const std::vector<HotkeyCall>& HotkeyCalls() { return H().calls; }

void HoldHotkeyElsewhere(std::uint32_t modifiers, std::uint32_t key) {
    H().heldElsewhere.insert({Combination(modifiers), key});
}
void ReleaseHotkeyElsewhere(std::uint32_t modifiers, std::uint32_t key) {
    H().heldElsewhere.erase({Combination(modifiers), key});
}

int PressHotkey(std::uint32_t modifiers, std::uint32_t key) {
    auto& h = H();
    const bool repeat = !h.keysDown.insert(key).second;
    int posted = 0;
    // A copy: a handler run later may register or unregister.
    const std::vector<HotkeyRecord> hotkeys = h.hotkeys;
    for (const HotkeyRecord& r : hotkeys) {
        if (!Live(r) || r.key != key || Combination(r.modifiers) != Combination(modifiers)) continue;
        if (repeat && (r.modifiers & os::MOD_NOREPEAT) != 0 && !h.ignoreNoRepeat) continue;
        os::PostMessage(r.window, os::WM_HOTKEY, static_cast<std::uintptr_t>(r.id),
                        static_cast<std::intptr_t>(Combination(modifiers) | (key << 16)));
        ++posted;
    }
    return posted;
}

void ReleaseKey(std::uint32_t key) { H().keysDown.erase(key); }
void IgnoreNoRepeat(bool ignore) { H().ignoreNoRepeat = ignore; }
int AsyncKeyStateCalls() { return H().asyncKeyStateCalls; }

const std::vector<CopyDataCall>& CopyDataSends() { return H().copyDataSends; }

void SetCopyDataAnswer(bool ok, std::intptr_t answer, std::int32_t lastError) {
    H().copyDataOk = ok;
    H().copyDataAnswer = answer;
    H().copyDataError = lastError;
}

std::intptr_t ReceiveCopyData(os::WindowHandle window, std::uintptr_t tag, const std::vector<std::uint8_t>& bytes) {
    const os::CopyData data{tag, bytes};
    return SendFromAnotherProcess(window, os::WM_COPYDATA, 0, reinterpret_cast<std::intptr_t>(&data));
}

const std::vector<LayeredCall>& LayeredWindowCalls() { return H().layeredCalls; }

}  // namespace fake
