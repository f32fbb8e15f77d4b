#include "color/legacy_ramp.h"

#include <cstdlib>

#include "color/cursor_tint.h"
#include "color/screen_setting.h"
#include "core/app_state.h"
#include "core/event_log.h"
#include "core/requests.h"
#include "os/gdi_scope.h"

namespace color {

namespace {

constexpr std::size_t kEntries = 256;

enum class Outcome { Accepted, RefusedOnSet, MismatchStreak };

Outcome LoadRamp(const os::GammaRamp& ramp) {
    core::AppState& s = core::State();
    const os::ScopedScreenDc screen;
    if (!screen) {
        s.rampMismatchStreak = 0;
        return Outcome::Accepted;
    }
    if (!os::SetDeviceGammaRamp(screen.get(), ramp)) return Outcome::RefusedOnSet;
    os::GammaRamp readBack{};
    if (!os::GetDeviceGammaRamp(screen.get(), readBack)) {
        s.rampMismatchStreak = 0;
        return Outcome::Accepted;
    }
    if (RampReadBackMatches(ramp, readBack)) {
        s.rampMismatchStreak = 0;
        return Outcome::Accepted;
    }
    // Some devices take a ramp and keep another; a few in a row count as refusal.
    s.rampMismatchStreak += 1;
    return s.rampMismatchStreak < kMismatchesForRejection ? Outcome::Accepted : Outcome::MismatchStreak;
}

void RepaintIfWindow() {
    if (core::State().mainWindow) core::RequestRepaint();
}

}  // namespace

os::GammaRamp BuildGammaRamp(const Rgb3& factors) {
    os::GammaRamp ramp{};
    const double channel[3] = {factors.r, factors.g, factors.b};
    for (std::size_t c = 0; c < 3; ++c) {
        for (std::size_t i = 0; i < kEntries; ++i) {
            double v = (static_cast<double>(i) / 255.0) * channel[c] * 65535.0;
            v = v < 0.0 ? 0.0 : (v > 65535.0 ? 65535.0 : v);
            ramp[c * kEntries + i] = static_cast<std::uint16_t>(v);
        }
    }
    return ramp;
}

os::GammaRamp IdentityGammaRamp() {
    os::GammaRamp ramp{};
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t i = 0; i < kEntries; ++i) ramp[c * kEntries + i] = static_cast<std::uint16_t>(257 * i);
    return ramp;
}

bool RampReadBackMatches(const os::GammaRamp& written, const os::GammaRamp& readBack) {
    for (std::size_t c = 0; c < 3; ++c) {
        for (std::size_t i = 0; i < kEntries; i += kRampSampleStep) {
            const std::size_t at = c * kEntries + i;
            if (std::abs(static_cast<int>(readBack[at]) - static_cast<int>(written[at])) > kRampTolerance) return false;
        }
    }
    return true;
}

void ApplyLegacyRamp() {
    core::AppState& s = core::State();
    if (!s.filter.enabled) {
        RestoreIdentityRamp();
        return;
    }
    const ScreenSetting shown = ScreenSettingOf(s.filter);
    const double b = shown.brightness;
    const Outcome outcome = LoadRamp(BuildGammaRamp(ChannelFactors(shown)));
    if (outcome == Outcome::Accepted) {
        s.rampsAccepted += 1;
        if (s.rampRejected) {
            s.rampRejected = false;
            core::LogEvent(u"Legacy ramp accepted again (intensity=%.3f brightness=%.3f)", shown.warmth, b);
            RepaintIfWindow();
        }
    } else {
        s.rampsRejected += 1;
        if (!s.rampRejected) {
            s.rampRejected = true;
            core::LogEvent(u"Legacy ramp REJECTED (intensity=%.3f brightness=%.3f)%s - Windows range limit%s",
                           shown.warmth, b,
                           outcome == Outcome::MismatchStreak ? u" (read-back mismatch streak)" : u"",
                           s.gammaRangeExpanded ? u" (registry expanded - restart pending?)" : u"");
            RepaintIfWindow();
        }
    }
    TintCursors();
}

void RestoreIdentityRamp() {
    if (core::State().cursorsTinted) RestoreCursors();
    const os::GammaRamp identity = IdentityGammaRamp();
    const os::ScopedScreenDc screen;
    if (screen) os::SetDeviceGammaRamp(screen.get(), identity);
}

}  // namespace color
