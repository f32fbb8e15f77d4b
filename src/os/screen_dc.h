#pragma once
// The device context of the whole screen and the hardware gamma ramp behind it.
#include <array>
#include <cstdint>
#include <string_view>

#include "os/types.h"

namespace os {

// GetDC(null) and ReleaseDC(null, dc).
DcHandle GetScreenDc();
bool ReleaseScreenDc(DcHandle dc);
// CreateDCW(L"DISPLAY", deviceName, null, null): the device context of one
// display device as EnumDisplayDevices names it ("\\.\DISPLAY2"), the one a
// display's own gamma ramp is set through. Deleted with DeleteDC (os/draw.h).
DcHandle CreateDisplayDc(std::u16string_view deviceName);

// 256 red entries, then 256 green, then 256 blue: the GDI layout.
using GammaRamp = std::array<std::uint16_t, 3 * 256>;
bool SetDeviceGammaRamp(DcHandle dc, const GammaRamp& ramp);
bool GetDeviceGammaRamp(DcHandle dc, GammaRamp& ramp);

}  // namespace os
