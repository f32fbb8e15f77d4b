#include "brightness/pwm_safe_controller.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "brightness/display_worker.h"
#include "brightness/snapshot_keeping.h"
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

// Every checked display back to its recorded brightness, then a listing for
// `step`, which also reads the unchecked ones. With nothing to write only the
// listing is needed.
void StartRestore(PwmSafeStep step) {
    DisplayJob job;
    job.kind = DisplayJobKind::RestoreTargets;
    job.restore = RestoreEntries(false);
    if (job.restore.empty()) {
        StartListing(step);
        return;
    }
    job.listAfter = true;
    StartJob(std::move(job), step);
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

// A listing's counts, what it says of the records, and the lock as it stands
// (RefreshLockStatus without re-assert).
void ApplyListing(const TargetListing& listing, bool atStart = false) {
    SummarizeTargets(listing.targets);
    core::PwmSafeController& c = C();
    const std::vector<std::u16string> due = CheckSnapshots(listing, c.modeOn);
    if (!due.empty()) {
        c.restoreDue = true;
        if (atStart) {
            // An earlier run ended (killed, crashed) while these were held and the
            // mode is off now: the user's brightness goes back at once.
            core::LogEvent(u"PWM-safe: restoring %d display(s) held by an earlier run", Signed(due.size()));
        } else {
            for (const std::u16string& name : due)
                core::LogEvent(u"PWM-safe: %s is back - restoring its recorded %u%%", name, c.snapshots.at(name));
        }
    }
    if (!c.verifyPending) c.locked = c.modeOn && AllAtFull();
}

// The first value read is the user's; a later one may be our own 100 %. A
// reading that failed is no value at all: the display is read again at the
// next listing. True when something was recorded.
bool RecordUnrecorded(const TargetListing& listing) {
    bool recorded = false;
    for (const BrightnessTarget& t : listing.targets) {
        if (t.percentRead && C().snapshots.count(t.name) == 0)
            recorded = RecordSnapshot(t.name, t.percent, [&](std::u16string_view name) { return listing.Seen(name); }) ||
                       recorded;
    }
    return recorded;
}

// From a listing just made: record what is not recorded yet, then drive to
// 100 % every display whose own brightness is on record. One that could not
// be read is left as it is, and counts as not yet at 100 %.
void EngageLock(const TargetListing& listing, bool byUser) {
    core::PwmSafeController& c = C();
    if (listing.targets.empty()) {
        // The entries kept for displays away or refused stay: they are the user's.
        if (byUser) c.modeOn = c.locked = c.verifyPending = c.verifyByUser = false;
        ArmPollTimer();
        return;
    }
    RecordUnrecorded(listing);
    c.restoreDue = false;
    c.modeOn = true;
    c.locked = false;
    c.verifyPending = true;
    c.verifyByUser = c.verifyByUser || byUser;
    DisplayJob job;
    job.kind = DisplayJobKind::SetTargets;
    for (const BrightnessTarget& t : listing.targets) {
        const auto note = c.snapshotNotes.find(t.name);
        if (t.percentRead && note != c.snapshotNotes.end() && !note->second.unchecked) job.targets.push_back(t);
    }
    job.percent = 100;
    StartJob(std::move(job), PwmSafeStep::EngageSets);
}

void Verify(const TargetListing& listing, bool byUser) {
    core::PwmSafeController& c = C();
    ApplyListing(listing);
    // A display whose read failed when the lock was engaged, readable now: it
    // is recorded and driven, and the verification starts again.
    if (c.modeOn && RecordUnrecorded(listing)) {
        EngageLock(listing, byUser);
        return;
    }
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

void Settled(const TargetListing& listing) {
    core::PwmSafeController& c = C();
    ApplyListing(listing);
    if (!c.modeOn) return;
    c.failedVerifies = 0;
    if (c.retrySlowed) {
        c.retrySlowed = false;
        core::LogEvent(u"PWM-safe: display change - retry pace reset");
    }
    // Even when the lock was holding: a mode change may have reset a display.
    EngageLock(listing, false);
}

void Start(const TargetListing& listing) {
    core::PwmSafeController& c = C();
    ApplyListing(listing, true);
    if (c.modeOn) {
        EngageLock(listing, false);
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
    // Part of the operation that found the displays back.
    if (!Busy() && c.restoreDue) {
        c.restoreDue = false;
        if (!c.modeOn) StartRestore(PwmSafeStep::RestoreOff);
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
            ApplyListing(result.listing);
            break;
        case PwmSafeStep::Poll:
            ApplyListing(result.listing);
            if (c.modeOn && !c.verifyPending && !AllAtFull()) EngageLock(result.listing, false);
            break;
        case PwmSafeStep::Engage:
            ApplyListing(result.listing);
            EngageLock(result.listing, byUser);
            if (byUser) persist::SaveSettings();
            break;
        case PwmSafeStep::EngageSets:
            // The verification counts from when the sets are done.
            c.verifyDeferred = false;
            RestartTimer(core::TIMER_PWM_POLL, c.retrySlowed ? kSlowedPollMs : kPollMs);
            RestartTimer(core::TIMER_PWM_VERIFY, kVerifyMs);
            break;
        case PwmSafeStep::Verify:
            Verify(result.listing, byUser);
            break;
        case PwmSafeStep::RestoreOff:
            TakeRestoreReports(result.restores);
            ApplyListing(result.listing);
            break;
        case PwmSafeStep::Settled:
            Settled(result.listing);
            break;
        case PwmSafeStep::Start:
            Start(result.listing);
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
    BeginOperation(true);
    // The listing first: what an earlier run recorded counts only for a display still at 100 %.
    StartListing(PwmSafeStep::Start);
}

void HandleDisplayJobDone(DisplayJobResult result) { ContinueWith(std::move(result)); }

bool DisplayIoStalled() {
    const core::PwmSafeController& c = C();
    return c.jobStalled || (Busy() && JobOutTooLong());
}

std::uint64_t RestoreSnapshotsBeforeExit(ExitKind exit, std::uint32_t boundMs) {
    const std::uint64_t now = os::GetTickCount64();
    const std::uint64_t deadline = now + boundMs;
    core::PwmSafeController& c = C();
    // Whatever waited for a job is moot now, and so are the jobs not begun:
    // the restore runs next.
    c.verifyDeferred = c.settleDeferred = c.restoreDue = false;
    c.toggleDeferred = -1;
    DropWaitingDisplayJobs();
    // With nothing to give back, a job in flight is waited for no longer than an idle worker.
    if (c.snapshots.empty()) return std::min(deadline, now + kIdleStopWaitMs);
    std::vector<std::u16string> names;
    for (const auto& [name, percent] : c.snapshots) names.push_back(name);
    if (exit == ExitKind::LogOff && !DisplayWorkerRunning()) {
        // Within a message another process sent, COM refuses this apartment any
        // outgoing call: the next start gives the displays back.
        core::LogEvent(u"PWM-safe: no display I/O thread at log-off - kept for the next start: %s", JoinNames(names));
        return deadline;
    }
    DisplayJob job;
    job.kind = DisplayJobKind::RestoreTargets;
    job.restore = RestoreEntries(true);
    job.deadline = deadline;
    job.announce = false;
    SubmittedJob submitted = SubmitDisplayJob(std::move(job));
    const DisplayJobResult result =
        submitted.result ? std::move(*submitted.result) : AwaitDisplayJob(submitted.id, deadline);
    TakeRestoreReports(result.restores);
    // A display the restore said nothing of was cut off by the deadline.
    std::vector<std::u16string> unfinished;
    for (const std::u16string& name : names) {
        const bool reported = std::any_of(result.restores.begin(), result.restores.end(),
                                          [&](const RestoreReport& r) { return r.name == name; });
        if (!reported) unfinished.push_back(name);
    }
    if (!unfinished.empty())
        core::LogEvent(u"PWM-safe: restore not finished within %u ms - kept for the next start: %s", boundMs,
                       JoinNames(unfinished));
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
