#pragma once
// A running program on the simulated machine: real start-up, real message loop,
// the test's body executed while the loop waits for input.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/app_state.h"
#include "fake_os/fake_os.h"
#include "machine_test.h"
#include "os/window.h"

namespace apptest {

inline constexpr char16_t kSettingsPath[] = u"C:\\Users\\tester\\AppData\\Roaming\\Duskveil2\\settings.ini";
inline constexpr char16_t kLogPath[] = u"C:\\Users\\tester\\AppData\\Roaming\\Duskveil2\\events.log";

// Two signed 16-bit halves in one message parameter, as a mouse message's lParam
// carries the pointer (x low, y high) and WM_MOUSEWHEEL's wParam its delta (high).
inline std::intptr_t PackedWords(std::int32_t low, std::int32_t high) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(high & 0xFFFF) << 16) |
                                      static_cast<std::uint32_t>(low & 0xFFFF));
}

inline bool Logged(std::u16string_view message) {
    for (const std::u16string& m : testsupport::LoggedMessages())
        if (m == message) return true;
    return false;
}

// Leak checks stay explicit here: some tests end on purpose with state left behind.
class AppTest : public testsupport::MachineTest {
protected:
    void TearDown() override {}

    // Starts the program; `body` runs once while the message loop idles, then the
    // window is destroyed as the tray menu's Quit does, unless the body did so.
    int Run(const std::function<void()>& body = {}, std::u16string_view commandLine = u"") {
        bool ran = false;
        fake::SetIdleHook([&] {
            if (ran) return false;
            ran = true;
            if (body) body();
            const os::WindowHandle window = core::State().mainWindow;
            if (window && fake::Window(window)) os::DestroyWindow(window);
            return true;
        });
        const int exitCode = app::RunDuskveil(fake::InstanceHandle(), commandLine);
        // A start-up that ended before its message loop would otherwise pass every
        // check the body holds.
        if (body && !ran) ADD_FAILURE() << "the test body never ran: start-up ended with " << exitCode;
        return exitCode;
    }

};

}  // namespace apptest
