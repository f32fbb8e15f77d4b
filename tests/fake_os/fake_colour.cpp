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
        c.screenRamp = Identity();
        c.heldRamp = c.screenRamp;
        for (std::uint32_t id : {32512u, 32513u, 32514u, 32515u, 32516u, 32640u, 32641u, 32642u, 32643u, 32644u,
                                 32645u, 32646u, 32648u, 32649u, 32650u, 32651u})
            c.standardCursors[id] = DefaultCursorImage(id);
    }
    return c;
}

}  // namespace fake::detail

namespace {

using fake::detail::Colour;

bool IsScreenDc(os::DcHandle dc, const char* operation) {
    const fake::detail::DcState* found = fake::detail::FindDc(dc, operation);
    if (found == nullptr) return false;
    if (!found->screen) {
        fake::detail::RecordBadUse(fake::HandleKind::Dc, dc.value, operation, "not the screen's device context");
        return false;
    }
    return true;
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
    if (!IsScreenDc(dc, "ReleaseDC")) return false;
    fake::detail::Release(fake::HandleKind::Dc, dc.value, "ReleaseDC");
    fake::detail::M().draw.dcs.erase(dc.value);
    return true;
}

bool SetDeviceGammaRamp(DcHandle dc, const GammaRamp& ramp) {
    if (!IsScreenDc(dc, "SetDeviceGammaRamp")) return false;
    auto& c = Colour();
    const bool accepted = !c.refuseRamps;
    c.rampSets.push_back({ramp, accepted});
    if (!accepted) return false;
    fake::detail::Journal("SetDeviceGammaRamp");
    c.screenRamp = ramp;
    c.heldRamp = ramp;
    for (const auto& [entry, delta] : c.distortion) {
        if (entry >= ramp.size()) continue;
        c.heldRamp[entry] = static_cast<std::uint16_t>(std::clamp<std::int32_t>(ramp[entry] + delta, 0, 65535));
    }
    return true;
}

bool GetDeviceGammaRamp(DcHandle dc, GammaRamp& ramp) {
    if (!IsScreenDc(dc, "GetDeviceGammaRamp")) return false;
    auto& c = Colour();
    ++c.rampReads;
    if (c.failReadBack) return false;
    ramp = c.heldRamp;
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
int GammaRampReads() { return Colour().rampReads; }
const os::GammaRamp& ScreenGammaRamp() { return Colour().screenRamp; }
void SetScreenGammaRamp(const os::GammaRamp& ramp) {
    Colour().screenRamp = ramp;
    Colour().heldRamp = ramp;
}

const std::vector<ShellExecuteCall>& ShellExecuteCalls() { return Colour().shellCalls; }
void QueueShellExecuteResult(std::intptr_t result) { Colour().shellResults.push_back(result); }
void SetShellExecuteHook(std::function<void(const ShellExecuteCall&)> hook) { Colour().shellHook = std::move(hook); }

}  // namespace fake
