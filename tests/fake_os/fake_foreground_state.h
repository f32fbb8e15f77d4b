#pragma once
// Simulated-machine state behind fake_foreground.h; one member of detail::Machine.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "fake_os/fake_foreground.h"
#include "os/foreground_watch.h"

namespace fake::detail {

struct ProcessRecord {
    std::u16string imagePath;
    std::int32_t openError = 0;
    std::int32_t imageError = 0;
};

struct WinEventHookRecord {
    std::uint32_t eventMin = 0;
    std::uint32_t eventMax = 0;
    std::uint32_t flags = 0;
    os::WinEventCallback callback = nullptr;
};

struct ForegroundWatchState {
    std::map<std::uint32_t, ProcessRecord> processes;
    std::map<std::uintptr_t, std::uint32_t> processHandles;  // OpenProcess handle -> process id
    std::set<std::uintptr_t> cloaked;
    std::map<std::uintptr_t, std::uintptr_t> parents;  // child -> parent
    std::int32_t notificationResult = 0;
    std::int32_t notificationState = kAcceptsNotifications;
    std::map<std::uintptr_t, WinEventHookRecord> hooks;
    std::map<std::string, std::size_t, std::less<>> calls;
};

// Counts one question about a window or a program (fake::ForegroundCalls).
void CountForegroundCall(std::string_view name);

}  // namespace fake::detail
