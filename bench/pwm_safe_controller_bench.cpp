// Core time of one PWM-safe controller event on the simulated machine (one
// built-in panel, two DDC/CI monitors, no device latency), with the device
// calls each event makes as counters. There is no window and so no display-I/O
// thread: each event's jobs run within the call, as they do when that thread
// cannot start, and the time is the controller's and the jobs' together.
#include <benchmark/benchmark.h>

#include "brightness/pwm_safe_controller.h"
#include "core/app_state.h"
#include "fake_os/fake_os.h"
#include "fake_os/fake_wmi.h"

namespace {

void SetUpMachine() {
    fake::Reset();
    core::ResetState();
    fake::RecordWmiCalls(false);
    fake::ClearMonitors();
    fake::WmiPanelRecord panel;
    panel.currentBrightness = {os::VT_UI1, 40, {}};
    fake::AddWmiPanel(panel);
    for (const char16_t* device : {u"\\\\.\\DISPLAY2", u"\\\\.\\DISPLAY3"}) {
        fake::MonitorRecord m;
        m.deviceName = device;
        fake::PhysicalMonitorRecord p;
        p.current = 35;
        m.physical = {p};
        fake::AddMonitor(m);
    }
}

void Lock() {
    brightness::HandleUserToggle();
    brightness::HandleVerifyTimer();
}

struct DeviceCounts {
    double enumerations, sets, ddc, wmi;
    static DeviceCounts Now() {
        return {static_cast<double>(fake::WmiCallCount("ExecQuery") - fake::WmiCallCount("ExecMethod")),
                static_cast<double>(fake::DdcCallCount("SetMonitorBrightness") + fake::WmiCallCount("ExecMethod")),
                static_cast<double>(fake::DdcCallCount()), static_cast<double>(fake::WmiCallCount())};
    }
};

// Per event: enumerations (one WMI query and one display walk each), brightness sets, and every
// dxva2 and WMI call.
void Report(benchmark::State& state, const DeviceCounts& before) {
    const DeviceCounts after = DeviceCounts::Now();
    const auto per = [&](double a, double b) { return benchmark::Counter((a - b) / static_cast<double>(state.iterations())); };
    state.counters["enumerations"] = per(after.enumerations, before.enumerations);
    state.counters["sets"] = per(after.sets, before.sets);
    state.counters["dxva2_calls"] = per(after.ddc, before.ddc);
    state.counters["wmi_calls"] = per(after.wmi, before.wmi);
}

void BM_PollWhileLocked(benchmark::State& state) {
    SetUpMachine();
    Lock();
    const DeviceCounts before = DeviceCounts::Now();
    for (auto _ : state) brightness::RefreshLockStatus(true);
    Report(state, before);
    if (!core::State().pwmSafe.locked) state.SkipWithError("the lock did not hold");
}
BENCHMARK(BM_PollWhileLocked);

void BM_VerifyConfirmed(benchmark::State& state) {
    SetUpMachine();
    Lock();
    const DeviceCounts before = DeviceCounts::Now();
    for (auto _ : state) {
        core::State().pwmSafe.verifyPending = true;
        brightness::HandleVerifyTimer();
    }
    Report(state, before);
}
BENCHMARK(BM_VerifyConfirmed);

// Alternately on (record, drive to 100) and off (restore); each iteration is one toggle.
void BM_UserToggle(benchmark::State& state) {
    SetUpMachine();
    const DeviceCounts before = DeviceCounts::Now();
    for (auto _ : state) brightness::HandleUserToggle();
    Report(state, before);
}
BENCHMARK(BM_UserToggle);

void BM_DisplayChangeWhileLocked(benchmark::State& state) {
    SetUpMachine();
    Lock();
    const DeviceCounts before = DeviceCounts::Now();
    for (auto _ : state) brightness::HandleDisplaySettled();
    Report(state, before);
}
BENCHMARK(BM_DisplayChangeWhileLocked);

}  // namespace
