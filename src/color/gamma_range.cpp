#include "color/gamma_range.h"

#include <cstdint>

#include "app/app_state.h"
#include "app/product.h"
#include "diag/event_log.h"
#include "os/registry.h"
#include "os/system.h"
#include "os/win_constants.h"
#include "os/window.h"
#include "persist/registry_access.h"

namespace color {

namespace {
constexpr std::uint32_t kExpandedRange = 256;
}

bool IsGammaRangeExpanded() {
    const persist::ScopedRegKey key =
        persist::OpenKey(os::RegRoot::LocalMachine, kIcmKey, os::KEY_QUERY_VALUE | os::KEY_WOW64_64KEY);
    if (!key) return false;
    const auto value = persist::QueryDword(key.get(), kGammaRangeValue);
    return value && *value >= kExpandedRange;
}

int RunGammaRangeFix() {
    bool written = false;
    const os::RegOpenResult created = os::RegCreateKeyEx(os::RegRoot::LocalMachine, kIcmKey, os::REG_OPTION_NON_VOLATILE,
                                                         os::KEY_SET_VALUE | os::KEY_WOW64_64KEY);
    if (created.status == os::ERROR_SUCCESS && created.key) {
        const persist::ScopedRegKey key(created.key);
        constexpr std::uint8_t kValue[4] = {kExpandedRange & 0xFF, (kExpandedRange >> 8) & 0xFF, 0, 0};
        written = os::RegSetValueEx(key.get(), kGammaRangeValue, os::REG_DWORD, kValue) == os::ERROR_SUCCESS;
    }
    if (written) {
        os::MessageBox({},
                       u"Done. The limit has been removed.\n\nNow restart your computer (click Restart, not Shut "
                       u"down).\nEverything should work after the restart.",
                       app::kProductName, os::MB_ICONINFORMATION);
        return 0;
    }
    std::u16string text =
        u"Windows did not allow the change. Duskveil will keep\nworking with mild settings only.\n\nNeed help? Email ";
    text += app::kSupportEmail;
    text += u'.';
    os::MessageBox({}, text, app::kProductName, os::MB_ICONERROR);
    return 1;
}

bool GammaFixExhausted() {
    const app::AppState& s = app::State();
    if (!s.gammaRangeExpanded || s.gammaFixEpoch == 0) return false;
    // When the machine started, in seconds since 1970: a boot after the
    // confirmation is what the fix was waiting for.
    const std::uint64_t bootSeconds = os::GetUtcSecondsSince1970() - os::GetTickCount64() / 1000;
    return bootSeconds > s.gammaFixEpoch;
}

bool GammaFixBannerActive() {
    app::AppState& s = app::State();
    if (!s.useLegacyGamma || !s.rampRejected) return false;
    if (!GammaFixExhausted()) return true;
    if (!s.gammaFixDemoted) {
        s.gammaFixDemoted = true;
        diag::LogEvent(
            u"Gamma fix exhausted: ramps still rejected after restart (driver level limit?) - banner demoted");
    }
    return false;
}

}  // namespace color
