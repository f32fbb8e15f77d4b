// Display monitors.
#include "win32/windows_api.h"

#include <memory>
#include <new>

#include "os/monitors.h"
#include "win32/native.h"

using win32::FromNative;
using win32::FromWide;
using win32::ToNative;

namespace {

os::Rect FromNativeRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

BOOL CALLBACK ForwardMonitor(HMONITOR monitor, HDC, LPRECT rect, LPARAM context) {
    const auto& callback = *reinterpret_cast<const std::function<bool(os::MonitorHandle, const os::Rect&)>*>(context);
    const os::Rect r = rect != nullptr ? FromNativeRect(*rect) : os::Rect{};
    return callback(FromNative<os::MonitorHandle>(monitor), r) ? TRUE : FALSE;
}

}  // namespace

namespace os {

MonitorHandle MonitorFromPoint(Point point, std::uint32_t flags) {
    return FromNative<MonitorHandle>(::MonitorFromPoint(POINT{point.x, point.y}, flags));
}

bool GetMonitorInfo(MonitorHandle monitor, MonitorInfo& info) {
    MONITORINFOEXW native{};
    native.cbSize = sizeof(native);
    if (::GetMonitorInfoW(ToNative<HMONITOR>(monitor), &native) == FALSE) return false;
    info.monitor = FromNativeRect(native.rcMonitor);
    info.work = FromNativeRect(native.rcWork);
    info.primary = (native.dwFlags & MONITORINFOF_PRIMARY) != 0;
    // The field holds 32 characters and Windows may fill it without a terminator.
    std::size_t length = 0;
    while (length < CCHDEVICENAME && native.szDevice[length] != L'\0') ++length;
    info.deviceName = FromWide(std::wstring_view(native.szDevice, length));
    return true;
}

bool EnumDisplayMonitors(const std::function<bool(MonitorHandle, const Rect&)>& callback) {
    return ::EnumDisplayMonitors(nullptr, nullptr, ForwardMonitor, reinterpret_cast<LPARAM>(&callback)) != FALSE;
}

bool EnumDisplaySettingsCurrent(std::u16string_view deviceName, DisplayMode& mode) {
    DEVMODEW native{};
    native.dmSize = sizeof(native);
    if (::EnumDisplaySettingsW(win32::ToWide(deviceName).c_str(), ENUM_CURRENT_SETTINGS, &native) == FALSE)
        return false;
    mode.width = native.dmPelsWidth;
    mode.height = native.dmPelsHeight;
    mode.refreshHz = native.dmDisplayFrequency;
    mode.bitsPerPixel = native.dmBitsPerPel;
    return true;
}

bool GetNumberOfPhysicalMonitorsFromHMONITOR(MonitorHandle monitor, std::uint32_t& count) {
    DWORD native = 0;
    if (::GetNumberOfPhysicalMonitorsFromHMONITOR(ToNative<HMONITOR>(monitor), &native) == FALSE) return false;
    count = native;
    return true;
}

bool GetPhysicalMonitorsFromHMONITOR(MonitorHandle monitor, std::span<PhysicalMonitor> monitors) {
    // The count comes from the driver; an array that cannot be had fails like the call.
    const std::unique_ptr<PHYSICAL_MONITOR[]> native(new (std::nothrow) PHYSICAL_MONITOR[monitors.size()]());
    if (!native) return false;
    if (::GetPhysicalMonitorsFromHMONITOR(ToNative<HMONITOR>(monitor), static_cast<DWORD>(monitors.size()),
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

bool DestroyPhysicalMonitors(std::span<const PhysicalMonitor> monitors) {
    const std::unique_ptr<PHYSICAL_MONITOR[]> native(new (std::nothrow) PHYSICAL_MONITOR[monitors.size()]());
    if (!native) {
        // Without the array, release them one by one.
        bool ok = true;
        for (const PhysicalMonitor& p : monitors) ok = ::DestroyPhysicalMonitor(ToNative<HANDLE>(p.handle)) != FALSE && ok;
        return ok;
    }
    for (std::size_t i = 0; i < monitors.size(); ++i) native[i].hPhysicalMonitor = ToNative<HANDLE>(monitors[i].handle);
    return ::DestroyPhysicalMonitors(static_cast<DWORD>(monitors.size()), native.get()) != FALSE;
}

bool GetMonitorCapabilities(PhysicalMonitorHandle monitor, std::uint32_t& capabilities,
                            std::uint32_t& colorTemperatures) {
    DWORD caps = 0;
    DWORD temperatures = 0;
    if (::GetMonitorCapabilities(ToNative<HANDLE>(monitor), &caps, &temperatures) == FALSE) return false;
    capabilities = caps;
    colorTemperatures = temperatures;
    return true;
}

bool GetMonitorBrightness(PhysicalMonitorHandle monitor, std::uint32_t& minimum, std::uint32_t& current,
                          std::uint32_t& maximum) {
    DWORD lo = 0;
    DWORD now = 0;
    DWORD hi = 0;
    if (::GetMonitorBrightness(ToNative<HANDLE>(monitor), &lo, &now, &hi) == FALSE) return false;
    minimum = lo;
    current = now;
    maximum = hi;
    return true;
}

bool SetMonitorBrightness(PhysicalMonitorHandle monitor, std::uint32_t level) {
    return ::SetMonitorBrightness(ToNative<HANDLE>(monitor), level) != FALSE;
}

}  // namespace os
