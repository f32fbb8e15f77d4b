// Layered windows.
#include "win32/windows_api.h"

#include "os/layered_window.h"
#include "win32/native.h"

using win32::ToNative;

namespace os {

bool SetLayeredWindowAttributes(WindowHandle window, ColorRef colorKey, std::uint8_t alpha, std::uint32_t flags) {
    return ::SetLayeredWindowAttributes(ToNative<HWND>(window), colorKey, alpha, flags) != FALSE;
}

}  // namespace os
