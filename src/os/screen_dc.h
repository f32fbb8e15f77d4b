#pragma once
// The device context of the whole screen and the hardware gamma ramp behind it.
#include <array>
#include <cstdint>

#include "os/types.h"

namespace os {

// GetDC(null) and ReleaseDC(null, dc).
DcHandle GetScreenDc();
bool ReleaseScreenDc(DcHandle dc);

// 256 red entries, then 256 green, then 256 blue: the GDI layout.
using GammaRamp = std::array<std::uint16_t, 3 * 256>;
bool SetDeviceGammaRamp(DcHandle dc, const GammaRamp& ramp);
bool GetDeviceGammaRamp(DcHandle dc, GammaRamp& ramp);

}  // namespace os
