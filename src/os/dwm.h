#pragma once
// The Desktop Window Manager's entry points, reached through addresses the core
// looked up in dwmapi.dll, which it loads at run time from the system folder.
#include <cstdint>

#include "os/types.h"

namespace os {

// dwmapi!DwmSetWindowAttribute with a DWORD-sized value; its HRESULT.
std::int32_t CallDwmSetWindowAttribute(ProcHandle proc, WindowHandle window, std::uint32_t attribute,
                                       std::uint32_t value);
// dwmapi!DwmIsCompositionEnabled; its HRESULT, `enabled` set only on success.
std::int32_t CallDwmIsCompositionEnabled(ProcHandle proc, bool& enabled);
// dwmapi!DwmGetWindowAttribute with a DWORD-sized value; its HRESULT, `value` set only on success.
std::int32_t CallDwmGetWindowAttribute(ProcHandle proc, WindowHandle window, std::uint32_t attribute,
                                       std::uint32_t& value);

}  // namespace os
