#pragma once
// PWM-safe mode: every controllable display held at 100 % hardware brightness so
// that all dimming is the filter's, verified, re-asserted, and put back at the end.
//
// Driven by the window procedure only: window creation, the user's toggle,
// timers 4 (poll) and 5 (verify), the display-settle timer, and shutdown. The
// state lives in core::State().pwmSafe. Every device call runs on the
// display-I/O worker: an event hands it a job, and the operation goes on when
// the job's result comes back (HandleDisplayJobDone). One job of the
// controller's is out at a time; a poll or a refresh that comes while one runs
// is skipped, a verification, a display change or a user toggle waits for it
// and then runs once.
#include <cstdint>
#include <span>
#include <string_view>

#include "brightness/brightness_target.h"
#include "brightness/display_job.h"

namespace brightness {

inline constexpr std::uint32_t kPollMs = 2000;
inline constexpr std::uint32_t kSlowedPollMs = 30000;
inline constexpr std::uint32_t kVerifyMs = 750;
inline constexpr std::int32_t kFailuresBeforeSlowing = 10;
// A job out this long when a poll comes due means a device that does not answer.
inline constexpr std::uint32_t kStalledJobMs = 2 * kPollMs;

// Window created (settings loaded, main window stored, worker started).
void HandleControllerStart();
// The PWM-safe row of the panel was clicked.
void HandleUserToggle();
// Timer 4 (reassert) and the popup opening or the settings page closing (no reassert).
void RefreshLockStatus(bool reassert);
// Timer 5.
void HandleVerifyTimer();
// The display-change settle timer, after the colour pipeline's own re-apply.
void HandleDisplaySettled();
// A job of the controller's came back (ignored when it is not the one out).
void HandleDisplayJobDone(DisplayJobResult result);
// The controller's job has been out for kStalledJobMs or more.
bool DisplayIoStalled();

// Window destroyed (Quit), or log-off or shut-down (WM_ENDSESSION, sent by
// another process): every recorded display back to its brightness, on the
// worker, while the window's thread waits `boundMs` at most. Displays not
// written back by then, or that refused the value, stay recorded in
// settings.ini for the next start. Returns how long the worker may still be
// waited for (GetTickCount64 ms): the deadline, or the idle bound when there
// was nothing to restore.
enum class ExitKind : std::uint8_t { Quit, LogOff };
std::uint64_t RestoreSnapshotsBeforeExit(ExitKind exit, std::uint32_t boundMs);

void SummarizeTargets(std::span<const BrightnessTarget> list);
void ArmPollTimer();

// The status text under "PWM-SAFE MODE" in the panel's row.
std::u16string_view LockStatusLabel();

}  // namespace brightness
