// WinEvents, key states and the high-contrast setting, one port function per call.
#include "win32/windows_api.h"

#include "os/accessibility.h"
#include "win32/native.h"

using win32::ToNative;

namespace os {

void NotifyWinEvent(std::uint32_t event, WindowHandle window, std::int32_t objectId, std::int32_t childId) {
    ::NotifyWinEvent(event, ToNative<HWND>(window), objectId, childId);
}

std::int16_t GetKeyState(int virtualKey) { return ::GetKeyState(virtualKey); }

bool SystemParametersInfoGetHighContrast(std::uint32_t& flags) {
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof(contrast);
    if (::SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) == FALSE) return false;
    flags = contrast.dwFlags;
    return true;
}

ColorRef GetSysColor(int index) { return ::GetSysColor(index); }

}  // namespace os
