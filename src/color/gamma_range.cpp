#include "color/gamma_range.h"

#include <cstdint>
#include <optional>
#include <string>

#include "core/app_state.h"
#include "core/event_log.h"
#include "core/messages.h"
#include "core/module_path.h"
#include "core/product.h"
#include "core/registry_access.h"
#include "core/requests.h"
#include "os/registry.h"
#include "os/shell_execute.h"
#include "os/system.h"
#include "os/win_constants.h"
#include "os/window.h"
#include "persist/settings_file.h"

namespace color {

namespace {
constexpr std::uint32_t kExpandedRange = 256;
}

bool IsGammaRangeExpanded() {
    const core::ScopedRegKey key =
        core::OpenKey(os::RegRoot::LocalMachine, kIcmKey, os::KEY_QUERY_VALUE | os::KEY_WOW64_64KEY);
    if (!key) return false;
    const auto value = core::QueryDword(key.get(), kGammaRangeValue);
    return value && *value >= kExpandedRange;
}

int RunGammaRangeFix() {
    bool written = false;
    const os::RegOpenResult created = os::RegCreateKeyEx(os::RegRoot::LocalMachine, kIcmKey, os::REG_OPTION_NON_VOLATILE,
                                                         os::KEY_SET_VALUE | os::KEY_WOW64_64KEY);
    if (created.status == os::ERROR_SUCCESS && created.key) {
        const core::ScopedRegKey key(created.key);
        constexpr std::uint8_t kValue[4] = {kExpandedRange & 0xFF, (kExpandedRange >> 8) & 0xFF, 0, 0};
        written = os::RegSetValueEx(key.get(), kGammaRangeValue, os::REG_DWORD, kValue) == os::ERROR_SUCCESS;
    }
    if (written) {
        os::MessageBox({},
                       u"Done. The limit has been removed.\n\nNow restart your computer (click Restart, not Shut "
                       u"down).\nEverything should work after the restart.",
                       core::kProductName, os::MB_ICONINFORMATION);
        return 0;
    }
    std::u16string text =
        u"Windows did not allow the change. Duskveil will keep\nworking with mild settings only.\n\nNeed help? Email ";
    text += core::kSupportEmail;
    text += u'.';
    os::MessageBox({}, text, core::kProductName, os::MB_ICONERROR);
    return 1;
}

void StartGammaRangeFix() {
    core::AppState& s = core::State();
    if (s.gammaRangeExpanded) {
        os::MessageBox(s.mainWindow,
                       u"The fix is already done. Just restart your computer\nto finish. Use Restart, not Shut down.",
                       core::kProductName, os::MB_ICONINFORMATION);
        return;
    }
    const int answer = os::MessageBox(s.mainWindow,
                                      u"Some of your settings are being blocked by Windows.\n\nDuskveil can fix this "
                                      u"with your permission. A restart\nis needed afterwards.\n\nFix it now?",
                                      core::kProductName, os::MB_YESNO | os::MB_ICONQUESTION);
    if (answer != os::IDYES) return;
    // Without the whole path nothing is launched: elevating whatever a cut path
    // names is worse than not fixing.
    std::intptr_t result = 0;
    if (const std::optional<std::u16string> exe = core::ExecutablePath())
        result = os::ShellExecute(s.mainWindow, u"runas", *exe, core::kGammaRangeOption, os::SW_SHOWNORMAL);
    if (result <= 32) {
        core::LogEvent(u"Gamma-range fix helper failed to launch (rc=%d)", static_cast<std::int32_t>(result));
        return;
    }
    s.gammaFixDeadline = os::GetTickCount64() + kGammaFixWaitMs;
    os::KillTimer(s.mainWindow, core::TIMER_GAMMA_FIX_POLL);
    os::SetTimer(s.mainWindow, core::TIMER_GAMMA_FIX_POLL, kGammaFixPollMs);
    core::LogEvent(u"Gamma-range fix helper launched (elevation requested)");
}

void HandleGammaFixPollTimer() {
    core::AppState& s = core::State();
    if (IsGammaRangeExpanded()) {
        os::KillTimer(s.mainWindow, core::TIMER_GAMMA_FIX_POLL);
        s.gammaRangeExpanded = true;
        s.gammaFixEpoch = os::GetUtcSecondsSince1970();
        persist::SaveSettings();
        core::LogEvent(u"Gamma-range expansion confirmed in registry - restart pending");
        core::RequestRepaint();
        return;
    }
    if (os::GetTickCount64() > s.gammaFixDeadline) {
        os::KillTimer(s.mainWindow, core::TIMER_GAMMA_FIX_POLL);
        core::LogEvent(u"Gamma-range fix not confirmed (helper cancelled?)");
    }
}

bool GammaFixExhausted() {
    const core::AppState& s = core::State();
    if (!s.gammaRangeExpanded || s.gammaFixEpoch == 0) return false;
    // When the machine started, in seconds since 1970: a boot after the
    // confirmation is what the fix was waiting for.
    const std::uint64_t bootSeconds = os::GetUtcSecondsSince1970() - os::GetTickCount64() / 1000;
    return bootSeconds > s.gammaFixEpoch;
}

bool GammaFixBannerActive() {
    core::AppState& s = core::State();
    if (!s.useLegacyGamma || !s.rampRejected) return false;
    if (!GammaFixExhausted()) return true;
    if (!s.gammaFixDemoted) {
        s.gammaFixDemoted = true;
        core::LogEvent(
            u"Gamma fix exhausted: ramps still rejected after restart (driver level limit?) - banner demoted");
    }
    return false;
}

}  // namespace color
