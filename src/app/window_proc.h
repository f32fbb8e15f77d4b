#pragma once
// The main window's one dispatcher. src/win32's WNDPROC and the simulated
// machine both forward every message here.
#include <cstdint>

#include "os/types.h"

namespace app {

std::intptr_t WindowProc(os::WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

}  // namespace app
