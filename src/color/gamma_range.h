#pragma once
// The machine-wide limit on gamma ramps (GdiIcmGammaRange) and the one-shot fix
// that an elevated copy of the program runs.

namespace color {

inline constexpr char16_t kIcmKey[] = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ICM";
inline constexpr char16_t kGammaRangeValue[] = u"GdiIcmGammaRange";

// The value is a REG_DWORD of at least 256.
bool IsGammaRangeExpanded();
// Writes the value, tells the user, returns the process exit code (0 written, 1 not).
int RunGammaRangeFix();

// The fix was confirmed and Windows has started since, yet the value changed
// nothing: the limit is not the cause.
bool GammaFixExhausted();
// Legacy mode with its last ramp refused and the fix not yet given up: the panel
// shows the red banner. Records the banner's demotion once per run.
bool GammaFixBannerActive();

}  // namespace color
