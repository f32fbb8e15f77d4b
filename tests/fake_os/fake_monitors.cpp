// Display monitors: a list in enumeration order, each with its rectangles and name.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "fake_os/fake_machine.h"

namespace fake {
namespace detail {

void ResetMonitors(Machine& m) {
    m.monitors.clear();
    MonitorRecord primary;
    primary.handle = os::MonitorHandle{NewId(Tag::Monitor)};
    primary.monitor = {0, 0, 1920, 1080};
    primary.work = {0, 0, 1920, 1040};
    primary.primary = true;
    primary.deviceName = kDefaultDisplayName;
    m.monitors.push_back(primary);
}

namespace {

bool Contains(const os::Rect& r, os::Point p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Squared distance from the point to the rectangle; 0 inside it.
std::int64_t DistanceSquared(const os::Rect& r, os::Point p) {
    const std::int64_t dx = p.x < r.left ? r.left - p.x : (p.x >= r.right ? p.x - (r.right - 1) : 0);
    const std::int64_t dy = p.y < r.top ? r.top - p.y : (p.y >= r.bottom ? p.y - (r.bottom - 1) : 0);
    return dx * dx + dy * dy;
}

}  // namespace
}  // namespace detail

using detail::M;

void ClearMonitors() { M().monitors.clear(); }

os::MonitorHandle AddMonitor(MonitorRecord record) {
    record.handle = os::MonitorHandle{detail::NewId(detail::Tag::Monitor)};
    M().monitors.push_back(record);
    return record.handle;
}

void RemoveMonitor(os::MonitorHandle monitor) {
    auto& list = M().monitors;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const MonitorRecord& r) { return r.handle == monitor; }),
               list.end());
}

MonitorRecord* FindMonitor(os::MonitorHandle monitor) {
    for (MonitorRecord& r : M().monitors)
        if (r.handle == monitor) return &r;
    return nullptr;
}

const std::vector<MonitorRecord>& Monitors() { return M().monitors; }
std::size_t MonitorFromPointCalls() { return M().monitorFromPointCalls; }

}  // namespace fake

namespace os {

MonitorHandle MonitorFromPoint(Point point, std::uint32_t flags) {
    auto& m = fake::detail::M();
    ++m.monitorFromPointCalls;
    const fake::MonitorRecord* nearest = nullptr;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (const fake::MonitorRecord& r : m.monitors) {
        if (fake::detail::Contains(r.monitor, point)) return r.handle;
        const std::int64_t d = fake::detail::DistanceSquared(r.monitor, point);
        if (d < best) {
            best = d;
            nearest = &r;
        }
    }
    if (flags == MONITOR_DEFAULTTONEAREST && nearest != nullptr) return nearest->handle;
    if (flags == MONITOR_DEFAULTTOPRIMARY) {
        for (const fake::MonitorRecord& r : m.monitors)
            if (r.primary) return r.handle;
    }
    return {};
}

bool GetMonitorInfo(MonitorHandle monitor, MonitorInfo& info) {
    // A stale handle (the monitor was unplugged) fails as on Windows, without a record:
    // the program cannot know, and must cope.
    const fake::MonitorRecord* r = fake::FindMonitor(monitor);
    if (r == nullptr || r->infoFails) return false;
    info.monitor = r->monitor;
    info.work = r->work;
    info.primary = r->primary;
    info.deviceName = r->deviceName;
    return true;
}

bool EnumDisplayMonitors(const std::function<bool(MonitorHandle, const Rect&)>& callback) {
    // A copy: a callback may unplug a monitor (a test playing a hot-unplug) mid-walk.
    const std::vector<fake::MonitorRecord> list = fake::detail::M().monitors;
    for (const fake::MonitorRecord& r : list) {
        if (!callback(r.handle, r.monitor)) break;
    }
    return true;
}

}  // namespace os
