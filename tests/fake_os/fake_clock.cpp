// The tick clock, local and UTC time, and the timer queue.
#include <algorithm>

#include "fake_os/fake_diagnostics.h"
#include "fake_os/fake_machine.h"
#include "os/system.h"
#include "os/win_constants.h"
#include "os/window.h"

namespace {

using fake::detail::M;

// Windows raises shorter periods to USER_TIMER_MINIMUM.
constexpr std::uint32_t kTimerMinimum = 10;
constexpr std::uint64_t kMsPerDay = 24ull * 3600 * 1000;

const fake::detail::TimerEntry* FindTimer(std::uintptr_t id) {
    for (const auto& [key, entry] : M().timers) {
        if (key.second == id) return &entry;
    }
    return nullptr;
}

// A pending change of the local clock whose moment has come.
void ApplyLocalClockChange() {
    auto& m = M();
    if (!m.localClockChange || os::GetUtcMillisecondsSince1970() < m.localClockChange->first) return;
    const std::int32_t minutes = m.localClockChange->second;
    m.localClockChange.reset();
    const os::LocalTime t = os::GetLocalTime();
    const std::int64_t local = fake::detail::DaysFromCivil(t.year, t.month, t.day) * static_cast<std::int64_t>(kMsPerDay) +
                               ((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.milliseconds +
                               static_cast<std::int64_t>(minutes) * 60'000;
    const std::int64_t msPerDay = static_cast<std::int64_t>(kMsPerDay);
    const std::int64_t days = local >= 0 ? local / msPerDay : (local - msPerDay + 1) / msPerDay;
    const std::int64_t ms = local - days * msPerDay;
    fake::SetLocalTime(static_cast<std::uint16_t>(ms / 3'600'000), static_cast<std::uint16_t>(ms / 60'000 % 60),
                       static_cast<std::uint16_t>(ms / 1000 % 60), static_cast<std::uint16_t>(ms % 1000));
    std::uint16_t year = 0, month = 0, day = 0;
    fake::detail::CivilFromDays(days, year, month, day);
    fake::SetLocalDate(year, month, day);
}

}  // namespace

namespace os {

std::uint64_t GetTickCount64() { return M().tick; }

LocalTime GetLocalTime() {
    const auto& m = M();
    const std::uint64_t sinceBase = m.localMsOfDayAtBase + (m.tick - m.localBaseTick);
    const std::uint64_t ms = sinceBase % kMsPerDay;
    LocalTime t{static_cast<std::uint16_t>(ms / 3'600'000), static_cast<std::uint16_t>(ms / 60'000 % 60),
                static_cast<std::uint16_t>(ms / 1000 % 60), static_cast<std::uint16_t>(ms % 1000)};
    fake::detail::CivilFromDays(m.diagnostics.localDaysAtBase + static_cast<std::int64_t>(sinceBase / kMsPerDay), t.year,
                                t.month, t.day);
    return t;
}

std::uint64_t GetUtcSecondsSince1970() { return GetUtcMillisecondsSince1970() / 1000; }

std::uint64_t GetUtcMillisecondsSince1970() {
    const auto& m = M();
    return m.utcMsAtBase + (m.tick - m.utcBaseTick);
}

bool SetTimer(WindowHandle window, std::uintptr_t id, std::uint32_t milliseconds) {
    auto& m = M();
    const bool ok = fake::detail::IsOurWindow(window);
    if (ok) {
        const std::uint32_t period = std::max(milliseconds, kTimerMinimum);
        m.timers[{window.value, id}] = {period, m.tick + period, m.nextTimerOrder++};
    } else {
        fake::detail::RecordBadUse(fake::HandleKind::Window, window.value, "SetTimer", "not a window of ours");
    }
    m.timerCalls.push_back({true, window, id, milliseconds, ok, m.tick});
    return ok;
}

bool KillTimer(WindowHandle window, std::uintptr_t id) {
    auto& m = M();
    const bool ok = m.timers.erase({window.value, id}) != 0;
    m.timerCalls.push_back({false, window, id, 0, ok, m.tick});
    return ok;
}

}  // namespace os

namespace fake {

void SetTickCount(std::uint64_t milliseconds) {
    auto& m = M();
    // Keep the local and UTC clocks where they are, and the timers as far from due.
    const os::LocalTime local = os::GetLocalTime();
    const std::uint64_t utc = os::GetUtcMillisecondsSince1970();
    for (auto& [key, entry] : m.timers) entry.due = milliseconds + (entry.due - std::min(entry.due, m.tick));
    m.tick = milliseconds;
    SetLocalTime(local.hour, local.minute, local.second, local.milliseconds);
    SetLocalDate(local.year, local.month, local.day);
    SetUtcMilliseconds(utc);
}

void Advance(std::uint64_t milliseconds) {
    auto& m = M();
    const std::uint64_t target = m.tick + milliseconds;
    for (;;) {
        // Handlers may set, kill or replace timers, so pick afresh after each one.
        auto next = m.timers.end();
        for (auto it = m.timers.begin(); it != m.timers.end(); ++it) {
            if (next == m.timers.end() || it->second.due < next->second.due ||
                (it->second.due == next->second.due && it->second.order < next->second.order)) {
                next = it;
            }
        }
        // A program thread due no later than the next timer runs first, and
        // what it posts reaches the window procedure at once.
        const std::optional<std::uint64_t> thread = detail::NextThreadDue(target);
        if (thread && (next == m.timers.end() || *thread <= next->second.due)) {
            detail::RunNextThread(target);
            detail::DispatchThreadPosts();
            continue;
        }
        if (next == m.timers.end() || next->second.due > target) break;
        const os::WindowHandle window{next->first.first};
        const std::uintptr_t id = next->first.second;
        m.tick = std::max(m.tick, next->second.due);
        ApplyLocalClockChange();
        next->second.due = m.tick + next->second.period;
        m.timerFirings.push_back({window, id, m.tick});
        detail::SendToWindow(window, os::WM_TIMER, id, 0);
    }
    m.tick = std::max(m.tick, target);
    ApplyLocalClockChange();
}

void SetLocalTime(std::uint16_t hour, std::uint16_t minute, std::uint16_t second, std::uint16_t milliseconds) {
    auto& m = M();
    // The date stays today's: days that passed since the old base are kept.
    m.diagnostics.localDaysAtBase +=
        static_cast<std::int64_t>((m.localMsOfDayAtBase + (m.tick - m.localBaseTick)) / kMsPerDay);
    m.localMsOfDayAtBase = ((hour * 60ull + minute) * 60 + second) * 1000 + milliseconds;
    m.localBaseTick = m.tick;
}

void SetUtcSeconds(std::uint64_t secondsSince1970) { SetUtcMilliseconds(secondsSince1970 * 1000); }

void SetUtcMilliseconds(std::uint64_t msSince1970) {
    auto& m = M();
    m.utcMsAtBase = msSince1970;
    m.utcBaseTick = m.tick;
}

void SetClock(std::uint64_t utcSecondsSince1970, std::int32_t offsetMinutes) {
    SetUtcSeconds(utcSecondsSince1970);
    const std::int64_t local = static_cast<std::int64_t>(utcSecondsSince1970) + offsetMinutes * 60;
    const std::int64_t days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    const std::int64_t second = local - days * 86400;
    SetLocalTime(static_cast<std::uint16_t>(second / 3600), static_cast<std::uint16_t>(second / 60 % 60),
                 static_cast<std::uint16_t>(second % 60));
    std::uint16_t year = 0, month = 0, day = 0;
    detail::CivilFromDays(days, year, month, day);
    SetLocalDate(year, month, day);
}

void ChangeLocalClockAt(std::uint64_t utcMs, std::int32_t minutes) {
    M().localClockChange = {utcMs, minutes};
    ApplyLocalClockChange();
}

bool IsTimerSet(std::uintptr_t id) { return FindTimer(id) != nullptr; }

bool IsTimerSet(os::WindowHandle window, std::uintptr_t id) { return M().timers.count({window.value, id}) != 0; }

std::uint32_t TimerPeriod(std::uintptr_t id) {
    const auto* timer = FindTimer(id);
    return timer != nullptr ? timer->period : 0;
}

std::uint64_t TimerDue(std::uintptr_t id) {
    const auto* timer = FindTimer(id);
    return timer != nullptr ? timer->due : 0;
}

const std::vector<TimerCall>& TimerCalls() { return M().timerCalls; }
const std::vector<TimerFiring>& TimerFirings() { return M().timerFirings; }

namespace detail {

void ForgetWindowTimers(os::WindowHandle window) {
    auto& m = M();
    std::erase_if(m.timers, [window](const auto& entry) { return entry.first.first == window.value; });
    std::erase_if(m.queue, [window](const os::Message& message) { return message.window == window; });
    std::erase_if(m.threadPosts, [window](const os::Message& message) { return message.window == window; });
}

}  // namespace detail
}  // namespace fake
