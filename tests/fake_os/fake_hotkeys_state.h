#pragma once
// Simulated-machine state behind fake_hotkeys.h; one member of detail::Machine.
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "fake_os/fake_hotkeys.h"

namespace fake::detail {

struct HotkeysState {
    std::vector<HotkeyRecord> hotkeys;
    std::vector<HotkeyCall> calls;
    std::set<std::pair<std::uint32_t, std::uint32_t>> heldElsewhere;  // (modifiers, key)
    std::set<std::uint32_t> keysDown;
    bool ignoreNoRepeat = false;
    int asyncKeyStateCalls = 0;

    std::vector<CopyDataCall> copyDataSends;
    bool copyDataOk = true;
    std::intptr_t copyDataAnswer = 1;
    std::int32_t copyDataError = 0;

    std::vector<LayeredCall> layeredCalls;
};

}  // namespace fake::detail
