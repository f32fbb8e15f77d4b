#pragma once
// Legacy mode: the filter as a hardware gamma ramp on the screen's device
// context, for graphics hardware that refuses the colour effect. Windows may
// refuse strong ramps outright or accept them and keep another; both end as
// "rejected", which the panel turns into the gamma-range banner.
//   ApplyLegacyRamp      FilterState as a ramp, with refusal and read-back checks;
//   RestoreIdentityRamp  the identity ramp (filter off, session end, exit, and at
//                        start-up after a run in legacy mode that never restored it).
#include "color/warmth_model.h"
#include "os/screen_dc.h"

namespace color {

inline constexpr int kRampTolerance = 2048;
inline constexpr int kRampSampleStep = 16;
inline constexpr int kMismatchesForRejection = 3;

void ApplyLegacyRamp();
void RestoreIdentityRamp();

// Entry i of channel c = (i / 255) x factor(c) x 65535, truncated.
os::GammaRamp BuildGammaRamp(const Rgb3& factors);
os::GammaRamp IdentityGammaRamp();
// Every sampled entry (0, 16, ..., 240 of each channel) within the tolerance.
bool RampReadBackMatches(const os::GammaRamp& written, const os::GammaRamp& readBack);

}  // namespace color
