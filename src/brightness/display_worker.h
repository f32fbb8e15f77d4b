#pragma once
// The display-I/O worker: one thread, started with the window and ended with
// it, that makes every WMI and dxva2 call, in a COM apartment of its own (the
// multithreaded one). The window's thread hands it jobs and takes their
// results back, plain values both ways; the thread never touches AppState or
// the UI. Its lifecycle:
//   StartDisplayWorker    window created: the thread (which loads dxva2.dll);
//                         when it cannot be had, jobs run in their caller
//   SubmitDisplayJob      queue a job; the worker runs them one by one in order
//                         and announces each with WM_APP_DISPLAY_JOB_DONE
//   TakeDisplayJobResult  the result of an announced job, once (every result
//                         handed back logs a missing dxva2.dll, once a run)
//   DropWaitingDisplayJobs  exit, log-off: jobs not begun are moot
//   AwaitDisplayJob       wait on the window's thread for one job, bounded and
//                         without dispatching a message (exit, log-off)
//   StopDisplayWorker     window destroyed: the thread is asked to end and
//                         waited for until a deadline; one stuck in a device
//                         call is left to the end of the process.
#include <cstdint>
#include <optional>

#include "brightness/display_job.h"
#include "os/types.h"

namespace brightness {

// An idle worker asked to end does so at once; this only bounds a surprise,
// and how long a job in flight is waited for when nothing else is.
inline constexpr std::uint32_t kIdleStopWaitMs = 1000;

struct WorkerStart {
    bool started = false;
    std::int32_t error = 0;  // CreateThread's or CreateEvent's error when not
};
WorkerStart StartDisplayWorker(os::WindowHandle window);

struct SubmittedJob {
    std::uint64_t id = 0;
    // Without a worker the job ran in the caller, and here is its result.
    std::optional<DisplayJobResult> result;
};
SubmittedJob SubmitDisplayJob(DisplayJob job);

std::optional<DisplayJobResult> TakeDisplayJobResult(std::uint64_t id);

// The finished result, or what the job had done by the deadline (GetTickCount64
// milliseconds); the result of a job given up is never handed back.
DisplayJobResult AwaitDisplayJob(std::uint64_t id, std::uint64_t deadline);

// Jobs waiting behind the one running are forgotten; their results never come.
void DropWaitingDisplayJobs();
// False when jobs run in their caller.
bool DisplayWorkerRunning();

void StopDisplayWorker(std::uint64_t deadline);

}  // namespace brightness
