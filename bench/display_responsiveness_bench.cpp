// How long the window procedure keeps messages waiting while PWM-safe mode
// talks to slow DDC/CI monitors, on the simulated machine whose device calls
// take their latency on the simulated clock. Every message the program
// dispatches is timed on that clock; the longest one is how late a reply to a
// probe sent at the worst moment would come, which is what the WM_NULL probe
// of the end-to-end run measures on real time.
//
// Counters (simulated milliseconds and device calls, not CPU time):
//   slowest_reply_ms      the longest single dispatch of the window procedure
//   dxva2_calls_per_poll  every dxva2 call of the run over the polls it made
//   ms_to_confirmed       switch-on to "confirmed locked"
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>

#include "app/startup.h"
#include "app/window_proc.h"
#include "brightness/pwm_safe_controller.h"
#include "core/app_state.h"
#include "fake_os/fake_os.h"

namespace {

constexpr char16_t kSettings[] = u"C:\\Users\\tester\\AppData\\Roaming\\Duskveil2\\settings.ini";

void TwoMonitors(std::uint32_t latencyMs) {
    fake::ClearMonitors();
    for (const char16_t* device : {u"\\\\.\\DISPLAY1", u"\\\\.\\DISPLAY2"}) {
        fake::MonitorRecord m;
        m.deviceName = device;
        m.primary = std::u16string_view(device).ends_with(u'1');
        fake::PhysicalMonitorRecord p;
        p.current = 40;
        p.capabilitiesLatencyMs = latencyMs;
        p.getLatencyMs = latencyMs;
        p.setLatencyMs = latencyMs;
        m.physical = {p};
        fake::AddMonitor(m);
    }
}

// Runs the program with every dispatch timed on the simulated clock; `body`
// runs once the message loop idles.
std::uint64_t RunTimed(bool modeOn, std::uint32_t latencyMs, const std::function<void()>& body) {
    fake::Reset();
    core::ResetState();
    fake::WriteFile(kSettings, modeOn ? "[Settings]\r\nPWMSafeMode=1\r\n" : "[Settings]\r\nPWMSafeMode=0\r\n");
    TwoMonitors(latencyMs);
    std::uint64_t slowest = 0;
    bool measuring = false;
    fake::RouteMessagesTo([&](os::WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) {
        const std::uint64_t before = os::GetTickCount64();
        const std::intptr_t result = app::WindowProc(window, message, wParam, lParam);
        if (measuring) slowest = std::max(slowest, os::GetTickCount64() - before);
        return result;
    });
    bool ran = false;
    fake::SetIdleHook([&] {
        if (ran) return false;
        ran = true;
        // Start-up and the first lock are not what the probe sees.
        fake::Advance(10000);
        measuring = true;
        body();
        measuring = false;
        os::DestroyWindow(core::State().mainWindow);
        return true;
    });
    app::RunDuskveil(fake::InstanceHandle(), u"");
    return slowest;
}

// Argument: 1 PWM-safe mode on, 0 off (the same run's floor). Each iteration is
// one poll period on two monitors whose every call takes 300 ms.
void BM_SlowestReplyWhilePolling(benchmark::State& state) {
    const bool modeOn = state.range(0) != 0;
    std::int64_t polls = 0;
    std::size_t calls = 0;
    const std::uint64_t slowest = RunTimed(modeOn, 300, [&] {
        const std::size_t before = fake::DdcCallCount();
        for (auto _ : state) {
            fake::Advance(2000);
            ++polls;
        }
        calls = fake::DdcCallCount() - before;
    });
    state.counters["slowest_reply_ms"] = static_cast<double>(slowest);
    state.counters["dxva2_calls_per_poll"] = modeOn && polls > 0 ? static_cast<double>(calls) / polls : 0.0;
}
BENCHMARK(BM_SlowestReplyWhilePolling)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);

// Switch-on by the user to "confirmed locked", monitors at 50 ms a call; each
// iteration switches on, waits for the confirmation, switches off and lets the
// restore finish.
void BM_SwitchOnToConfirmedLocked(benchmark::State& state) {
    double total = 0;
    std::int64_t runs = 0;
    RunTimed(false, 50, [&] {
        const core::PwmSafeController& c = core::State().pwmSafe;
        for (auto _ : state) {
            const std::uint64_t start = os::GetTickCount64();
            brightness::HandleUserToggle();
            while (!c.locked && os::GetTickCount64() - start < 10000) fake::Advance(1);
            total += static_cast<double>(os::GetTickCount64() - start);
            ++runs;
            brightness::HandleUserToggle();
            fake::Advance(2000);
        }
    });
    state.counters["ms_to_confirmed"] = runs > 0 ? total / static_cast<double>(runs) : 0.0;
}
BENCHMARK(BM_SwitchOnToConfirmedLocked)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
