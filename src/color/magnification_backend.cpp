#include "color/magnification_backend.h"

#include <algorithm>
#include <string>

#include "color/cursor_tint.h"
#include "color/legacy_ramp.h"
#include "color/screen_setting.h"
#include "color/warmth_model.h"
#include "core/app_state.h"
#include "core/event_log.h"
#include "core/format.h"
#include "core/messages.h"
#include "core/product.h"
#include "core/requests.h"
#include "os/system.h"
#include "os/win_constants.h"
#include "os/window.h"
#include "persist/settings_file.h"

namespace color {

namespace {

bool EffectAvailable() {
    const core::AppState& s = core::State();
    return s.magInitialized && static_cast<bool>(s.magSetFullscreenColorEffect);
}

void SetIdentityEffect() {
    const core::AppState& s = core::State();
    if (s.magSetFullscreenColorEffect) os::CallMagSetFullscreenColorEffect(s.magSetFullscreenColorEffect, IdentityMatrix());
}

// Unloads before any box is shown: a box runs a modal loop in which the
// display-settle timer may call InitMagnification again, and that call must
// find nothing left to free.
void UnloadLibrary() {
    core::AppState& s = core::State();
    if (s.magModule) os::FreeLibrary(s.magModule);
    s.magModule = {};
    s.magInitialize = {};
    s.magUninitialize = {};
    s.magSetFullscreenColorEffect = {};
}

void ShowInitFailure(const std::u16string& text, std::uint32_t icon) {
    os::MessageBox({}, text, core::kProductName, icon);
}

void FallBackToLegacyRamps(std::int32_t count) {
    core::AppState& s = core::State();
    core::LogEvent(u"Auto-fallback to Legacy Mode after %d consecutive error 87s", count);
    const bool wasAutoSet = s.legacyModeAutoSet;
    s.useLegacyGamma = true;
    s.legacyModeAutoSet = true;
    s.colorEffectFailures = 0;
    persist::SaveSettings();
    // A matrix accepted earlier in the run is still on the screen; under the
    // ramp it would apply the filter a second time.
    SetIdentityEffect();
    ApplyLegacyRamp();
    core::RequestRepaint();
    if (!wasAutoSet && s.mainWindow) os::PostMessage(s.mainWindow, core::WM_APP_LEGACY_FALLBACK_NOTICE, 0, 0);
}

void HandleEffectRefused(std::int32_t error) {
    core::AppState& s = core::State();
    if (s.cursorsTinted) RestoreCursors();
    if (error == os::ERROR_INVALID_PARAMETER && !s.autoFallbackBlocked) {
        s.colorEffectFailures += 1;
        if (s.colorEffectFailures < kRefusalsBeforeFallback) {
            core::LogEvent(u"MagSetFullscreenColorEffect error 87 (%d/%d before fallback)", s.colorEffectFailures,
                           kRefusalsBeforeFallback);
            return;
        }
        FallBackToLegacyRamps(s.colorEffectFailures);
        return;
    }
    s.colorEffectFailures = 0;
    if (!s.colorEffectErrorReported) {
        s.colorEffectErrorReported = true;
        if (s.mainWindow)
            os::PostMessage(s.mainWindow, core::WM_APP_COLOR_EFFECT_ERROR,
                            static_cast<std::uintptr_t>(static_cast<std::uint32_t>(error)), 0);
    }
}

}  // namespace

os::ColorMatrix IdentityMatrix() {
    os::ColorMatrix m{};
    for (int i = 0; i < 5; ++i) m[static_cast<std::size_t>(i * 6)] = 1.0f;
    return m;
}

os::ColorMatrix FilterMatrix(double warmth, double brightness) {
    const Rgb3 factors = ChannelFactors({warmth, brightness});
    const auto factor = [](double f) { return static_cast<float>(std::clamp(f, 0.0, 1.0)); };
    os::ColorMatrix m = IdentityMatrix();
    m[0] = factor(factors.r);
    m[6] = factor(factors.g);
    m[12] = factor(factors.b);
    return m;
}

void InitMagnification() {
    core::AppState& s = core::State();
    if (s.useLegacyGamma) return;
    if (EffectAvailable()) return;
    ShutdownMagnification();

    const os::LibraryLoad load = os::LoadLibraryEx(kMagnificationLibrary, os::LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!load.module) {
        ShowInitFailure(core::Format(u"Failed to load Magnification.dll\nError code: %d", load.lastError),
                        os::MB_ICONERROR);
        return;
    }
    s.magModule = load.module;
    s.magInitialize = os::GetProcAddress(s.magModule, "MagInitialize");
    s.magUninitialize = os::GetProcAddress(s.magModule, "MagUninitialize");
    s.magSetFullscreenColorEffect = os::GetProcAddress(s.magModule, "MagSetFullscreenColorEffect");
    if (!s.magInitialize || !s.magUninitialize || !s.magSetFullscreenColorEffect) {
        UnloadLibrary();
        ShowInitFailure(u"Failed to get Magnification API functions.\n\nThis requires Windows 8 or later.",
                        os::MB_ICONERROR);
        return;
    }
    const os::MagCall init = os::CallMagInitialize(s.magInitialize);
    if (init.ok) {
        s.magInitialized = true;
        return;
    }
    UnloadLibrary();
    ShowInitFailure(core::Format(u"MagInitialize failed.\nError code: %d", init.lastError), os::MB_ICONWARNING);
}

void RemoveColorEffect() {
    if (EffectAvailable()) SetIdentityEffect();
}

void ShutdownMagnification() {
    core::AppState& s = core::State();
    if (s.magInitialized) {
        SetIdentityEffect();
        if (s.magUninitialize) os::CallMagUninitialize(s.magUninitialize);
        s.magInitialized = false;
    }
    UnloadLibrary();
}

void ApplyFilter() {
    core::AppState& s = core::State();
    if (!s.filter.enabled) {
        RemoveFilter();
        return;
    }
    // A pause took the filter off when it began and puts it back when it ends;
    // meanwhile the screen, the ramps and the cursors stay as with the veil off.
    if (core::PauseActive(s.pause)) return;
    if (s.useLegacyGamma) {
        ApplyLegacyRamp();
        return;
    }
    if (!EffectAvailable()) return;
    const ScreenSetting shown = ScreenSettingOf(s.filter);
    const os::MagCall call = os::CallMagSetFullscreenColorEffect(s.magSetFullscreenColorEffect,
                                                                 FilterMatrix(shown.warmth, shown.brightness));
    if (call.ok) {
        s.colorEffectFailures = 0;
        TintCursors();
        return;
    }
    HandleEffectRefused(call.lastError);
}

void RemoveFilter() {
    core::AppState& s = core::State();
    if (s.cursorsTinted) RestoreCursors();
    if (s.useLegacyGamma) {
        RestoreIdentityRamp();
        return;
    }
    RemoveColorEffect();
}

void ToggleLegacyMode() {
    core::AppState& s = core::State();
    if (s.filter.enabled) RemoveFilter();
    s.useLegacyGamma = !s.useLegacyGamma;
    if (!s.useLegacyGamma) {
        s.legacyModeAutoSet = false;
        s.autoFallbackBlocked = true;
        s.colorEffectFailures = 0;
        if (!s.magInitialized) InitMagnification();
    }
    if (s.filter.enabled) ApplyFilter();
    persist::SaveSettings();
}

}  // namespace color
