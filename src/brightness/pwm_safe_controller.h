#pragma once
// PWM-safe mode: every controllable display held at 100 % hardware brightness so
// that all dimming is the filter's, verified, re-asserted, and put back at the end.
//
// Driven by the window procedure only: window creation, the user's toggle,
// timers 4 (poll) and 5 (verify), the display-settle timer, and shutdown. The
// state lives in core::State().pwmSafe.
#include <cstdint>
#include <span>
#include <string_view>

#include "brightness/brightness_target.h"

namespace brightness {

inline constexpr std::uint32_t kPollMs = 2000;
inline constexpr std::uint32_t kSlowedPollMs = 30000;
inline constexpr std::uint32_t kVerifyMs = 750;
inline constexpr std::int32_t kFailuresBeforeSlowing = 10;
inline constexpr std::uint32_t kFullPercent = 99;  // a display reading 99 % counts as held

// Window created (settings loaded, main window stored).
void HandleControllerStart();
// The PWM-safe row of the panel was clicked.
void HandleUserToggle();
// Timer 4 (reassert) and the popup opening or the settings page closing (no reassert).
void RefreshLockStatus(bool reassert);
// Timer 5.
void HandleVerifyTimer();
// The display-change settle timer, after the colour pipeline's own re-apply.
void HandleDisplaySettled();
// Window destroyed, log-off or shut-down: every display back to what was recorded.
void RestoreSnapshots();

void SummarizeTargets(std::span<const BrightnessTarget> list);
void EngageLock(bool byUser);
void ArmPollTimer();

// The status text under "PWM-SAFE MODE" in the panel's row.
std::u16string_view LockStatusLabel();

}  // namespace brightness
