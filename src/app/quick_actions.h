#pragma once
// What a global hotkey or a command-line word does: the veil, the sliders and
// the presets as the popup's own clicks and wheel do them, followed by a
// glance of the indicator, and the popup itself.
#include <cstdint>

namespace app {

enum class QuickAction : std::uint8_t { Toggle, On, Off, Open, Warmer, Cooler, Dimmer, Brighter, Day, Evening, Night };

// Warmer, Cooler, Dimmer and Brighter move their slider by this much.
inline constexpr double kQuickStep = 0.05;

void PerformQuickAction(QuickAction action);

}  // namespace app
