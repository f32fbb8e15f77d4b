#include "brightness/display_restore.h"

#include <algorithm>
#include <utility>

#include "brightness/brightness_target.h"
#include "os/system.h"
#include "os/thread.h"
#include "os/win_constants.h"

namespace brightness {

namespace {

using Deadline = std::optional<std::uint64_t>;

bool TimeLeft(const Deadline& deadline) { return !deadline || os::GetTickCount64() < *deadline; }

std::uint32_t MillisecondsLeft(std::uint64_t deadline) {
    const std::uint64_t now = os::GetTickCount64();
    return now >= deadline ? 0 : static_cast<std::uint32_t>(std::min<std::uint64_t>(deadline - now, os::INFINITE - 1));
}

const BrightnessTarget* FindTarget(const TargetListing& listing, std::u16string_view name) {
    const auto it = std::find_if(listing.targets.begin(), listing.targets.end(),
                                 [&](const BrightnessTarget& t) { return t.name == name; });
    return it == listing.targets.end() ? nullptr : &*it;
}

// A panel read first: nothing to say when it may be written.
std::optional<RestoreReport> PanelStillHeld(const TargetListing& panels, const RestoreEntry& entry) {
    const BrightnessTarget* t = FindTarget(panels, entry.name);
    if (t == nullptr)
        return RestoreReport{entry.name, panels.Absent(entry.name) ? RestoreOutcome::Gone : RestoreOutcome::Refused};
    if (!t->percentRead) return RestoreReport{entry.name, RestoreOutcome::Refused};
    if (t->percent < kFullPercent) return RestoreReport{entry.name, RestoreOutcome::Changed, t->percent};
    return std::nullopt;
}

// Writes each panel; returns those written, for their read-back.
std::vector<const RestoreEntry*> WritePanels(std::span<const RestoreEntry* const> panels, const Deadline& deadline,
                                             RestoreProgress& progress) {
    std::vector<const RestoreEntry*> written;
    std::optional<TargetListing> before;
    if (std::any_of(panels.begin(), panels.end(), [](const RestoreEntry* e) { return e->readFirst; }))
        before = EnumerateWmiPanels();
    for (const RestoreEntry* e : panels) {
        if (!TimeLeft(deadline)) break;
        if (e->readFirst) {
            if (std::optional<RestoreReport> report = PanelStillHeld(*before, *e)) {
                progress.Report(std::move(*report));
                continue;
            }
        }
        switch (SetWmiPanelBrightness(e->name, e->percent)) {
            case DisplayAnswer::Done:
                progress.Report({e->name, RestoreOutcome::Restored});
                written.push_back(e);
                break;
            case DisplayAnswer::Refused:
                progress.Report({e->name, RestoreOutcome::Refused});
                break;
            case DisplayAnswer::Absent:
                progress.Report({e->name, RestoreOutcome::Gone});
                break;
        }
    }
    return written;
}

// A panel that reads another value than it was given did not take it; one
// that cannot be read now counts as written.
void ReadPanelsBack(std::span<const RestoreEntry* const> written, const Deadline& deadline,
                    RestoreProgress& progress) {
    if (written.empty() || !TimeLeft(deadline)) return;
    const TargetListing after = EnumerateWmiPanels();
    for (const RestoreEntry* e : written) {
        const BrightnessTarget* t = FindTarget(after, e->name);
        if (t != nullptr && t->percentRead && t->percent != (e->percent > 100 ? 100 : e->percent))
            progress.Report({e->name, RestoreOutcome::Refused});
    }
}

void RestoreMonitor(DisplayIo& io, const RestoreEntry& entry, const Deadline& deadline, RestoreProgress& progress) {
    RestoreReport report{entry.name, RestoreOutcome::Restored};
    const DisplayAnswer answer = VisitDdcMonitorNamed(io, entry.name, [&](os::PhysicalMonitorHandle monitor) {
        DdcLevels now;
        if (entry.readFirst) {
            // Not read is not known: another monitor of the name may answer.
            if (!ReadDdcLevels(io, entry.name, monitor, now)) return false;
            const std::uint32_t percent = PercentFromLevel(now.minimum, now.current, now.maximum);
            if (percent < kFullPercent) {
                report = {entry.name, RestoreOutcome::Changed, percent};
                return true;
            }
        }
        // A monitor read just now is written from that read; a second read would only cost a device call.
        const std::optional<std::uint32_t> level =
            WriteDdcPercent(io, entry.name, monitor, entry.percent, entry.readFirst ? &now : nullptr);
        if (!level) return false;
        progress.Report({entry.name, RestoreOutcome::Restored});
        DdcLevels back;
        if (TimeLeft(deadline) && ReadDdcLevels(io, entry.name, monitor, back) && back.current != *level)
            report.outcome = RestoreOutcome::Refused;
        return true;
    });
    if (answer == DisplayAnswer::Refused) report.outcome = RestoreOutcome::Refused;
    if (answer == DisplayAnswer::Absent) report.outcome = RestoreOutcome::Gone;
    progress.Report(std::move(report));
}

// One monitor's restore on a thread of its own, which keeps what it uses,
// dxva2.dll included, for as long as it runs.
struct MonitorTask {
    RestoreEntry entry;
    std::uint64_t deadline = 0;
    std::shared_ptr<RestoreProgress> progress;
};

void RunMonitorTask(void* context) {
    const std::unique_ptr<MonitorTask> task(static_cast<MonitorTask*>(context));
    DisplayIo io;
    RestoreMonitor(io, task->entry, task->deadline, *task->progress);
}

}  // namespace

void RestoreProgress::Report(RestoreReport report) {
    const std::lock_guard<std::mutex> hold(lock_);
    const auto it = std::find_if(reports_.begin(), reports_.end(),
                                 [&](const RestoreReport& r) { return r.name == report.name; });
    if (it != reports_.end()) *it = std::move(report);
    else reports_.push_back(std::move(report));
}

std::vector<RestoreReport> RestoreProgress::Reports() const {
    const std::lock_guard<std::mutex> hold(lock_);
    return reports_;
}

void RestoreDisplays(DisplayIo& io, std::span<const RestoreEntry> entries, std::optional<std::uint64_t> deadline,
                     const std::shared_ptr<RestoreProgress>& progress) {
    std::vector<const RestoreEntry*> panels;
    std::vector<const RestoreEntry*> monitors;
    for (const RestoreEntry& e : entries) (IsDdcTargetName(e.name) ? monitors : panels).push_back(&e);

    const std::vector<const RestoreEntry*> written = WritePanels(panels, deadline, *progress);
    std::vector<os::KernelHandle> threads;
    std::vector<const RestoreEntry*> inHere;
    if (deadline) {
        for (const RestoreEntry* e : monitors) {
            auto* task = new MonitorTask{*e, *deadline, progress};
            const os::ThreadStart thread = os::CreateThread(&RunMonitorTask, task);
            if (thread.handle) {
                threads.push_back(thread.handle);
            } else {
                delete task;
                inHere.push_back(e);
            }
        }
    } else {
        inHere = monitors;
    }
    for (const RestoreEntry* e : inHere)
        if (TimeLeft(deadline)) RestoreMonitor(io, *e, deadline, *progress);
    ReadPanelsBack(written, deadline, *progress);
    // A thread still in a device call at the deadline is left to finish on its own.
    for (const os::KernelHandle thread : threads) {
        os::WaitForSingleObject(thread, MillisecondsLeft(*deadline));
        os::CloseHandle(thread);
    }
}

}  // namespace brightness
