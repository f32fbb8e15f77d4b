#pragma once
// Legacy mode: the filter as a hardware gamma ramp on every display, each set
// through that display's own device context, for graphics hardware that
// refuses the colour effect. Windows may refuse strong ramps outright or accept
// them and keep another; both end as "rejected", which the panel turns into the
// gamma-range banner.
//   ApplyLegacyRamp      FilterState as a ramp on every attached display, with
//                        refusal and read-back checks per display;
//   RestoreIdentityRamp  the identity ramp: in legacy mode on every attached
//                        display (filter off, session end, exit, and at start-up
//                        after a run in legacy mode that never restored it),
//                        otherwise on the displays this run changed;
//   ForgetAttachedDisplays
//                        the display set may have changed: the displays are
//                        listed again when a ramp next needs them.
#include "color/warmth_model.h"
#include "os/screen_dc.h"

namespace color {

inline constexpr int kRampTolerance = 2048;
inline constexpr int kRampSampleStep = 16;
inline constexpr int kMismatchesForRejection = 3;

void ApplyLegacyRamp();
void RestoreIdentityRamp();
void ForgetAttachedDisplays();

// Entry i of channel c = (i / 255) x factor(c) x 65535, truncated.
os::GammaRamp BuildGammaRamp(const Rgb3& factors);
os::GammaRamp IdentityGammaRamp();
// Every sampled entry (0, 16, ..., 240 of each channel) within the tolerance.
bool RampReadBackMatches(const os::GammaRamp& written, const os::GammaRamp& readBack);

}  // namespace color
