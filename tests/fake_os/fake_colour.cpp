// The Magnification API, the screen's device context and gamma ramp, and the
// shell's launcher.
#include <algorithm>

#include "fake_os/fake_machine.h"
#include "os/magnification.h"
#include "os/screen_dc.h"
#include "os/shell_execute.h"
#include "os/win_constants.h"

namespace fake::detail {

namespace {

os::GammaRamp Identity() {
    os::GammaRamp ramp{};
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::uint16_t>(257 * (i % 256));
    return ramp;
}

}  // namespace

ColourState& Colour() {
    ColourState& c = M().colour;
    if (!c.installed) {
        c.installed = true;
        c.firstRamp = Identity();
        for (std::uint32_t id : {32512u, 32513u, 32514u, 32515u, 32516u, 32640u, 32641u, 32642u, 32643u, 32644u,
                                 32645u, 32646u, 32648u, 32649u, 32650u, 32651u})
            c.standardCursors[id] = DefaultCursorImage(id);
    }
    return c;
}

std::u16string PrimaryDisplayName() {
    const auto& devices = M().diagnostics.devices;
    for (const os::DisplayDevice& d : devices)
        if ((d.stateFlags & os::DISPLAY_DEVICE_PRIMARY_DEVICE) != 0) return d.deviceName;
    return devices.empty() ? std::u16string() : devices.front().deviceName;
}

ColourState::DisplayGamma& GammaOf(std::u16string_view display) {
    ColourState& c = Colour();
    const std::u16string key = Fold(display.empty() ? std::u16string_view(PrimaryDisplayName()) : display);
    const auto [it, added] = c.displays.try_emplace(key);
    if (added) it->second.ramp = it->second.held = c.firstRamp;
    return it->second;
}

}  // namespace fake::detail

namespace {

using fake::detail::Colour;

// The screen's DC or a display's: the DCs a gamma ramp is set through. The display it reaches.
const fake::detail::DcState* GammaDc(os::DcHandle dc, const char* operation) {
    const fake::detail::DcState* found = fake::detail::FindDc(dc, operation);
    if (found == nullptr) return nullptr;
    if (!found->screen && !found->display) {
        fake::detail::RecordBadUse(fake::HandleKind::Dc, dc.value, operation, "not a screen or display device context");
        return nullptr;
    }
    return found;
}

bool IsAttachedDisplay(std::u16string_view name) {
    for (const os::DisplayDevice& d : fake::detail::M().diagnostics.devices)
        if ((d.stateFlags & os::DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) != 0 && fake::detail::SameText(d.deviceName, name))
            return true;
    return false;
}

}  // namespace

namespace os {

MagCall CallMagInitialize(ProcHandle proc) {
    if (!fake::CheckProc(proc, u"Magnification.dll", "MagInitialize", "CallMagInitialize")) return {false, 0};
    auto& c = Colour();
    ++c.magInitCalls;
    if (c.magInitError != 0) return {false, c.magInitError};
    ++c.magInitSuccesses;
    return {true, 0};
}

bool CallMagUninitialize(ProcHandle proc) {
    if (!fake::CheckProc(proc, u"Magnification.dll", "MagUninitialize", "CallMagUninitialize")) return false;
    ++Colour().magUninitCalls;
    return true;
}

MagCall CallMagSetFullscreenColorEffect(ProcHandle proc, const ColorMatrix& matrix) {
    if (!fake::CheckProc(proc, u"Magnification.dll", "MagSetFullscreenColorEffect", "CallMagSetFullscreenColorEffect"))
        return {false, ERROR_INVALID_PARAMETER};
    auto& c = Colour();
    fake::ColorEffectCall call;
    call.matrix = matrix;
    if (!c.effectRefusals.empty()) {
        call.error = c.effectRefusals.front();
        c.effectRefusals.pop_front();
    } else if (c.magInitSuccesses <= c.magUninitCalls) {
        call.error = ERROR_INVALID_PARAMETER;  // the API is not initialised
    } else {
        call.accepted = true;
    }
    c.effects.push_back(call);
    if (call.accepted) fake::detail::Journal("MagSetFullscreenColorEffect");
    return {call.accepted, call.error};
}

DcHandle GetScreenDc() {
    auto& c = Colour();
    if (c.failScreenDc) return {};
    return fake::detail::NewScreenDc();
}

bool ReleaseScreenDc(DcHandle dc) {
    const fake::detail::DcState* found = fake::detail::FindDc(dc, "ReleaseDC");
    if (found == nullptr) return false;
    if (!found->screen) {
        fake::detail::RecordBadUse(fake::HandleKind::Dc, dc.value, "ReleaseDC", "not the screen's device context");
        return false;
    }
    fake::detail::Release(fake::HandleKind::Dc, dc.value, "ReleaseDC");
    fake::detail::M().draw.dcs.erase(dc.value);
    return true;
}

DcHandle CreateDisplayDc(std::u16string_view deviceName) {
    auto& c = Colour();
    // Windows makes no DC for a display that is not part of the desktop.
    if (c.failScreenDc || !IsAttachedDisplay(deviceName) || fake::detail::GammaOf(deviceName).failDc) return {};
    return fake::detail::NewDisplayDc(deviceName);
}

bool SetDeviceGammaRamp(DcHandle dc, const GammaRamp& ramp) {
    const fake::detail::DcState* found = GammaDc(dc, "SetDeviceGammaRamp");
    if (found == nullptr) return false;
    auto& c = Colour();
    auto& display = fake::detail::GammaOf(found->deviceName);
    const bool accepted = !c.refuseRamps && !display.refuse;
    c.rampSets.push_back({ramp, accepted, found->deviceName});
    if (!accepted) return false;
    fake::detail::Journal("SetDeviceGammaRamp " + fake::ToUtf8(found->deviceName));
    display.ramp = ramp;
    display.held = ramp;
    for (const auto* distortion : {&c.distortion, &display.distortion}) {
        for (const auto& [entry, delta] : *distortion) {
            if (entry >= ramp.size()) continue;
            display.held[entry] =
                static_cast<std::uint16_t>(std::clamp<std::int32_t>(display.held[entry] + delta, 0, 65535));
        }
    }
    return true;
}

bool GetDeviceGammaRamp(DcHandle dc, GammaRamp& ramp) {
    const fake::detail::DcState* found = GammaDc(dc, "GetDeviceGammaRamp");
    if (found == nullptr) return false;
    auto& c = Colour();
    ++c.rampReads;
    if (c.failReadBack) return false;
    ramp = fake::detail::GammaOf(found->deviceName).held;
    return true;
}

std::intptr_t ShellExecute(WindowHandle owner, std::u16string_view verb, std::u16string_view file,
                           std::u16string_view parameters, int showCommand) {
    auto& c = Colour();
    c.shellCalls.push_back(
        {owner, std::u16string(verb), std::u16string(file), std::u16string(parameters), showCommand});
    std::intptr_t result = 42;
    if (!c.shellResults.empty()) {
        result = c.shellResults.front();
        c.shellResults.pop_front();
    }
    if (result > 32 && c.shellHook) {
        const auto hook = c.shellHook;
        hook(c.shellCalls.back());
    }
    return result;
}

}  // namespace os

namespace fake {

void FailMagInitialize(std::int32_t lastError) { Colour().magInitError = lastError; }
void RefuseColorEffects(std::int32_t lastError, int count) {
    for (int i = 0; i < count; ++i) Colour().effectRefusals.push_back(lastError);
}
const std::vector<ColorEffectCall>& ColorEffectCalls() { return Colour().effects; }

os::ColorMatrix ScreenColorEffect() {
    const auto& effects = Colour().effects;
    for (auto it = effects.rbegin(); it != effects.rend(); ++it)
        if (it->accepted) return it->matrix;
    os::ColorMatrix identity{};
    for (std::size_t i = 0; i < 25; i += 6) identity[i] = 1.0f;
    return identity;
}

int MagInitializeCalls() { return Colour().magInitCalls; }
int MagUninitializeCalls() { return Colour().magUninitCalls; }
bool MagApiInitialized() { return Colour().magInitSuccesses > Colour().magUninitCalls; }

void FailScreenDc(bool fail) { Colour().failScreenDc = fail; }
void RefuseGammaRamps(bool refuse) { Colour().refuseRamps = refuse; }
void FailGammaReadBack(bool fail) { Colour().failReadBack = fail; }
void DistortGammaReadBack(std::size_t entry, std::int32_t delta) { Colour().distortion[entry] += delta; }
const std::vector<GammaRampCall>& GammaRampSets() { return Colour().rampSets; }
void ForgetGammaRampSets() { Colour().rampSets.clear(); }
int GammaRampReads() { return Colour().rampReads; }
const os::GammaRamp& ScreenGammaRamp() { return detail::GammaOf(u"").ramp; }
void SetScreenGammaRamp(const os::GammaRamp& ramp) {
    Colour().firstRamp = ramp;
    for (auto& [name, display] : Colour().displays) display.ramp = display.held = ramp;
}

void RefuseGammaRampsOn(std::u16string_view display, bool refuse) { detail::GammaOf(display).refuse = refuse; }
void DistortGammaReadBackOn(std::u16string_view display, std::size_t entry, std::int32_t delta) {
    detail::GammaOf(display).distortion[entry] += delta;
}
void FailDisplayDc(std::u16string_view display, bool fail) { detail::GammaOf(display).failDc = fail; }
const os::GammaRamp& DisplayGammaRamp(std::u16string_view display) { return detail::GammaOf(display).ramp; }
void SetDisplayGammaRamp(std::u16string_view display, const os::GammaRamp& ramp) {
    auto& d = detail::GammaOf(display);
    d.ramp = d.held = ramp;
}

const std::vector<ShellExecuteCall>& ShellExecuteCalls() { return Colour().shellCalls; }
void QueueShellExecuteResult(std::intptr_t result) { Colour().shellResults.push_back(result); }
void SetShellExecuteHook(std::function<void(const ShellExecuteCall&)> hook) { Colour().shellHook = std::move(hook); }

}  // namespace fake
