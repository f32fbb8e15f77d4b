// Display monitors: a list in enumeration order, each with its rectangles and name.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "fake_os/fake_machine.h"
#include "os/dxva2.h"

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
    PhysicalMonitorRecord panel;
    panel.capabilities = 0;
    primary.physical.push_back(panel);
    m.monitors.push_back(primary);
    m.physicalHandles.clear();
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

std::size_t DdcCallCount(std::string_view operation) {
    const auto& calls = M().brightnessDevices.ddcCalls;
    const auto it = calls.find(operation);
    return it == calls.end() ? 0 : it->second;
}

std::size_t DdcCallCount() {
    std::size_t total = 0;
    for (const auto& [name, count] : M().brightnessDevices.ddcCalls) total += count;
    return total;
}
std::size_t MonitorFromPointCalls() { return M().monitorFromPointCalls; }

PhysicalMonitorRecord* FindPhysicalMonitor(os::PhysicalMonitorHandle monitor) {
    auto& m = M();
    const auto it = m.physicalHandles.find(monitor.value);
    if (it == m.physicalHandles.end()) return nullptr;
    MonitorRecord* display = FindMonitor(os::MonitorHandle{it->second.first});
    if (display == nullptr || it->second.second >= display->physical.size()) return nullptr;
    return &display->physical[it->second.second];
}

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

bool EnumDisplaySettingsCurrent(std::u16string_view deviceName, DisplayMode& mode) {
    for (const fake::MonitorRecord& r : fake::detail::M().monitors) {
        if (!fake::detail::SameText(r.deviceName, deviceName)) continue;
        if (r.modeFails) return false;
        mode = r.mode;
        return true;
    }
    return false;
}

namespace {

void CountDdc(const char* operation) { ++fake::detail::M().brightnessDevices.ddcCalls[operation]; }

// Every call comes through the address the program looked up in dxva2.dll.
bool Dxva2Entry(ProcHandle proc, const char* operation) {
    CountDdc(operation);
    return fake::CheckProc(proc, u"dxva2.dll", operation, operation);
}

}  // namespace

bool CallGetNumberOfPhysicalMonitorsFromHMONITOR(ProcHandle proc, MonitorHandle monitor, std::uint32_t& count) {
    if (!Dxva2Entry(proc, "GetNumberOfPhysicalMonitorsFromHMONITOR")) return false;
    const fake::MonitorRecord* r = fake::FindMonitor(monitor);
    if (r == nullptr || r->countFails) return false;
    count = r->reportedCount ? *r->reportedCount : static_cast<std::uint32_t>(r->physical.size());
    return true;
}

bool CallGetPhysicalMonitorsFromHMONITOR(ProcHandle proc, MonitorHandle monitor, std::span<PhysicalMonitor> monitors) {
    if (!Dxva2Entry(proc, "GetPhysicalMonitorsFromHMONITOR")) return false;
    const fake::MonitorRecord* r = fake::FindMonitor(monitor);
    // The driver fills exactly as many as it has; asking for another number fails.
    if (r == nullptr || r->listFails || monitors.size() != r->physical.size()) return false;
    auto& m = fake::detail::M();
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        monitors[i].handle = PhysicalMonitorHandle{fake::detail::Acquire(fake::HandleKind::PhysicalMonitor)};
        monitors[i].description = r->physical[i].description;
        m.physicalHandles[monitors[i].handle.value] = {monitor.value, i};
    }
    return true;
}

bool CallDestroyPhysicalMonitors(ProcHandle proc, std::span<const PhysicalMonitor> monitors) {
    if (!Dxva2Entry(proc, "DestroyPhysicalMonitors")) return false;
    bool ok = true;
    for (const PhysicalMonitor& p : monitors) {
        ok = fake::detail::Release(fake::HandleKind::PhysicalMonitor, p.handle.value, "DestroyPhysicalMonitors") && ok;
        fake::detail::M().physicalHandles.erase(p.handle.value);
    }
    return ok;
}

namespace {

// The record behind an open handle; a closed or foreign handle is a bad use.
fake::PhysicalMonitorRecord* Physical(PhysicalMonitorHandle monitor, const char* operation) {
    if (!fake::detail::CheckUse(fake::HandleKind::PhysicalMonitor, monitor.value, operation)) return nullptr;
    // Open but unplugged: the device no longer answers.
    return fake::FindPhysicalMonitor(monitor);
}

}  // namespace

bool CallGetMonitorCapabilities(ProcHandle proc, PhysicalMonitorHandle monitor, std::uint32_t& capabilities,
                                std::uint32_t& colorTemperatures) {
    if (!Dxva2Entry(proc, "GetMonitorCapabilities")) return false;
    const fake::PhysicalMonitorRecord* p = Physical(monitor, "GetMonitorCapabilities");
    if (p != nullptr && !fake::detail::Elapse(p->capabilitiesLatencyMs)) return false;
    // Unplugged while the device was asked.
    p = fake::FindPhysicalMonitor(monitor);
    if (p == nullptr || p->capabilitiesFail) return false;
    capabilities = p->capabilities;
    colorTemperatures = 0;
    return true;
}

bool CallGetMonitorBrightness(ProcHandle proc, PhysicalMonitorHandle monitor, std::uint32_t& minimum,
                              std::uint32_t& current, std::uint32_t& maximum) {
    if (!Dxva2Entry(proc, "GetMonitorBrightness")) return false;
    const fake::PhysicalMonitorRecord* p = Physical(monitor, "GetMonitorBrightness");
    if (p != nullptr && !fake::detail::Elapse(p->getLatencyMs)) return false;
    p = fake::FindPhysicalMonitor(monitor);
    if (p == nullptr || p->readFails) return false;
    minimum = p->minimum;
    current = p->current;
    maximum = p->maximum;
    return true;
}

bool CallSetMonitorBrightness(ProcHandle proc, PhysicalMonitorHandle monitor, std::uint32_t level) {
    if (!Dxva2Entry(proc, "SetMonitorBrightness")) return false;
    fake::PhysicalMonitorRecord* p = Physical(monitor, "SetMonitorBrightness");
    if (p != nullptr && !fake::detail::Elapse(p->setLatencyMs)) return false;
    // The value lands when the device has answered, if it is still there.
    p = fake::FindPhysicalMonitor(monitor);
    if (p == nullptr || p->setFails) return false;
    p->levelsSet.push_back(level);
    fake::detail::Journal("SetMonitorBrightness " + std::to_string(level));
    if (!p->ignoresSets) p->current = level;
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
