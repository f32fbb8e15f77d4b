#pragma once
// The process from its entry point to its exit code.
#include <string_view>

#include "os/types.h"

namespace app {

// The whole run: the one-shot mode, start-up, the message loop. Returns the exit code.
int RunDuskveil(os::ModuleHandle instance, std::u16string_view commandLine);

// Loads icon resource 103 at 22 units for the current DPI into veilIcon.
void ReloadVeilIcon();

// The brush, fonts and icon that live as long as the window, and the mutex.
void DeleteDrawingResources();
void ReleaseSingleInstanceMutex();

}  // namespace app
