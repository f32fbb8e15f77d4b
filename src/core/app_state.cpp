#include "core/app_state.h"

namespace core {

namespace {
AppState g_state;
}

AppState& State() { return g_state; }

void ResetState() { g_state = AppState{}; }

}  // namespace core
