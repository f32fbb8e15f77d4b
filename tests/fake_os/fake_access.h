#pragma once
// The simulated machine's side of screen readers, the keyboard and high
// contrast: tests set the setting and the keys, and read the WinEvents the
// program raised and the accessible objects it handed out.
//
// Reset() leaves: high contrast off (SPI_GETHIGHCONTRAST answering flags 0)
// with Windows' default colours, no key held, no WinEvent, and
// LresultFromObject answering kAccessibleObjectResult.
#include <cstdint>
#include <vector>

#include "os/gdi.h"
#include "os/types.h"

namespace fake {

// The six colours the popup takes while high contrast is on.
struct SystemColors {
    os::ColorRef window = 0;
    os::ColorRef windowText = 0;
    os::ColorRef highlight = 0;
    os::ColorRef highlightText = 0;
    os::ColorRef buttonFace = 0;
    os::ColorRef grayText = 0;
};
// Windows' "High Contrast Black" (#1 in Settings), whose colours differ from
// every colour of the fixed palette.
inline constexpr SystemColors kHighContrastBlack{os::Rgb(0, 0, 0),     os::Rgb(255, 255, 255), os::Rgb(26, 235, 255),
                                                 os::Rgb(0, 0, 1),     os::Rgb(2, 2, 2),       os::Rgb(63, 242, 63)};
// Windows' default colours, which GetSysColor answers while high contrast is off.
inline constexpr SystemColors kDefaultColors{os::Rgb(255, 255, 255), os::Rgb(0, 0, 0),       os::Rgb(0, 120, 215),
                                             os::Rgb(255, 255, 255), os::Rgb(240, 240, 240), os::Rgb(109, 109, 109)};

// The setting and the colours change together, as Windows changes them; the
// program hears of it only through the messages a test sends.
void SetHighContrast(bool on, const SystemColors& colors = kHighContrastBlack);
void FailHighContrastQuery(bool fail = true);
int HighContrastQueries();

// GetKeyState reports the key as held down.
void SetKeyDown(int virtualKey, bool down = true);

struct WinEvent {
    std::uint32_t event = 0;
    os::WindowHandle window;
    std::int32_t objectId = 0;
    std::int32_t childId = 0;
};
// Every NotifyWinEvent call, in order.
const std::vector<WinEvent>& WinEvents();
void ForgetWinEvents();

// The LRESULT an accessible object handed to LresultFromObject gives.
inline constexpr std::intptr_t kAccessibleObjectResult = 0x2A0001;
void SetLresultFromObjectResult(std::intptr_t result);
struct LresultFromObjectCall {
    os::WindowHandle window;
    std::uintptr_t wParam = 0;
};
const std::vector<LresultFromObjectCall>& LresultFromObjectCalls();

}  // namespace fake
