#pragma once
#include <cstdint>
// The machine-wide limit on gamma ramps (GdiIcmGammaRange) and the one-shot fix
// that an elevated copy of the program runs.

namespace color {

inline constexpr char16_t kIcmKey[] = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ICM";
inline constexpr char16_t kGammaRangeValue[] = u"GdiIcmGammaRange";

// The value is a REG_DWORD of at least 256.
bool IsGammaRangeExpanded();
// Writes the value, tells the user, returns the process exit code (0 written, 1 not).
int RunGammaRangeFix();

// The banner's click: asks, then starts this executable elevated with the
// one-shot option and polls for the value on timer 8 for up to 120 s.
void StartGammaRangeFix();
// Timer 8: the value confirmed, or the wait given up.
void HandleGammaFixPollTimer();

inline constexpr std::uint32_t kGammaFixPollMs = 2000;
inline constexpr std::uint64_t kGammaFixWaitMs = 120000;

// The fix was confirmed and Windows has started since, yet the value changed
// nothing: the limit is not the cause.
bool GammaFixExhausted();
// Legacy mode with its last ramp refused and the fix not yet given up: the panel
// shows the red banner. Records the banner's demotion once per run.
bool GammaFixBannerActive();

}  // namespace color
