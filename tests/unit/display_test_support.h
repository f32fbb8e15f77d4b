#pragma once
// A running program with displays whose brightness it controls: DDC/CI monitors
// and WMI panels on the simulated machine, PWM-safe mode in the settings file,
// and readers for what the program recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/window_proc.h"
#include "app_test_support.h"
#include "core/app_state.h"
#include "fake_os/fake_os.h"
#include "fake_os/fake_wmi.h"
#include "os/registry.h"
#include "os/win_constants.h"

namespace displaytest {

inline const core::PwmSafeController& C() { return core::State().pwmSafe; }

inline std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam = 0) {
    return app::WindowProc(core::State().mainWindow, message, wParam, 0);
}

inline int CountLogged(std::u16string_view message) {
    const auto messages = testsupport::LoggedMessages();
    return static_cast<int>(std::count(messages.begin(), messages.end(), message));
}

inline std::u16string Setting(std::u16string_view section, std::u16string_view key) {
    return os::GetPrivateProfileString(section, key, u"<none>", 1024, apptest::kSettingsPath);
}

// An external monitor over DDC/CI, 0..100, at `current`.
inline os::MonitorHandle AddMonitor(std::uint32_t current, std::u16string device = u"\\\\.\\DISPLAY2",
                                    bool ignoresSets = false) {
    fake::MonitorRecord r;
    r.monitor = {0, 0, 1920, 1080};
    r.work = r.monitor;
    r.primary = fake::Monitors().empty();
    r.deviceName = std::move(device);
    fake::PhysicalMonitorRecord p;
    p.current = current;
    p.ignoresSets = ignoresSets;
    r.physical.push_back(p);
    return fake::AddMonitor(r);
}

inline fake::PhysicalMonitorRecord& Physical(os::MonitorHandle m) { return fake::FindMonitor(m)->physical[0]; }

inline std::size_t AddPanel(std::int64_t percent, std::u16string name = u"DISPLAY\\BOE0812\\1") {
    fake::WmiPanelRecord p;
    p.instanceName = {os::VT_BSTR, 0, std::move(name)};
    p.currentBrightness = {os::VT_UI1, percent, {}};
    return fake::AddWmiPanel(p);
}

// A fresh machine with no display, for one row of a table of runs.
inline void FreshMachine() {
    core::ResetState();
    fake::Reset();
    fake::ClearMonitors();
}

inline void StartWithModeOn() { fake::WriteFile(apptest::kSettingsPath, "[Settings]\r\nPWMSafeMode=1\r\n"); }

// The program with no display but the ones a test adds, and nothing left behind at its end.
class DisplayTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        fake::ClearMonitors();
    }
    void TearDown() override { ExpectNothingLeaked(); }
};

}  // namespace displaytest
