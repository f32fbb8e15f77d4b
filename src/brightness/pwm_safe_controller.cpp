#include "brightness/pwm_safe_controller.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "brightness/display_worker.h"
#include "brightness/snapshot_store.h"
#include "core/app_state.h"
#include "core/event_log.h"
#include "core/messages.h"
#include "core/requests.h"
#include "os/system.h"
#include "os/window.h"
#include "persist/settings_file.h"

namespace brightness {

namespace {

using core::PwmSafeStep;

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
std::int32_t Signed(std::size_t value) { return static_cast<std::int32_t>(value); }

void ForgetSnapshots() {
    C().snapshots.clear();
    ForgetSavedSnapshots();
}

std::u16string JoinNames(const std::vector<std::u16string>& names) {
    std::u16string text;
    for (const std::u16string& name : names) text += (text.empty() ? u"" : u", ") + name;
    return text;
}

bool Busy() { return C().job != 0; }

// A job out this long is a device that does not answer.
bool JobOutTooLong() { return os::GetTickCount64() - C().jobSince >= kStalledJobMs; }

// An event starts an operation; the jobs that follow from its results belong to it.
void BeginOperation(bool quiet) { C().jobQuiet = quiet; }

void ContinueWith(DisplayJobResult result);

// Hands the worker a job; its result goes on with `step`.
void StartJob(DisplayJob job, PwmSafeStep step, bool byUser = false) {
    core::PwmSafeController& c = C();
    c.jobStep = step;
    c.jobByUser = byUser;
    c.jobSince = os::GetTickCount64();
    c.jobStalled = false;
    SubmittedJob submitted = SubmitDisplayJob(std::move(job));
    c.job = submitted.id;
    // Without a worker the job ran in this call.
    if (submitted.result) ContinueWith(std::move(*submitted.result));
}

void StartListing(PwmSafeStep step, bool byUser = false, bool rereadCapabilities = false) {
    DisplayJob job;
    job.kind = DisplayJobKind::ListTargets;
    job.rereadCapabilities = rereadCapabilities;
    StartJob(std::move(job), step, byUser);
}

DisplayJob RestoreJob(bool listAfter) {
    DisplayJob job;
    job.kind = DisplayJobKind::RestoreTargets;
    job.restore.assign(C().snapshots.begin(), C().snapshots.end());
    job.listAfter = listAfter;
    return job;
}

// Every display back to its recorded brightness, then a listing for `step`.
// With nothing recorded only the listing is needed.
void StartRestore(PwmSafeStep step) {
    if (C().snapshots.empty()) {
        StartListing(step);
        return;
    }
    StartJob(RestoreJob(true), step);
}

// What a restore did to the recorded brightness: written back and gone are
// forgotten; a display that refused keeps its entry, in memory and in the
// file, for the next restore or the next start. Returns the names kept.
std::vector<std::u16string> ForgetRestored(const DisplayJobResult& result) {
    core::PwmSafeController& c = C();
    const std::size_t before = c.snapshots.size();
    for (const std::u16string& name : result.restored) c.snapshots.erase(name);
    // Entries whose display is gone are dropped unrestored; a restore cut off
    // does not know which are gone.
    if (result.finished)
        for (const std::u16string& name : result.gone) c.snapshots.erase(name);
    if (c.snapshots.empty()) {
        ForgetSavedSnapshots();
    } else if (c.snapshots.size() != before) {
        RewriteSavedSnapshots();
    }
    std::vector<std::u16string> kept;
    for (const auto& [name, percent] : c.snapshots) kept.push_back(name);
    return kept;
}

void LogRefused(const DisplayJobResult& result) {
    if (!result.refused.empty())
        core::LogEvent(u"PWM-safe: %d display(s) refused their brightness - kept for the next start: %s",
                       Signed(result.refused.size()), JoinNames(result.refused));
}

// Once until the lock is confirmed again: a display that will not hold 100 %
// would otherwise write the line at every poll.
void LogLockPendingOnce() {
    core::PwmSafeController& c = C();
    if (c.pendingLogged) return;
    c.pendingLogged = true;
    core::LogEvent(u"PWM-safe: lock pending (%d of %d at 100%%) - poll will re-assert", Signed(c.atFullCount),
                   Signed(c.targetCount));
}

// A restore that ran to its end, while the program goes on.
void TakeRestore(const DisplayJobResult& result) {
    ForgetRestored(result);
    LogRefused(result);
}

// A listing's counts, and the lock as it stands (RefreshLockStatus without re-assert).
void ApplyListing(const std::vector<BrightnessTarget>& list) {
    SummarizeTargets(list);
    core::PwmSafeController& c = C();
    if (!c.verifyPending) c.locked = c.modeOn && AllAtFull();
}

// From a listing just made: record what is not recorded yet, then drive every
// display to 100 %.
void EngageLock(const std::vector<BrightnessTarget>& list, bool byUser) {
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
    }
    c.modeOn = true;
    c.locked = false;
    c.verifyPending = true;
    c.verifyByUser = c.verifyByUser || byUser;
    DisplayJob job;
    job.kind = DisplayJobKind::SetTargets;
    job.targets = list;
    job.percent = 100;
    StartJob(std::move(job), PwmSafeStep::EngageSets);
}

void Verify(const std::vector<BrightnessTarget>& list, bool byUser) {
    core::PwmSafeController& c = C();
    ApplyListing(list);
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
        c.modeOn = false;
        persist::SaveSettings();
        ArmPollTimer();
        StartRestore(PwmSafeStep::RestoreOff);
        return;
    }
    LogLockPendingOnce();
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

void Settled(const std::vector<BrightnessTarget>& list) {
    core::PwmSafeController& c = C();
    ApplyListing(list);
    if (!c.modeOn) return;
    c.failedVerifies = 0;
    if (c.retrySlowed) {
        c.retrySlowed = false;
        core::LogEvent(u"PWM-safe: display change - retry pace reset");
    }
    // Even when the lock was holding: a mode change may have reset a display.
    EngageLock(list, false);
}

void Start(const std::vector<BrightnessTarget>& list) {
    core::PwmSafeController& c = C();
    ApplyListing(list);
    if (c.modeOn) {
        EngageLock(list, false);
        core::LogEvent(u"PWM-safe restored from settings: %d target(s) visible at startup%s", Signed(c.targetCount),
                       c.targetCount != 0 ? u"" : u" (none yet - will re-probe via poll)");
    } else {
        ArmPollTimer();
    }
}

void SwitchOff() {
    core::PwmSafeController& c = C();
    KillTimer(core::TIMER_PWM_VERIFY);
    c.modeOn = c.locked = c.verifyPending = c.verifyByUser = false;
    ArmPollTimer();
    persist::SaveSettings();
    // The panel then shows the displays as they are after the restore; locked stays false.
    StartRestore(PwmSafeStep::RestoreOff);
}

void SwitchOn() {
    core::PwmSafeController& c = C();
    // The row answers the click at once; the listing decides.
    c.modeOn = true;
    c.locked = false;
    c.verifyPending = true;
    c.verifyByUser = true;
    StartListing(PwmSafeStep::Engage, true);
}

void Toggle() {
    core::PwmSafeController& c = C();
    const bool wasOn = c.modeOn;
    core::LogEvent(u"PWM-safe toggled %s by user", wasOn ? u"OFF" : u"ON");
    c.failedVerifies = 0;
    c.retrySlowed = false;
    if (wasOn) {
        SwitchOff();
    } else {
        SwitchOn();
    }
}

// The look of the row, to repaint a quiet refresh only when it changed.
struct RowLook {
    bool modeOn, available;
    std::u16string_view label;
    bool operator==(const RowLook&) const = default;
};
RowLook CurrentLook() { return {C().modeOn, C().available, LockStatusLabel()}; }

// What waited for the job just finished, once each: the user first, then the
// verification (unless a switch-off made it moot), then a display change.
void RunDeferred() {
    core::PwmSafeController& c = C();
    if (!Busy() && c.toggleDeferred >= 0) {
        const bool wanted = c.toggleDeferred == 1;
        c.toggleDeferred = -1;
        if (wanted != c.modeOn) {
            BeginOperation(false);
            Toggle();
        }
    }
    if (!Busy() && c.verifyDeferred) {
        c.verifyDeferred = false;
        if (c.verifyPending) {
            BeginOperation(false);
            StartListing(PwmSafeStep::Verify, c.verifyByUser);
        }
    }
    if (!Busy() && c.settleDeferred) {
        c.settleDeferred = false;
        BeginOperation(false);
        StartListing(PwmSafeStep::Settled, false, true);
    }
}

void ContinueWith(DisplayJobResult result) {
    core::PwmSafeController& c = C();
    if (result.id != c.job) return;
    const PwmSafeStep step = c.jobStep;
    const bool byUser = c.jobByUser;
    const bool quiet = c.jobQuiet;
    c.job = 0;
    c.jobStep = PwmSafeStep::None;
    c.jobStalled = false;
    // After log-off started nothing is re-armed or re-locked.
    if (core::State().sessionEnded) return;
    const RowLook before = CurrentLook();
    switch (step) {
        case PwmSafeStep::None:
            break;
        case PwmSafeStep::Refresh:
            ApplyListing(result.targets);
            break;
        case PwmSafeStep::Poll:
            ApplyListing(result.targets);
            if (c.modeOn && !c.verifyPending && !AllAtFull()) EngageLock(result.targets, false);
            break;
        case PwmSafeStep::Engage:
            SummarizeTargets(result.targets);
            EngageLock(result.targets, byUser);
            if (byUser) persist::SaveSettings();
            break;
        case PwmSafeStep::EngageSets:
            // The verification counts from when the sets are done.
            c.verifyDeferred = false;
            RestartTimer(core::TIMER_PWM_POLL, c.retrySlowed ? kSlowedPollMs : kPollMs);
            RestartTimer(core::TIMER_PWM_VERIFY, kVerifyMs);
            break;
        case PwmSafeStep::Verify:
            Verify(result.targets, byUser);
            break;
        case PwmSafeStep::RestoreOff:
            TakeRestore(result);
            SummarizeTargets(result.targets);
            break;
        case PwmSafeStep::Settled:
            Settled(result.targets);
            break;
        case PwmSafeStep::StartRestore:
            TakeRestore(result);
            Start(result.targets);
            break;
        case PwmSafeStep::Start:
            Start(result.targets);
            break;
    }
    // Timers 4 and 5, the user's toggle and a display change end in the repaint
    // step. Start-up and the popup's own refresh repaint only a row that
    // changed on a popup that is shown: the first tooltip stays the product
    // name until a timer or the user acts.
    if (!quiet || (core::State().popupShown && CurrentLook() != before)) core::RequestRepaint();
    RunDeferred();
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
    core::PwmSafeController& c = C();
    if (core::State().sessionEnded) return;
    if (Busy()) {
        // Skipped, not queued: the job out will bring fresh counts. The panel
        // says when that job has stalled.
        if (reassert && !c.jobStalled && JobOutTooLong()) {
            c.jobStalled = true;
            if (c.modeOn) {
                c.locked = false;
                LogLockPendingOnce();
            }
            core::RequestRepaint();
        }
        return;
    }
    BeginOperation(!reassert);
    StartListing(reassert ? PwmSafeStep::Poll : PwmSafeStep::Refresh);
}

void HandleVerifyTimer() {
    KillTimer(core::TIMER_PWM_VERIFY);
    core::PwmSafeController& c = C();
    if (core::State().sessionEnded) return;
    if (Busy()) {
        c.verifyDeferred = true;
        return;
    }
    BeginOperation(false);
    StartListing(PwmSafeStep::Verify, c.verifyByUser);
}

void HandleUserToggle() {
    core::PwmSafeController& c = C();
    if (core::State().sessionEnded) return;
    if (Busy()) {
        // A click waits for the job out; a second one before it ran takes it back.
        const bool asked = c.toggleDeferred >= 0 ? c.toggleDeferred == 1 : c.modeOn;
        const bool wanted = !asked;
        c.toggleDeferred = static_cast<std::int8_t>(wanted == c.modeOn ? -1 : (wanted ? 1 : 0));
        return;
    }
    BeginOperation(false);
    Toggle();
}

void HandleDisplaySettled() {
    if (core::State().sessionEnded) return;
    if (Busy()) {
        C().settleDeferred = true;
        return;
    }
    BeginOperation(false);
    StartListing(PwmSafeStep::Settled, false, true);
}

void HandleControllerStart() {
    core::PwmSafeController& c = C();
    BeginOperation(true);
    if (!c.modeOn && !c.snapshots.empty()) {
        // An earlier run ended (killed, crashed) while the displays were held and
        // the mode is off now: give the user's brightness back at once.
        core::LogEvent(u"PWM-safe: restoring %d display(s) held by an earlier run", Signed(c.snapshots.size()));
        StartRestore(PwmSafeStep::StartRestore);
        return;
    }
    StartListing(PwmSafeStep::Start);
}

void HandleDisplayJobDone(DisplayJobResult result) { ContinueWith(std::move(result)); }

bool DisplayIoStalled() {
    const core::PwmSafeController& c = C();
    return c.jobStalled || (Busy() && JobOutTooLong());
}

std::uint64_t RestoreSnapshotsBeforeExit(std::uint32_t boundMs) {
    const std::uint64_t deadline = os::GetTickCount64() + boundMs;
    core::PwmSafeController& c = C();
    // Whatever waited for a job is moot now.
    c.verifyDeferred = c.settleDeferred = false;
    c.toggleDeferred = -1;
    if (c.snapshots.empty()) return deadline;
    DisplayJob job = RestoreJob(false);
    job.announce = false;
    SubmittedJob submitted = SubmitDisplayJob(std::move(job));
    const DisplayJobResult result =
        submitted.result ? std::move(*submitted.result) : AwaitDisplayJob(submitted.id, deadline);
    const std::vector<std::u16string> kept = ForgetRestored(result);
    if (!result.finished) {
        core::LogEvent(u"PWM-safe: restore not finished within %u ms - kept for the next start: %s", boundMs,
                       JoinNames(kept));
    } else {
        LogRefused(result);
    }
    return deadline;
}

std::u16string_view LockStatusLabel() {
    const core::PwmSafeController& c = C();
    if (c.modeOn) {
        if (!c.available) return u"WAITING FOR DISPLAY";
        if (c.jobStalled) return c.retrySlowed ? u"DISPLAY WON'T HOLD 100%" : u"REASSERTING 100% LOCK";
        if (c.verifyPending) return u"VERIFYING 100% LOCK";
        if (!c.locked) return c.retrySlowed ? u"DISPLAY WON'T HOLD 100%" : u"REASSERTING 100% LOCK";
        return c.builtInOnly ? u"BUILT-IN PANEL LOCKED AT 100%" : u"DISPLAY LOCKED AT 100%";
    }
    if (c.atFullCount >= c.targetCount) return u"DISPLAY ALREADY AT 100%";
    return c.builtInOnly ? u"LOCK BUILT-IN PANEL AT 100%" : u"LOCK DISPLAY AT 100%";
}

}  // namespace brightness
