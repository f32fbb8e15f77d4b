#include "color/legacy_ramp.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "color/cursor_tint.h"
#include "color/screen_setting.h"
#include "core/app_state.h"
#include "core/event_log.h"
#include "core/requests.h"
#include "os/gdi_scope.h"
#include "os/sysinfo.h"
#include "os/win_constants.h"

namespace color {

namespace {

constexpr std::size_t kEntries = 256;
// More displays than any desk has; a driver that never ends its list is not followed further.
constexpr std::uint32_t kMostDisplays = 64;

enum class Outcome { Accepted, RefusedOnSet, MismatchStreak };

// How one display took the ramp.
enum class DisplayResult { NoContext, Refused, Unread, Matched, Mismatched };

// Every display device attached to the desktop, in the system's order. A
// system that lists none still has a screen: its DC (the empty name) stands in.
std::vector<std::u16string> AttachedDisplays() {
    std::vector<std::u16string> names;
    os::DisplayDevice device;
    for (std::uint32_t index = 0; index < kMostDisplays && os::EnumDisplayDevices(index, device); ++index) {
        if ((device.stateFlags & os::DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) != 0 && !device.deviceName.empty())
            names.push_back(device.deviceName);
    }
    if (names.empty()) names.emplace_back();
    return names;
}

// Listing the displays asks the driver about every output of every adapter, too
// much for each step of a drag; the set changes only with a display change or a
// resume, which forget the list, and it is listed again when next needed.
const std::vector<std::u16string>& KnownDisplays() {
    std::vector<std::u16string>& known = core::State().attachedDisplays;
    if (known.empty()) known = AttachedDisplays();
    return known;
}

bool Contains(const std::vector<std::u16string>& names, const std::u16string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

void NoteChanged(const std::u16string& display) {
    std::vector<std::u16string>& changed = core::State().rampDisplaysChanged;
    if (!Contains(changed, display)) changed.push_back(display);
}

// A ramp reaches one display only through that display's own device context;
// the screen's DC reaches the primary display at most.
DisplayResult LoadRampOn(const std::u16string& display, const os::GammaRamp& ramp) {
    const os::ScopedDisplayDc dc(display);
    if (!dc) return DisplayResult::NoContext;
    if (!os::SetDeviceGammaRamp(dc.get(), ramp)) return DisplayResult::Refused;
    NoteChanged(display);
    os::GammaRamp readBack{};
    if (!os::GetDeviceGammaRamp(dc.get(), readBack)) return DisplayResult::Unread;
    return RampReadBackMatches(ramp, readBack) ? DisplayResult::Matched : DisplayResult::Mismatched;
}

struct Application {
    Outcome outcome = Outcome::Accepted;
    std::vector<std::u16string> rejected;  // displays whose ramp ended rejected; the others' ended accepted
};

// The ramp on every display. The application ends rejected when a display
// refused it, or when read-backs have mismatched on some display in three
// applications in a row; a display without a context or without a read-back
// counts as accepted, as a screen without them always has.
Application LoadRamp(const os::GammaRamp& ramp) {
    core::AppState& s = core::State();
    std::vector<std::u16string> refused, mismatched;
    Application result;
    for (const std::u16string& display : KnownDisplays()) {
        switch (LoadRampOn(display, ramp)) {
            case DisplayResult::Refused: refused.push_back(display); break;
            case DisplayResult::Mismatched: mismatched.push_back(display); break;
            case DisplayResult::NoContext:
            case DisplayResult::Unread:
            case DisplayResult::Matched: break;  // accepted
        }
    }
    if (!refused.empty()) {
        result.outcome = Outcome::RefusedOnSet;
        result.rejected = std::move(refused);
        return result;
    }
    if (mismatched.empty()) {
        s.rampMismatchStreak = 0;
        return result;
    }
    // Some devices take a ramp and keep another; a few in a row count as refusal.
    s.rampMismatchStreak += 1;
    if (s.rampMismatchStreak < kMismatchesForRejection) return result;
    result.outcome = Outcome::MismatchStreak;
    result.rejected = std::move(mismatched);
    return result;
}

std::u16string DisplayList(const std::vector<std::u16string>& names) {
    std::u16string list;
    for (const std::u16string& name : names) {
        if (!list.empty()) list += u", ";
        list += name.empty() ? std::u16string(u"screen") : name;
    }
    return list;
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
    const Application applied = LoadRamp(BuildGammaRamp(ChannelFactors(shown)));
    const auto rejected = static_cast<std::int32_t>(applied.rejected.size());
    s.rampsAccepted += static_cast<std::int32_t>(KnownDisplays().size()) - rejected;
    s.rampsRejected += rejected;
    if (applied.outcome == Outcome::Accepted) {
        if (s.rampRejected) {
            s.rampRejected = false;
            core::LogEvent(u"Legacy ramp accepted again (intensity=%.3f brightness=%.3f)", shown.warmth,
                           shown.brightness);
            RepaintIfWindow();
        }
    } else {
        if (!s.rampRejected) {
            s.rampRejected = true;
            core::LogEvent(u"Legacy ramp REJECTED (intensity=%.3f brightness=%.3f)%s - Windows range limit%s on %s",
                           shown.warmth, shown.brightness,
                           applied.outcome == Outcome::MismatchStreak ? u" (read-back mismatch streak)" : u"",
                           s.gammaRangeExpanded ? u" (registry expanded - restart pending?)" : u"",
                           DisplayList(applied.rejected));
            RepaintIfWindow();
        }
    }
    TintCursors();
}

void RestoreIdentityRamp() {
    core::AppState& s = core::State();
    if (s.cursorsTinted) RestoreCursors();
    const os::GammaRamp identity = IdentityGammaRamp();
    // Legacy mode owns every display's ramp (an earlier run may have left one
    // anywhere); otherwise only the displays this run changed are ours to reset,
    // and a calibration another program set elsewhere stays.
    const std::vector<std::u16string> targets = s.useLegacyGamma ? KnownDisplays() : s.rampDisplaysChanged;
    for (const std::u16string& display : targets) {
        const os::ScopedDisplayDc dc(display);
        if (dc && os::SetDeviceGammaRamp(dc.get(), identity)) std::erase(s.rampDisplaysChanged, display);
    }
}

void ForgetAttachedDisplays() { core::State().attachedDisplays.clear(); }

}  // namespace color
