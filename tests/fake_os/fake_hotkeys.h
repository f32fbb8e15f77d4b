#pragma once
// The simulated machine's global hotkeys and keyboard, the WM_COPYDATA a
// program hands another, and the layering of windows.
//
// Reset() gives: no combination held by any other program, every key up,
// MOD_NOREPEAT honoured (a held key's repeats reach only registrations without
// it), and other programs' windows answering WM_COPYDATA with TRUE.
#include <cstdint>
#include <vector>

#include "os/gdi.h"
#include "os/types.h"

namespace fake {

// ---- Hotkeys --------------------------------------------------------------
struct HotkeyRecord {
    os::WindowHandle window;
    int id = 0;
    std::uint32_t modifiers = 0;  // as registered, MOD_NOREPEAT included
    std::uint32_t key = 0;
};
// What our windows hold now, oldest first. Windows keeps a second registration
// of one window and id beside the first, and so does this list.
const std::vector<HotkeyRecord>& Hotkeys();
struct HotkeyCall {
    bool registering = true;  // false for UnregisterHotKey
    HotkeyRecord hotkey;
    bool ok = false;
    std::int32_t error = 0;
};
const std::vector<HotkeyCall>& HotkeyCalls();
// Another program holds the combination (modifiers without MOD_NOREPEAT):
// registering it fails with 1409 until it is let go.
void HoldHotkeyElsewhere(std::uint32_t modifiers, std::uint32_t key);
void ReleaseHotkeyElsewhere(std::uint32_t modifiers, std::uint32_t key);

// The user presses the combination: the key goes down (and stays down until
// ReleaseKey) and WM_HOTKEY(id, modifiers | key << 16) is posted to each of our
// registrations of it. Pressed again while still down it is the keyboard's
// repeat, which skips registrations with MOD_NOREPEAT unless `IgnoreNoRepeat`
// (as Wine does). Returns how many WM_HOTKEY were posted.
int PressHotkey(std::uint32_t modifiers, std::uint32_t key);
void ReleaseKey(std::uint32_t key);
void IgnoreNoRepeat(bool ignore = true);
int AsyncKeyStateCalls();

// ---- WM_COPYDATA ----------------------------------------------------------
struct CopyDataCall {
    os::WindowHandle to;
    os::WindowHandle from;
    std::uintptr_t tag = 0;
    std::vector<std::uint8_t> bytes;
    std::uint32_t timeoutMs = 0;
};
// What the program sent to windows of other processes.
const std::vector<CopyDataCall>& CopyDataSends();
// How the other process's window answers from now on: SendMessageTimeout's
// result (false: it hung or timed out, with that last error) and its answer.
void SetCopyDataAnswer(bool ok, std::intptr_t answer, std::int32_t lastError = 0);
// Another process sends WM_COPYDATA to one of our windows; the window's answer.
std::intptr_t ReceiveCopyData(os::WindowHandle window, std::uintptr_t tag, const std::vector<std::uint8_t>& bytes);

// ---- Layered windows ------------------------------------------------------
struct LayeredCall {
    os::WindowHandle window;
    os::ColorRef colorKey = 0;
    std::uint8_t alpha = 0;
    std::uint32_t flags = 0;
};
const std::vector<LayeredCall>& LayeredWindowCalls();

}  // namespace fake
