#pragma once
// What screen readers, the keyboard and high contrast need of the system: the
// popup's accessible object handed to a client, WinEvents, the state of a key,
// and the high-contrast setting with the system's colours.
#include <cstdint>

#include "os/gdi.h"
#include "os/types.h"

namespace os {

// oleacc!LresultFromObject with the popup's own IAccessible for WM_GETOBJECT's
// wParam: its LRESULT, a negative HRESULT on failure. The object (src/win32)
// answers from app/accessible_tree.h; its parent is what
// oleacc!CreateStdAccessibleObject gives for the window and OBJID_WINDOW.
std::intptr_t CallLresultFromObject(ProcHandle lresultFromObject, ProcHandle createStdAccessibleObject,
                                    WindowHandle window, std::uintptr_t wParam);

// NotifyWinEvent.
void NotifyWinEvent(std::uint32_t event, WindowHandle window, std::int32_t objectId, std::int32_t childId);

// GetKeyState: the high bit set while the key is down.
std::int16_t GetKeyState(int virtualKey);

// SystemParametersInfo(SPI_GETHIGHCONTRAST) into a HIGHCONTRASTW record: its
// dwFlags (HCF_HIGHCONTRASTON and the others).
bool SystemParametersInfoGetHighContrast(std::uint32_t& flags);
// GetSysColor.
ColorRef GetSysColor(int index);

}  // namespace os
