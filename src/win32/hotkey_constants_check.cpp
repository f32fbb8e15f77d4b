// Compile-time proof that the hotkey, hand-over and indicator numbers the core
// speaks are the SDK's (the pattern of constants_check.cpp: copied first, then
// compared once the SDK is in).
#include "os/win_constants.h"

#define DUSKVEIL_HOTKEY_CONSTANTS(X)                                                                            \
    X(WM_COPYDATA) X(WM_HOTKEY) X(MOD_ALT) X(MOD_CONTROL) X(MOD_SHIFT) X(MOD_WIN) X(MOD_NOREPEAT)                \
    X(ERROR_HOTKEY_ALREADY_REGISTERED) X(VK_PAUSE) X(VK_END) X(VK_HOME) X(VK_LEFT) X(VK_RIGHT) X(VK_INSERT)      \
    X(VK_DELETE) X(VK_NUMPAD0) X(VK_F1) X(WS_EX_TRANSPARENT) X(WS_EX_LAYERED) X(WS_EX_NOACTIVATE) X(LWA_ALPHA) \
    X(MA_NOACTIVATE) X(SMTO_ABORTIFHUNG)

#define DUSKVEIL_COPY_HOTKEY_VALUE(name) inline constexpr auto hotkey_port_##name = os::name;
DUSKVEIL_HOTKEY_CONSTANTS(DUSKVEIL_COPY_HOTKEY_VALUE)

#include "win32/windows_api.h"

#define DUSKVEIL_CHECK_HOTKEY_VALUE(name) \
    static_assert(hotkey_port_##name == name, #name " differs from the SDK");
DUSKVEIL_HOTKEY_CONSTANTS(DUSKVEIL_CHECK_HOTKEY_VALUE)
