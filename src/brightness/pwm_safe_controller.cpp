#include "brightness/pwm_safe_controller.h"

#include "app/app_state.h"

namespace brightness {

std::u16string_view LockStatusLabel() {
    const app::PwmSafeController& c = app::State().pwmSafe;
    if (c.modeOn) {
        if (!c.available) return u"WAITING FOR DISPLAY";
        if (c.verifyPending) return u"VERIFYING 100% LOCK";
        if (!c.locked) return c.retrySlowed ? u"DISPLAY WON'T HOLD 100%" : u"REASSERTING 100% LOCK";
        return c.builtInOnly ? u"BUILT-IN PANEL LOCKED AT 100%" : u"DISPLAY LOCKED AT 100%";
    }
    if (c.atFullCount >= c.targetCount) return u"DISPLAY ALREADY AT 100%";
    return c.builtInOnly ? u"LOCK BUILT-IN PANEL AT 100%" : u"LOCK DISPLAY AT 100%";
}

}  // namespace brightness
