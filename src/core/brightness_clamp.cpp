#include "core/brightness_clamp.h"

#include "core/app_state.h"

namespace core {

double ClampBrightness(double v) { return ClampBrightnessToFloor(v, State().allowExtremeDim); }

}  // namespace core
