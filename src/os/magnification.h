#pragma once
// The Magnification API's entry points, reached through addresses the core
// looked up in the library it loaded at run time.
#include <array>
#include <cstdint>

#include "os/types.h"

namespace os {

// MAGCOLOREFFECT: five rows of five floats, row-major.
using ColorMatrix = std::array<float, 25>;

struct MagCall {
    bool ok = false;             // the BOOL result was non-zero
    std::int32_t lastError = 0;  // GetLastError right after the call
};

MagCall CallMagInitialize(ProcHandle proc);
bool CallMagUninitialize(ProcHandle proc);
MagCall CallMagSetFullscreenColorEffect(ProcHandle proc, const ColorMatrix& matrix);

}  // namespace os
