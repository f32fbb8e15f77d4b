// Threads the program starts, and the kernel events and waits between them.
//
// A program thread is a real thread that runs only while the test's thread
// (which plays the window's thread) lets it: in Advance, in GetMessage and
// PumpMessages for what is due at once, and in a bounded wait of the window's
// thread. It then runs until it waits for something (an event, or a device
// answer that takes time on the simulated clock) and hands control back. So
// exactly one of the two runs at any moment, and every run is the same.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <list>
#include <mutex>
#include <thread>

#include "fake_os/fake_machine.h"
#include "os/thread.h"
#include "os/win_constants.h"

namespace fake::detail {
namespace {

constexpr std::uint64_t kNever = ~std::uint64_t{0};

struct ProgramThread {
    std::uintptr_t handle = 0;
    bool handleOpen = true;
    enum class Phase { Starting, Parked, Running, Finished } phase = Phase::Starting;
    std::uint64_t due = 0;          // parked: may run from this tick on
    std::uintptr_t waitingOn = 0;   // parked in a wait on this event or thread
    bool resume = false;
    std::thread thread;
};

struct Scheduler {
    std::mutex mutex;
    std::condition_variable changed;
    std::list<ProgramThread> threads;
    // Reset or exit: every thread runs to its end, its waits failing and its
    // device calls answering at once.
    std::atomic<bool> ending{false};
    bool atExitRegistered = false;
};

Scheduler& S() {
    static Scheduler scheduler;
    return scheduler;
}

thread_local ProgramThread* t_self = nullptr;

ProgramThread* FindThread(std::uintptr_t handle) {
    for (ProgramThread& t : S().threads)
        if (t.handle == handle && t.handleOpen) return &t;
    return nullptr;
}

bool IsSignalled(std::uintptr_t object) {
    const auto& events = M().events;
    if (const auto it = events.find(object); it != events.end()) return it->second.set;
    const ProgramThread* t = FindThread(object);
    return t != nullptr && t->phase == ProgramThread::Phase::Finished;
}

// Takes the signal of an auto-reset event.
bool TryConsume(std::uintptr_t object) {
    auto& events = M().events;
    if (const auto it = events.find(object); it != events.end()) {
        if (!it->second.set) return false;
        if (!it->second.manualReset) it->second.set = false;
        return true;
    }
    return IsSignalled(object);
}

// The calling program thread hands control back until it may go on.
void Park(std::uint64_t due, std::uintptr_t waitingOn) {
    Scheduler& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    ProgramThread& t = *t_self;
    t.due = due;
    t.waitingOn = waitingOn;
    t.phase = ProgramThread::Phase::Parked;
    s.changed.notify_all();
    s.changed.wait(lock, [&t] { return t.resume; });
    t.resume = false;
}

std::uint64_t DueOf(const ProgramThread& t, std::uint64_t now) {
    if (t.phase != ProgramThread::Phase::Parked && t.phase != ProgramThread::Phase::Starting) return kNever;
    if (t.waitingOn != 0 && IsSignalled(t.waitingOn)) return std::min(t.due, now);
    return t.due;
}

ProgramThread* NextDue(std::uint64_t limit, std::uint64_t& due) {
    // A thread still starting sets its phase on its own.
    const std::lock_guard<std::mutex> lock(S().mutex);
    ProgramThread* next = nullptr;
    due = kNever;
    for (ProgramThread& t : S().threads) {
        const std::uint64_t d = DueOf(t, M().tick);
        if (d <= limit && d < due) {
            due = d;
            next = &t;
        }
    }
    return next;
}

// Lets one thread run until it parks again or ends.
void Resume(ProgramThread& t) {
    Scheduler& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.changed.wait(lock, [&t] { return t.phase != ProgramThread::Phase::Starting; });
    if (t.phase != ProgramThread::Phase::Parked) return;
    t.phase = ProgramThread::Phase::Running;
    t.resume = true;
    s.changed.notify_all();
    s.changed.wait(lock, [&t] {
        return t.phase == ProgramThread::Phase::Parked || t.phase == ProgramThread::Phase::Finished;
    });
    if (t.phase == ProgramThread::Phase::Finished && t.thread.joinable()) {
        lock.unlock();
        t.thread.join();
    }
}

void EndThreadsAtExit() { EndThreads(); }

}  // namespace

bool OnProgramThread() { return t_self != nullptr; }
bool ThreadsEnding() { return S().ending.load(); }

bool Elapse(std::uint32_t milliseconds) {
    if (!OnProgramThread()) {
        M().tick += milliseconds;
        return true;
    }
    // The process is gone: a device call still out never lands.
    if (ThreadsEnding()) return false;
    if (milliseconds != 0) Park(M().tick + milliseconds, 0);
    return !ThreadsEnding();
}

std::optional<std::uint64_t> NextThreadDue(std::uint64_t limit) {
    std::uint64_t due = 0;
    if (NextDue(limit, due) == nullptr) return std::nullopt;
    return due;
}

bool RunNextThread(std::uint64_t limit) {
    std::uint64_t due = 0;
    ProgramThread* next = NextDue(limit, due);
    if (next == nullptr) return false;
    M().tick = std::max(M().tick, due);
    Resume(*next);
    return true;
}

void EndThreads() {
    Scheduler& s = S();
    if (s.threads.empty()) return;
    s.ending = true;
    // One at a time, so that the machine is never touched by two at once.
    for (ProgramThread& t : s.threads) {
        std::unique_lock<std::mutex> lock(s.mutex);
        s.changed.wait(lock, [&t] { return t.phase != ProgramThread::Phase::Starting; });
        if (t.phase == ProgramThread::Phase::Parked) {
            t.phase = ProgramThread::Phase::Running;
            t.resume = true;
            s.changed.notify_all();
        }
        s.changed.wait(lock, [&t] { return t.phase == ProgramThread::Phase::Finished; });
        lock.unlock();
        if (t.thread.joinable()) t.thread.join();
    }
    s.threads.clear();
    s.ending = false;
}

std::size_t LiveProgramThreads() {
    std::size_t n = 0;
    for (const ProgramThread& t : S().threads) n += t.phase != ProgramThread::Phase::Finished ? 1 : 0;
    return n;
}

bool ForgetThreadHandle(std::uintptr_t handle) {
    for (auto it = S().threads.begin(); it != S().threads.end(); ++it) {
        if (it->handle != handle || !it->handleOpen) continue;
        it->handleOpen = false;
        if (it->phase == ProgramThread::Phase::Finished) S().threads.erase(it);
        return true;
    }
    return false;
}

}  // namespace fake::detail

namespace os {

using fake::detail::M;

ThreadStart CreateThread(ThreadEntry entry, void* context) {
    auto& m = M();
    ++m.threadStarts;
    if (m.failCreateThread) return {{}, ERROR_NOT_ENOUGH_MEMORY};
    auto& s = fake::detail::S();
    if (!s.atExitRegistered) {
        s.atExitRegistered = true;
        std::atexit(fake::detail::EndThreadsAtExit);
    }
    fake::detail::ProgramThread& t = s.threads.emplace_back();
    t.handle = fake::detail::Acquire(fake::HandleKind::Kernel);
    t.due = m.tick;
    t.thread = std::thread([&t, entry, context] {
        fake::detail::t_self = &t;
        {
            // Nothing runs before the test's thread lets it.
            std::unique_lock<std::mutex> lock(fake::detail::S().mutex);
            t.phase = fake::detail::ProgramThread::Phase::Parked;
            fake::detail::S().changed.notify_all();
            fake::detail::S().changed.wait(lock, [&t] { return t.resume; });
            t.resume = false;
        }
        entry(context);
        const std::lock_guard<std::mutex> lock(fake::detail::S().mutex);
        t.phase = fake::detail::ProgramThread::Phase::Finished;
        fake::detail::S().changed.notify_all();
    });
    return {KernelHandle{t.handle}, 0};
}

KernelHandle CreateEvent(bool manualReset, bool initiallySet) {
    auto& m = M();
    if (m.failCreateEvent) return {};
    const std::uintptr_t id = fake::detail::Acquire(fake::HandleKind::Kernel);
    m.events[id] = {manualReset, initiallySet};
    return KernelHandle{id};
}

bool SetEvent(KernelHandle event) {
    auto& m = M();
    if (!fake::detail::CheckUse(fake::HandleKind::Kernel, event.value, "SetEvent")) return false;
    const auto it = m.events.find(event.value);
    if (it == m.events.end()) {
        fake::detail::RecordBadUse(fake::HandleKind::Kernel, event.value, "SetEvent", "not an event");
        return false;
    }
    it->second.set = true;
    return true;
}

std::uint32_t WaitForSingleObject(KernelHandle handle, std::uint32_t milliseconds) {
    using namespace fake::detail;
    if (ThreadsEnding()) return WAIT_FAILED;
    if (!CheckUse(fake::HandleKind::Kernel, handle.value, "WaitForSingleObject")) return WAIT_FAILED;
    if (M().events.count(handle.value) == 0 && FindThread(handle.value) == nullptr) {
        RecordBadUse(fake::HandleKind::Kernel, handle.value, "WaitForSingleObject", "not an event or a thread");
        return WAIT_FAILED;
    }
    if (TryConsume(handle.value)) return WAIT_OBJECT_0;
    if (milliseconds == 0) return WAIT_TIMEOUT;
    const std::uint64_t deadline = milliseconds == INFINITE ? kNever : M().tick + milliseconds;
    if (OnProgramThread()) {
        Park(deadline, handle.value);
        if (ThreadsEnding()) return WAIT_FAILED;
        return TryConsume(handle.value) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    }
    // The window's thread: the program's other threads run meanwhile; its
    // timers and messages wait, as they do on Windows.
    for (;;) {
        if (TryConsume(handle.value)) return WAIT_OBJECT_0;
        if (!RunNextThread(deadline)) break;
    }
    if (deadline == kNever) {
        RecordBadUse(fake::HandleKind::Kernel, handle.value, "WaitForSingleObject",
                     "an endless wait on the window's thread that nothing ends");
        return WAIT_FAILED;
    }
    M().tick = std::max(M().tick, deadline);
    return WAIT_TIMEOUT;
}

}  // namespace os

namespace fake {

void FailCreateThread(bool fail) { detail::M().failCreateThread = fail; }
void FailCreateEvent(bool fail) { detail::M().failCreateEvent = fail; }
int ThreadStarts() { return detail::M().threadStarts; }
std::size_t LiveThreads() { return detail::LiveProgramThreads(); }

}  // namespace fake
