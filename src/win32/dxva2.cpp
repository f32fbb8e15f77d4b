// The Monitor Configuration API through the addresses the core looked up in
// the dxva2.dll it loaded; nothing here links against dxva2.
#include "win32/windows_api.h"

#include <memory>
#include <new>

#include "os/dxva2.h"
#include "win32/native.h"

using win32::FromNative;
using win32::FromWide;
using win32::ToNative;

namespace {

using GetNumberOfPhysicalMonitorsFn = BOOL(WINAPI*)(HMONITOR, LPDWORD);
using GetPhysicalMonitorsFn = BOOL(WINAPI*)(HMONITOR, DWORD, LPPHYSICAL_MONITOR);
using DestroyPhysicalMonitorsFn = BOOL(WINAPI*)(DWORD, LPPHYSICAL_MONITOR);
using GetMonitorCapabilitiesFn = BOOL(WINAPI*)(HANDLE, LPDWORD, LPDWORD);
using GetMonitorBrightnessFn = BOOL(WINAPI*)(HANDLE, LPDWORD, LPDWORD, LPDWORD);
using SetMonitorBrightnessFn = BOOL(WINAPI*)(HANDLE, DWORD);

template <class Fn>
Fn As(os::ProcHandle proc) {
    return reinterpret_cast<Fn>(proc.value);
}

// Enough for every display monitor there is; a longer list goes to the heap.
constexpr std::size_t kLocalEntries = 8;

}  // namespace

namespace os {

bool CallGetNumberOfPhysicalMonitorsFromHMONITOR(ProcHandle proc, MonitorHandle monitor, std::uint32_t& count) {
    DWORD native = 0;
    if (As<GetNumberOfPhysicalMonitorsFn>(proc)(ToNative<HMONITOR>(monitor), &native) == FALSE) return false;
    count = native;
    return true;
}

bool CallGetPhysicalMonitorsFromHMONITOR(ProcHandle proc, MonitorHandle monitor, std::span<PhysicalMonitor> monitors) {
    // The count comes from the driver; an array that cannot be had fails like the call.
    const std::unique_ptr<PHYSICAL_MONITOR[]> native(new (std::nothrow) PHYSICAL_MONITOR[monitors.size()]());
    if (!native) return false;
    if (As<GetPhysicalMonitorsFn>(proc)(ToNative<HMONITOR>(monitor), static_cast<DWORD>(monitors.size()),
                                        native.get()) == FALSE)
        return false;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const PHYSICAL_MONITOR& p = native[i];
        std::size_t length = 0;
        while (length < PHYSICAL_MONITOR_DESCRIPTION_SIZE && p.szPhysicalMonitorDescription[length] != L'\0') ++length;
        monitors[i].handle = FromNative<PhysicalMonitorHandle>(p.hPhysicalMonitor);
        monitors[i].description = FromWide(std::wstring_view(p.szPhysicalMonitorDescription, length));
    }
    return true;
}

bool CallDestroyPhysicalMonitors(ProcHandle proc, std::span<const PhysicalMonitor> monitors) {
    // The handles must go back even when memory is short, so the usual case needs none.
    PHYSICAL_MONITOR local[kLocalEntries] = {};
    std::unique_ptr<PHYSICAL_MONITOR[]> heap;
    PHYSICAL_MONITOR* native = local;
    if (monitors.size() > kLocalEntries) {
        heap.reset(new (std::nothrow) PHYSICAL_MONITOR[monitors.size()]());
        if (!heap) return false;
        native = heap.get();
    }
    for (std::size_t i = 0; i < monitors.size(); ++i) native[i].hPhysicalMonitor = ToNative<HANDLE>(monitors[i].handle);
    return As<DestroyPhysicalMonitorsFn>(proc)(static_cast<DWORD>(monitors.size()), native) != FALSE;
}

bool CallGetMonitorCapabilities(ProcHandle proc, PhysicalMonitorHandle monitor, std::uint32_t& capabilities,
                                std::uint32_t& colorTemperatures) {
    DWORD caps = 0;
    DWORD temperatures = 0;
    if (As<GetMonitorCapabilitiesFn>(proc)(ToNative<HANDLE>(monitor), &caps, &temperatures) == FALSE) return false;
    capabilities = caps;
    colorTemperatures = temperatures;
    return true;
}

bool CallGetMonitorBrightness(ProcHandle proc, PhysicalMonitorHandle monitor, std::uint32_t& minimum,
                              std::uint32_t& current, std::uint32_t& maximum) {
    DWORD lo = 0;
    DWORD now = 0;
    DWORD hi = 0;
    if (As<GetMonitorBrightnessFn>(proc)(ToNative<HANDLE>(monitor), &lo, &now, &hi) == FALSE) return false;
    minimum = lo;
    current = now;
    maximum = hi;
    return true;
}

bool CallSetMonitorBrightness(ProcHandle proc, PhysicalMonitorHandle monitor, std::uint32_t level) {
    return As<SetMonitorBrightnessFn>(proc)(ToNative<HANDLE>(monitor), level) != FALSE;
}

}  // namespace os
