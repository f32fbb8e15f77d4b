// Display monitors.
#include "win32/windows_api.h"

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

MonitorHandle MonitorFromWindow(WindowHandle window, std::uint32_t flags) {
    return FromNative<MonitorHandle>(::MonitorFromWindow(ToNative<HWND>(window), flags));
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

}  // namespace os
