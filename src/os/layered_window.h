#pragma once
// Layered windows: a window with WS_EX_LAYERED is drawn only once its layering
// is set, and with WS_EX_TRANSPARENT as well every click passes through it.
#include <cstdint>

#include "os/gdi.h"
#include "os/types.h"

namespace os {

// SetLayeredWindowAttributes; flags LWA_ALPHA and/or LWA_COLORKEY.
bool SetLayeredWindowAttributes(WindowHandle window, ColorRef colorKey, std::uint8_t alpha, std::uint32_t flags);

}  // namespace os
