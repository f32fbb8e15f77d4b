#pragma once
// The global hotkeys: registered on the main window at start-up and whenever
// their settings change, let go at Quit and at log-off; each press does its
// action. Toggle and Open act once per press; a held step key repeats at the
// keyboard's rate, at most one applied step per kStepIntervalMs.
#include <cstdint>

namespace app {

inline constexpr std::uint64_t kStepIntervalMs = 50;
// How often a held Toggle or Open key is looked at until it is released.
inline constexpr std::uint32_t kReleasePollMs = 15;

// Registrations follow the settings: each action's combination, none while
// the hotkeys are off. A combination is unregistered before another is
// registered for its action, and a refused change keeps the old one working.
void ApplyHotkeys();
void UnregisterHotkeys();
// WM_HOTKEY; wParam is the hotkey's id.
void HandleHotkey(std::uintptr_t id);
// TIMER_HOTKEY_RELEASE.
void HandleHotkeyReleaseTimer();

}  // namespace app
