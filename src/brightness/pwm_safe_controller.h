#pragma once
// PWM-safe mode: every controllable display held at 100 % hardware brightness so
// that all dimming is the filter's, verified, re-asserted, and put back at the end.
#include <string_view>

namespace brightness {

// The status text under "PWM-SAFE MODE" in the panel's row.
std::u16string_view LockStatusLabel();

}  // namespace brightness
