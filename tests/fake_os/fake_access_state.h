#pragma once
// Simulated-machine state behind fake_access.h; one member of detail::Machine.
#include <cstdint>
#include <set>
#include <vector>

#include "fake_os/fake_access.h"

namespace fake::detail {

struct AccessState {
    bool highContrast = false;
    bool highContrastQueryFails = false;
    int highContrastQueries = 0;
    SystemColors colors = kDefaultColors;
    std::set<int> keysDown;
    std::vector<WinEvent> winEvents;
    std::intptr_t lresultFromObjectResult = kAccessibleObjectResult;
    std::vector<LresultFromObjectCall> lresultFromObjectCalls;
};

}  // namespace fake::detail
