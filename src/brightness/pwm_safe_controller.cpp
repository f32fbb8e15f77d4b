#include "brightness/pwm_safe_controller.h"

#include "brightness/snapshot_store.h"
#include "core/app_state.h"
#include "core/event_log.h"
#include "core/messages.h"
#include "os/window.h"
#include "persist/settings_file.h"

namespace brightness {

namespace {

core::PwmSafeController& C() { return core::State().pwmSafe; }

bool AllAtFull() {
    const core::PwmSafeController& c = C();
    return c.available && c.atFullCount == c.targetCount;
}

void RestartTimer(std::uintptr_t id, std::uint32_t milliseconds) {
    const os::WindowHandle window = core::State().mainWindow;
    if (!window) return;
    os::KillTimer(window, id);
    os::SetTimer(window, id, milliseconds);
}

void KillTimer(std::uintptr_t id) {
    if (const os::WindowHandle window = core::State().mainWindow) os::KillTimer(window, id);
}

std::int32_t Signed(std::uint32_t value) { return static_cast<std::int32_t>(value); }

void ForgetSnapshots() {
    C().snapshots.clear();
    ForgetSavedSnapshots();
}

}  // namespace

void SummarizeTargets(std::span<const BrightnessTarget> list) {
    core::PwmSafeController& c = C();
    const bool wasAvailable = c.available;
    const std::uint32_t oldCount = c.targetCount;
    c.available = !list.empty();
    c.targetCount = static_cast<std::uint32_t>(list.size());
    c.atFullCount = 0;
    bool builtInOnly = !list.empty();
    for (const BrightnessTarget& t : list) {
        if (t.percent >= kFullPercent) ++c.atFullCount;
        if (t.kind != BrightnessTargetKind::WmiPanel) builtInOnly = false;
    }
    c.builtInOnly = builtInOnly;
    if (c.available != wasAvailable || c.targetCount != oldCount)
        core::LogEvent(u"PWM-safe targets: %d controllable (was %d)", Signed(c.targetCount), Signed(oldCount));
}

void ArmPollTimer() {
    KillTimer(core::TIMER_PWM_POLL);
    if (C().modeOn) RestartTimer(core::TIMER_PWM_POLL, C().retrySlowed ? kSlowedPollMs : kPollMs);
}

void RefreshLockStatus(bool reassert) {
    const std::vector<BrightnessTarget> list = EnumerateBrightnessTargets();
    SummarizeTargets(list);
    core::PwmSafeController& c = C();
    const bool all = AllAtFull();
    if (!c.verifyPending) c.locked = c.modeOn && all;
    if (reassert && c.modeOn && !c.verifyPending && !all) EngageLock(false);
}

void EngageLock(bool byUser) {
    const std::vector<BrightnessTarget> list = EnumerateBrightnessTargets();
    SummarizeTargets(list);
    core::PwmSafeController& c = C();
    if (list.empty()) {
        if (byUser) {
            c.modeOn = c.locked = c.verifyPending = c.verifyByUser = false;
            ForgetSnapshots();
        }
        ArmPollTimer();
        return;
    }
    for (const BrightnessTarget& t : list) {
        // The first value seen is the user's; a later one may be our own 100 %.
        // A reading that failed is no value at all: restoring it would drive the
        // display to its minimum.
        if (t.percentRead && c.snapshots.emplace(t.name, t.percent).second) AppendSnapshot(t.name, t.percent);
        SetTargetBrightness(t, 100);
    }
    c.modeOn = true;
    c.locked = false;
    c.verifyPending = true;
    c.verifyByUser = c.verifyByUser || byUser;
    RestartTimer(core::TIMER_PWM_POLL, c.retrySlowed ? kSlowedPollMs : kPollMs);
    RestartTimer(core::TIMER_PWM_VERIFY, kVerifyMs);
}

void RestoreSnapshots() {
    core::PwmSafeController& c = C();
    if (c.snapshots.empty()) return;
    const std::vector<BrightnessTarget> list = EnumerateBrightnessTargets();
    for (const BrightnessTarget& t : list) {
        const auto it = c.snapshots.find(t.name);
        if (it != c.snapshots.end()) SetTargetBrightness(t, it->second);
    }
    // Entries whose display is gone are dropped unrestored.
    ForgetSnapshots();
}

void HandleVerifyTimer() {
    KillTimer(core::TIMER_PWM_VERIFY);
    core::PwmSafeController& c = C();
    const bool byUser = c.verifyByUser;
    RefreshLockStatus(false);
    if (AllAtFull()) {
        c.verifyPending = c.verifyByUser = false;
        c.locked = c.modeOn;
        if (c.modeOn) {
            c.pendingLogged = false;
            c.failedVerifies = 0;
            if (c.retrySlowed) {
                c.retrySlowed = false;
                core::LogEvent(u"PWM-safe: lock recovered - normal polling resumed");
                ArmPollTimer();
            }
            core::LogEvent(u"PWM-safe: %d display(s) confirmed locked at 100%%", Signed(c.targetCount));
        }
        return;
    }
    c.verifyPending = c.verifyByUser = c.locked = false;
    if (byUser) {
        core::LogEvent(u"PWM-safe: 100%% lock not confirmed (%d of %d) - reverting toggle", Signed(c.atFullCount),
                       Signed(c.targetCount));
        c.pendingLogged = false;
        RestoreSnapshots();
        c.modeOn = false;
        persist::SaveSettings();
        ArmPollTimer();
        RefreshLockStatus(false);
        return;
    }
    if (!c.pendingLogged) {
        c.pendingLogged = true;
        core::LogEvent(u"PWM-safe: lock pending (%d of %d at 100%%) - poll will re-assert", Signed(c.atFullCount),
                       Signed(c.targetCount));
    }
    if (c.available) {
        ++c.failedVerifies;
        if (!c.retrySlowed && c.failedVerifies >= kFailuresBeforeSlowing) {
            c.retrySlowed = true;
            core::LogEvent(u"PWM-safe: display will not hold 100%% after %d attempts - slowing retries to 30s",
                           c.failedVerifies);
            ArmPollTimer();
        }
    }
}

void HandleUserToggle() {
    core::PwmSafeController& c = C();
    const bool wasOn = c.modeOn;
    core::LogEvent(u"PWM-safe toggled %s by user", wasOn ? u"OFF" : u"ON");
    c.failedVerifies = 0;
    c.retrySlowed = false;
    if (wasOn) {
        KillTimer(core::TIMER_PWM_VERIFY);
        RestoreSnapshots();
        c.modeOn = c.locked = c.verifyPending = c.verifyByUser = false;
        ArmPollTimer();
        SummarizeTargets(EnumerateBrightnessTargets());
    } else {
        EngageLock(true);
    }
    persist::SaveSettings();
}

void HandleDisplaySettled() {
    RefreshLockStatus(false);
    core::PwmSafeController& c = C();
    if (!c.modeOn) return;
    c.failedVerifies = 0;
    if (c.retrySlowed) {
        c.retrySlowed = false;
        core::LogEvent(u"PWM-safe: display change - retry pace reset");
    }
    EngageLock(false);
}

void HandleControllerStart() {
    core::PwmSafeController& c = C();
    if (!c.modeOn && !c.snapshots.empty()) {
        // An earlier run ended (killed, crashed) while the displays were held and
        // the mode is off now: give the user's brightness back at once.
        core::LogEvent(u"PWM-safe: restoring %d display(s) held by an earlier run",
                       Signed(static_cast<std::uint32_t>(c.snapshots.size())));
        RestoreSnapshots();
    }
    RefreshLockStatus(false);
    if (c.modeOn) {
        EngageLock(false);
        core::LogEvent(u"PWM-safe restored from settings: %d target(s) visible at startup%s", Signed(c.targetCount),
                       c.targetCount != 0 ? u"" : u" (none yet - will re-probe via poll)");
    } else {
        ArmPollTimer();
    }
}

std::u16string_view LockStatusLabel() {
    const core::PwmSafeController& c = C();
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
