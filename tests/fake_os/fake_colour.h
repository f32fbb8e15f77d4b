#pragma once
// The simulated machine's colour hardware: the Magnification API, the screen's
// gamma ramp, the system cursors with their bitmaps, and the shell's launcher.
//
// Reset() gives: the Magnification API accepting everything; a display that
// holds every ramp it is given (identity at first); the 16 standard cursors,
// 32 x 32 with straight alpha and partly transparent edges, hot spot (3, 5),
// except 32641, which is monochrome (mask of 32 x 64); SetSystemCursor and the
// SPI_SETCURSORS reload succeeding; ShellExecute answering 42.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/cursors.h"
#include "os/magnification.h"
#include "os/screen_dc.h"
#include "os/types.h"

namespace fake {

// ---- Magnification API ----------------------------------------------------
// MagInitialize returns FALSE with this last error (0 makes it succeed again).
void FailMagInitialize(std::int32_t lastError);
// The next `count` colour effects are refused with this last error, after any
// refusals queued before.
void RefuseColorEffects(std::int32_t lastError, int count = 1);
struct ColorEffectCall {
    os::ColorMatrix matrix{};
    bool accepted = false;
    std::int32_t error = 0;
};
const std::vector<ColorEffectCall>& ColorEffectCalls();
// The matrix on the screen: the last accepted one, identity before any.
os::ColorMatrix ScreenColorEffect();
int MagInitializeCalls();
int MagUninitializeCalls();
bool MagApiInitialized();  // more successful initialisations than uninitialisations

// ---- Screen, displays and gamma ramps --------------------------------------
// Every display device of fake_diagnostics.h's list (SetDisplayDevices) that is
// attached to the desktop has a ramp of its own, reached through its own DC
// (CreateDisplayDc); the screen's DC (GetDC(null)) reaches the primary one.
// The calls without a display name act on every display.
//
// No DC at all: GetDC(null) and CreateDisplayDc fail.
void FailScreenDc(bool fail = true);
// SetDeviceGammaRamp returns FALSE and the ramp in force stays.
void RefuseGammaRamps(bool refuse = true);
// GetDeviceGammaRamp returns FALSE.
void FailGammaReadBack(bool fail = true);
// The device keeps a ramp that differs from the one written by `delta` at
// `entry` (0..767, red first), limited to 0..65535; calls add up.
void DistortGammaReadBack(std::size_t entry, std::int32_t delta);
struct GammaRampCall {
    os::GammaRamp ramp{};
    bool accepted = false;
    std::u16string display;  // the device the DC reached
};
const std::vector<GammaRampCall>& GammaRampSets();
void ForgetGammaRampSets();  // for long runs such as benchmarks
int GammaRampReads();
// The primary display's ramp.
const os::GammaRamp& ScreenGammaRamp();
// Every display's ramp, now and for displays attached later (another program's calibration, say).
void SetScreenGammaRamp(const os::GammaRamp& ramp);
// One display's refusals, read-back, DC and ramp.
void RefuseGammaRampsOn(std::u16string_view display, bool refuse = true);
void DistortGammaReadBackOn(std::u16string_view display, std::size_t entry, std::int32_t delta);
void FailDisplayDc(std::u16string_view display, bool fail = true);
const os::GammaRamp& DisplayGammaRamp(std::u16string_view display);
void SetDisplayGammaRamp(std::u16string_view display, const os::GammaRamp& ramp);

// ---- Cursors --------------------------------------------------------------
// Pixels as 0xAARRGGBB (blue first in memory), straight alpha; the mask has rows
// padded to 16-bit words, `height` rows for colour cursors and 2 x `height`
// (AND, then XOR) for monochrome ones.
struct CursorImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t hotspotX = 0;
    std::uint32_t hotspotY = 0;
    bool hasColor = true;
    bool hasMask = true;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> mask;
    std::uint32_t Pixel(std::int32_t x, std::int32_t y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    bool MaskBit(std::int32_t x, std::int32_t y) const;
};
// The picture the machine gives a standard cursor after Reset().
CursorImage DefaultCursorImage(std::uint32_t id);
// Replaces the user's cursor of this id.
void SetStandardCursor(std::uint32_t id, CursorImage image);
// LoadImage (LR_SHARED) fails for the id; with `alsoLoadCursor` LoadCursor too.
void FailSharedCursorLoad(std::uint32_t id, bool alsoLoadCursor = false);
void FailCursorCopies(bool fromResource, bool copyIcon);
// GetIconInfo fails for cursors made from this id's base copy.
void FailIconInfoOf(std::uint32_t id);
void FailIconInfo(bool fail = true);
void FailDibSections(bool fail = true);
void FailDrawIconEx(bool fail = true);
void FailMonochromeBitmaps(bool fail = true);
// The next `count` CreateIconIndirect calls fail (-1: all until cleared with 0).
void FailCreateIconIndirect(int count);
void FailSetSystemCursor(bool fail = true);
// The program's own SPI_SETCURSORS is announced with WM_SETTINGCHANGE, sent to
// our windows from inside the call, as a system broadcasting every change would.
void AnnounceCursorReloads(bool announce = true);
// The user changes the pointer in Windows' settings: the cursors SetStandardCursor
// gave become the ones in force (when Windows reloads them; every replacement of
// the program's is gone then), and WM_SETTINGCHANGE with `setting` in wParam
// reaches our windows.
void ChangeUserCursors(std::uintptr_t setting, bool windowsReloads = true);

struct SetSystemCursorCall {
    os::CursorHandle cursor;
    std::uint32_t id = 0;
    bool result = false;
};
const std::vector<SetSystemCursorCall>& SetSystemCursorCalls();
int ReloadSystemCursorsCalls();
// The cursor in force for the id when the program replaced it; nothing while
// the user's own is in force.
std::optional<CursorImage> ReplacedSystemCursor(std::uint32_t id);
// The picture of a live cursor handle the program holds.
std::optional<CursorImage> CursorImageOf(os::CursorHandle cursor);
int CreateIconIndirectCalls();
int DrawIconExCalls();

// ---- Shell ----------------------------------------------------------------
struct ShellExecuteCall {
    os::WindowHandle owner;
    std::u16string verb;
    std::u16string file;
    std::u16string parameters;
    int showCommand = 0;
};
const std::vector<ShellExecuteCall>& ShellExecuteCalls();
// The next ShellExecute answers this (5: the user declined the elevation).
void QueueShellExecuteResult(std::intptr_t result);
// Runs inside ShellExecute, as the launched helper would (writes the registry, say).
void SetShellExecuteHook(std::function<void(const ShellExecuteCall&)> hook);

}  // namespace fake
