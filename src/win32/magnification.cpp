// The Magnification API through the addresses the core looked up.
#include "win32/windows_api.h"

#include "os/magnification.h"

namespace {

// The API's public MAGCOLOREFFECT; the header is not in every SDK.
struct MagColorEffect {
    float transform[5][5];
};
static_assert(sizeof(MagColorEffect) == sizeof(os::ColorMatrix));

using MagInitializeFn = BOOL(WINAPI*)();
using MagUninitializeFn = BOOL(WINAPI*)();
using MagSetFullscreenColorEffectFn = BOOL(WINAPI*)(MagColorEffect*);

template <class Fn>
Fn As(os::ProcHandle proc) {
    return reinterpret_cast<Fn>(proc.value);
}

}  // namespace

namespace os {

MagCall CallMagInitialize(ProcHandle proc) {
    MagCall call;
    call.ok = As<MagInitializeFn>(proc)() != FALSE;
    call.lastError = static_cast<std::int32_t>(::GetLastError());
    return call;
}

bool CallMagUninitialize(ProcHandle proc) {
    return As<MagUninitializeFn>(proc)() != FALSE;
}

MagCall CallMagSetFullscreenColorEffect(ProcHandle proc, const ColorMatrix& matrix) {
    MagColorEffect effect;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column)
            effect.transform[row][column] = matrix[static_cast<std::size_t>(row * 5 + column)];
    MagCall call;
    call.ok = As<MagSetFullscreenColorEffectFn>(proc)(&effect) != FALSE;
    call.lastError = static_cast<std::int32_t>(::GetLastError());
    return call;
}

}  // namespace os
