// The foreground window, window threads, input attachment and mouse capture.
#include "win32/windows_api.h"

#include "os/foreground.h"
#include "win32/native.h"

using win32::FromNative;
using win32::ToNative;

namespace os {

WindowHandle GetForegroundWindow() {
    return FromNative<WindowHandle>(::GetForegroundWindow());
}

WindowHandle GetWindowOwner(WindowHandle window) {
    return FromNative<WindowHandle>(::GetWindow(ToNative<HWND>(window), GW_OWNER));
}

std::uint32_t GetWindowThreadId(WindowHandle window) {
    return ::GetWindowThreadProcessId(ToNative<HWND>(window), nullptr);
}

std::uint32_t GetCurrentThreadId() {
    return ::GetCurrentThreadId();
}

bool AttachThreadInput(std::uint32_t attachThread, std::uint32_t toThread, bool attach) {
    return ::AttachThreadInput(attachThread, toThread, attach ? TRUE : FALSE) != FALSE;
}

bool IsHungAppWindow(WindowHandle window) {
    return ::IsHungAppWindow(ToNative<HWND>(window)) != FALSE;
}

bool SystemParametersInfoGetForegroundLockTimeout(std::uint32_t& milliseconds) {
    DWORD value = 0;
    if (::SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &value, 0) == FALSE) return false;
    milliseconds = value;
    return true;
}

bool SystemParametersInfoSetForegroundLockTimeout(std::uint32_t milliseconds) {
    // This setting takes its value in the pointer argument itself.
    return ::SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0,
                                   reinterpret_cast<PVOID>(static_cast<std::uintptr_t>(milliseconds)), 0) != FALSE;
}

WindowHandle SetCapture(WindowHandle window) {
    return FromNative<WindowHandle>(::SetCapture(ToNative<HWND>(window)));
}

bool ReleaseCapture() {
    return ::ReleaseCapture() != FALSE;
}

}  // namespace os
