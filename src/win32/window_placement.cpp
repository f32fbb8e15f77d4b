// Window position, size and visibility; the work area and the monitor DPI.
#include "win32/windows_api.h"

#include <shellscalingapi.h>

#include "os/window_placement.h"
#include "win32/native.h"

using win32::ToNative;

namespace os {

bool GetWindowRect(WindowHandle window, Rect& rect) {
    RECT native{};
    if (::GetWindowRect(ToNative<HWND>(window), &native) == FALSE) return false;
    rect = Rect{native.left, native.top, native.right, native.bottom};
    return true;
}

bool SetWindowPos(WindowHandle window, WindowHandle insertAfter, std::int32_t x, std::int32_t y, std::int32_t width,
                  std::int32_t height, std::uint32_t flags) {
    return ::SetWindowPos(ToNative<HWND>(window), ToNative<HWND>(insertAfter), x, y, width, height, flags) != FALSE;
}

bool ShowWindow(WindowHandle window, int command) {
    return ::ShowWindow(ToNative<HWND>(window), command) != FALSE;
}

bool IsWindowVisible(WindowHandle window) {
    return ::IsWindowVisible(ToNative<HWND>(window)) != FALSE;
}

bool BringWindowToTop(WindowHandle window) {
    return ::BringWindowToTop(ToNative<HWND>(window)) != FALSE;
}

bool SystemParametersInfoGetWorkArea(Rect& area) {
    RECT native{};
    if (::SystemParametersInfoW(SPI_GETWORKAREA, 0, &native, 0) == FALSE) return false;
    area = Rect{native.left, native.top, native.right, native.bottom};
    return true;
}

std::int32_t CallGetDpiForMonitor(ProcHandle proc, MonitorHandle monitor, int dpiType, std::uint32_t& x,
                                  std::uint32_t& y) {
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, MONITOR_DPI_TYPE, UINT*, UINT*);
    UINT dpiX = 0;
    UINT dpiY = 0;
    const HRESULT hr = reinterpret_cast<GetDpiForMonitorFn>(proc.value)(
        ToNative<HMONITOR>(monitor), static_cast<MONITOR_DPI_TYPE>(dpiType), &dpiX, &dpiY);
    if (SUCCEEDED(hr)) {
        x = dpiX;
        y = dpiY;
    }
    return hr;
}

Rect ReadMessageRect(std::intptr_t lParam) {
    const RECT* native = reinterpret_cast<const RECT*>(lParam);
    return Rect{native->left, native->top, native->right, native->bottom};
}

}  // namespace os
