#pragma once
// Simulated-machine state behind fake_popup.h; one member of detail::Machine.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "fake_os/fake_popup.h"

namespace fake::detail {

struct PopupWindowState {
    std::uintptr_t foreground = 0;
    ForegroundPolicy policy = ForegroundPolicy::Grant;
    std::map<std::uintptr_t, std::uint32_t> threads;  // window -> thread; ours are kOurThreadId
    std::map<std::uintptr_t, std::uintptr_t> owners;
    std::set<std::uintptr_t> hung;
    std::set<std::uintptr_t> topmost;
    std::uint32_t nextForeignThread = 9001;

    std::uint32_t lockTimeout = kDefaultForegroundLockTimeout;
    bool lockTimeoutReadFails = false;
    std::vector<std::uint32_t> lockTimeoutSets;

    std::vector<AttachCall> attachCalls;
    std::set<std::pair<std::uint32_t, std::uint32_t>> attached;
    bool attachFails = false;

    bool workAreaFails = false;
    std::optional<std::int32_t> dpiForMonitorResult;
    int dpiForMonitorCalls = 0;

    std::vector<SetWindowPosCall> setWindowPosCalls;
    std::vector<ShowWindowCall> showWindowCalls;
    int bringToTopCalls = 0;

    std::uintptr_t capture = 0;
    int setCaptureCalls = 0;
    int releaseCaptureCalls = 0;
};

// SetForegroundWindow's answer under the policy; moves the foreground when granted.
bool GrantForeground(os::WindowHandle window);

}  // namespace fake::detail
