// The Desktop Window Manager through the addresses the core looked up: dwmapi
// is not on Windows' list of known system DLLs, so a static import would be
// searched for beside the executable first.
#include "win32/windows_api.h"

#include "os/dwm.h"
#include "win32/native.h"

using win32::ToNative;

namespace os {

std::int32_t CallDwmSetWindowAttribute(ProcHandle proc, WindowHandle window, std::uint32_t attribute,
                                       std::uint32_t value) {
    using DwmSetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
    const DWORD data = value;
    return reinterpret_cast<DwmSetWindowAttributeFn>(proc.value)(ToNative<HWND>(window), attribute, &data,
                                                                 sizeof(data));
}

std::int32_t CallDwmIsCompositionEnabled(ProcHandle proc, bool& enabled) {
    using DwmIsCompositionEnabledFn = HRESULT(WINAPI*)(BOOL*);
    BOOL native = FALSE;
    const HRESULT hr = reinterpret_cast<DwmIsCompositionEnabledFn>(proc.value)(&native);
    if (SUCCEEDED(hr)) enabled = native != FALSE;
    return hr;
}

std::int32_t CallDwmGetWindowAttribute(ProcHandle proc, WindowHandle window, std::uint32_t attribute,
                                       std::uint32_t& value) {
    using DwmGetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);
    DWORD data = 0;
    const HRESULT hr = reinterpret_cast<DwmGetWindowAttributeFn>(proc.value)(ToNative<HWND>(window), attribute, &data,
                                                                            sizeof(data));
    if (SUCCEEDED(hr)) value = data;
    return hr;
}

}  // namespace os
