#pragma once
// The default colour backend: the Magnification API's full-screen colour
// effect, a diagonal 5 x 5 matrix over every display. Its lifecycle:
//   InitMagnification      load "Magnification.dll" from the system folder and
//                          initialise the API (start-up, leaving legacy mode,
//                          a display change while the API is down);
//   ApplyFilter            put FilterState on the screen through the backend in
//                          force, falling back to legacy ramps after two
//                          refusals with error 87 in a row; nothing while a
//                          pause holds the screen neutral;
//   RemoveFilter           take the filter off through the backend in force;
//   RemoveColorEffect      identity matrix, the API left as it is (session end);
//   ShutdownMagnification  identity matrix, uninitialise, unload (window gone).
// ToggleLegacyMode switches between this backend and the gamma ramps.
#include "os/magnification.h"

namespace color {

inline constexpr char16_t kMagnificationLibrary[] = u"Magnification.dll";
inline constexpr int kRefusalsBeforeFallback = 2;

void InitMagnification();
void RemoveColorEffect();
void ShutdownMagnification();
void ApplyFilter();
void RemoveFilter();
void ToggleLegacyMode();

// Red, green and blue factors on the diagonal, each limited to 0..1.
os::ColorMatrix FilterMatrix(double warmth, double brightness);
os::ColorMatrix IdentityMatrix();

}  // namespace color
