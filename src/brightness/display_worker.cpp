#include "brightness/display_worker.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/event_log.h"
#include "core/messages.h"
#include "os/system.h"
#include "os/thread.h"
#include "os/win_constants.h"
#include "os/window.h"

namespace brightness {

namespace {

// What the two threads share. The window's thread and the worker each hold a
// reference, so a worker left behind in a device call keeps what it uses.
struct Channel {
    std::mutex lock;
    std::deque<DisplayJob> waiting;
    std::uint64_t running = 0;                       // the job the worker is on
    std::shared_ptr<RestoreProgress> runningProgress;  // what that job wrote back so far
    std::deque<DisplayJobResult> finished;
    // Jobs whose caller stopped waiting (at log-off the program goes on): their
    // results, should they come, are not kept.
    std::vector<std::uint64_t> givenUp;
    bool stop = false;
    os::KernelHandle wake;  // a job or the stop is there
    os::KernelHandle done;  // a job finished
    os::WindowHandle window;

    ~Channel() {
        if (wake) os::CloseHandle(wake);
        if (done) os::CloseHandle(done);
    }
};

// The window's side, kept in AppState: the channel, the thread, and the
// DisplayIo of jobs that run in their caller when there is no thread.
struct Link {
    std::shared_ptr<Channel> channel;
    os::KernelHandle thread;
    std::unique_ptr<DisplayIo> inlineIo;
    std::uint64_t lastId = 0;
    bool dxva2Reported = false;  // a missing Monitor Configuration API is logged once a run
};

Link& TheLink() {
    std::shared_ptr<void>& slot = core::State().displayWorker;
    if (!slot) slot = std::make_shared<Link>();
    return *static_cast<Link*>(slot.get());
}

void RunWorker(void* context) {
    const std::shared_ptr<Channel> channel = std::move(*static_cast<std::shared_ptr<Channel>*>(context));
    delete static_cast<std::shared_ptr<Channel>*>(context);
    // WMI from here is never an outgoing call of the window's apartment, which
    // COM refuses while that thread handles a message sent by another process.
    const std::int32_t com = os::CoInitializeEx(os::COINIT_MULTITHREADED);
    {
        DisplayIo io;
        for (;;) {
            DisplayJob job;
            std::shared_ptr<RestoreProgress> progress;
            bool have = false;
            {
                const std::lock_guard<std::mutex> hold(channel->lock);
                if (channel->stop) break;
                if (!channel->waiting.empty()) {
                    job = std::move(channel->waiting.front());
                    channel->waiting.pop_front();
                    channel->running = job.id;
                    if (job.kind == DisplayJobKind::RestoreTargets) progress = std::make_shared<RestoreProgress>();
                    channel->runningProgress = progress;
                    have = true;
                }
            }
            if (!have) {
                // A wait that fails would only fail again: the worker ends.
                if (os::WaitForSingleObject(channel->wake, os::INFINITE) != os::WAIT_OBJECT_0) break;
                continue;
            }
            DisplayJobResult result = RunDisplayJob(io, job, std::move(progress));
            bool announce = false;
            {
                const std::lock_guard<std::mutex> hold(channel->lock);
                channel->running = 0;
                channel->runningProgress.reset();
                auto& givenUp = channel->givenUp;
                if (const auto it = std::find(givenUp.begin(), givenUp.end(), job.id); it != givenUp.end()) {
                    givenUp.erase(it);
                } else {
                    channel->finished.push_back(std::move(result));
                    announce = job.announce && !channel->stop;
                }
            }
            os::SetEvent(channel->done);
            if (announce) os::PostMessage(channel->window, core::WM_APP_DISPLAY_JOB_DONE, job.id, 0);
        }
    }
    if (com >= 0) os::CoUninitialize();
}

// Every result on its way to the window's thread: whoever asked, a missing
// Monitor Configuration API is logged once.
DisplayJobResult Noted(Link& link, DisplayJobResult result) {
    if (link.dxva2Reported || (result.dxva2Error == 0 && result.dxva2MissingEntry.empty())) return result;
    link.dxva2Reported = true;
    if (result.dxva2Error != 0) {
        core::LogEvent(
            u"DDC/CI unavailable: dxva2.dll could not be loaded (error %d) - external monitors not controllable",
            result.dxva2Error);
    } else {
        core::LogEvent(u"DDC/CI unavailable: dxva2.dll has no %s - external monitors not controllable",
                       result.dxva2MissingEntry);
    }
    return result;
}

std::optional<DisplayJobResult> TakeFinished(Channel& channel, std::uint64_t id) {
    const auto it = std::find_if(channel.finished.begin(), channel.finished.end(),
                                 [id](const DisplayJobResult& r) { return r.id == id; });
    if (it == channel.finished.end()) return std::nullopt;
    DisplayJobResult result = std::move(*it);
    channel.finished.erase(it);
    return result;
}

}  // namespace

WorkerStart StartDisplayWorker(os::WindowHandle window) {
    Link& link = TheLink();
    if (link.channel) return {true, 0};
    auto channel = std::make_shared<Channel>();
    channel->window = window;
    channel->wake = os::CreateEvent(false, false);
    channel->done = os::CreateEvent(false, false);
    if (!channel->wake || !channel->done) return {false, os::ERROR_NOT_ENOUGH_MEMORY};
    auto* handoff = new std::shared_ptr<Channel>(channel);
    const os::ThreadStart thread = os::CreateThread(&RunWorker, handoff);
    if (!thread.handle) {
        delete handoff;
        return {false, thread.lastError};
    }
    link.channel = std::move(channel);
    link.thread = thread.handle;
    return {true, 0};
}

SubmittedJob SubmitDisplayJob(DisplayJob job) {
    Link& link = TheLink();
    job.id = ++link.lastId;
    const std::uint64_t id = job.id;
    if (!link.channel) {
        if (!link.inlineIo) link.inlineIo = std::make_unique<DisplayIo>();
        return {id, Noted(link, RunDisplayJob(*link.inlineIo, job))};
    }
    {
        const std::lock_guard<std::mutex> hold(link.channel->lock);
        link.channel->waiting.push_back(std::move(job));
    }
    os::SetEvent(link.channel->wake);
    return {id, std::nullopt};
}

std::optional<DisplayJobResult> TakeDisplayJobResult(std::uint64_t id) {
    Link& link = TheLink();
    if (!link.channel) return std::nullopt;
    std::optional<DisplayJobResult> result;
    {
        const std::lock_guard<std::mutex> hold(link.channel->lock);
        result = TakeFinished(*link.channel, id);
    }
    if (result) result = Noted(link, std::move(*result));
    return result;
}

DisplayJobResult AwaitDisplayJob(std::uint64_t id, std::uint64_t deadline) {
    Link& link = TheLink();
    DisplayJobResult partial;
    partial.id = id;
    if (!link.channel) return partial;
    Channel& channel = *link.channel;
    // The last look also gives the job up, in the same step: a result that came
    // at the deadline is taken, and one that comes later is not kept.
    const auto look = [&](bool last) {
        const std::lock_guard<std::mutex> hold(channel.lock);
        std::optional<DisplayJobResult> result = TakeFinished(channel, id);
        if (!result && last) {
            channel.givenUp.push_back(id);
            if (channel.running == id && channel.runningProgress) partial.restores = channel.runningProgress->Reports();
        }
        return result;
    };
    for (;;) {
        const std::uint64_t now = os::GetTickCount64();
        const bool last = now >= deadline;
        if (std::optional<DisplayJobResult> result = look(last)) return Noted(link, std::move(*result));
        if (last) return partial;
        // The event says some job ended, perhaps an earlier one: look again.
        if (os::WaitForSingleObject(channel.done, static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                                       deadline - now, os::INFINITE - 1))) == os::WAIT_FAILED)
            deadline = now;
    }
}

void DropWaitingDisplayJobs() {
    Link& link = TheLink();
    if (!link.channel) return;
    const std::lock_guard<std::mutex> hold(link.channel->lock);
    link.channel->waiting.clear();
}

bool DisplayWorkerRunning() { return static_cast<bool>(TheLink().channel); }

void StopDisplayWorker(std::uint64_t deadline) {
    Link& link = TheLink();
    link.inlineIo.reset();
    if (!link.channel) return;
    bool idle = false;
    {
        const std::lock_guard<std::mutex> hold(link.channel->lock);
        link.channel->stop = true;
        idle = link.channel->running == 0;
    }
    os::SetEvent(link.channel->wake);
    const std::uint64_t now = os::GetTickCount64();
    const std::uint64_t left = deadline > now ? deadline - now : 0;
    // A worker still in a device call when the time is up is not waited for.
    os::WaitForSingleObject(link.thread, static_cast<std::uint32_t>(
                                             idle ? kIdleStopWaitMs : std::min<std::uint64_t>(left, os::INFINITE - 1)));
    os::CloseHandle(link.thread);
    link.thread = {};
    link.channel.reset();
}

}  // namespace brightness
