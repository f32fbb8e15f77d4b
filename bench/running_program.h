#pragma once
// The real program on the simulated machine, for benchmarks of what it does
// while its message loop waits.
#include "app/startup.h"
#include "core/app_state.h"
#include "fake_os/fake_os.h"
#include "os/window.h"

namespace benchsupport {

// Runs `body` (given the main window) while the program idles in its message loop, then quits.
template <class Body>
void WithRunningProgram(Body body) {
    fake::Reset();
    core::ResetState();
    bool ran = false;
    fake::SetIdleHook([&] {
        if (ran) return false;
        ran = true;
        body(core::State().mainWindow);
        os::DestroyWindow(core::State().mainWindow);
        return true;
    });
    app::RunDuskveil(fake::InstanceHandle(), u"");
}

}  // namespace benchsupport
