// How long Quit takes to give every display its brightness back, on the
// simulated machine whose device calls take their latency on the simulated
// clock: a built-in panel at 30 % and two DDC/CI monitors at 40 % and 60 %
// whose every call takes 50 ms, held at 100 % by PWM-safe mode.
//
// Counters (simulated milliseconds, not CPU time), from the moment the window
// is destroyed:
//   ms_to_last_written     the last of the three displays written back
//   ms_to_panel_and_second the panel and the second monitor both written back
//                          (with the first monitor hung on writes: it never
//                          answers within the bound); -1 when not within it
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "app/startup.h"
#include "core/app_state.h"
#include "fake_os/fake_os.h"
#include "fake_os/fake_wmi.h"

namespace {

constexpr char16_t kSettings[] = u"C:\\Users\\tester\\AppData\\Roaming\\Duskveil2\\settings.ini";
constexpr std::uint32_t kLatencyMs = 50;

void PanelAndTwoMonitors() {
    fake::ClearMonitors();
    fake::WmiPanelRecord panel;
    panel.currentBrightness = {os::VT_UI1, 30, {}};
    fake::AddWmiPanel(panel);
    for (const auto& [device, current] : {std::pair{u"\\\\.\\DISPLAY1", 40u}, std::pair{u"\\\\.\\DISPLAY2", 60u}}) {
        fake::MonitorRecord m;
        m.deviceName = device;
        m.primary = current == 40;
        fake::PhysicalMonitorRecord p;
        p.current = current;
        p.capabilitiesLatencyMs = kLatencyMs;
        p.getLatencyMs = kLatencyMs;
        p.setLatencyMs = kLatencyMs;
        m.physical = {p};
        fake::AddMonitor(m);
    }
}

struct QuitTimes {
    double lastWritten = -1;
    double panelAndSecond = -1;
};

// The program locks the three displays, then quits with the first monitor
// hung on writes or not; the times are read from the machine's journal.
QuitTimes TimeQuit(bool firstHung) {
    fake::Reset();
    core::ResetState();
    fake::WriteFile(kSettings, "[Settings]\r\nPWMSafeMode=1\r\n");
    PanelAndTwoMonitors();
    std::size_t mark = 0;
    std::uint64_t quitAt = 0;
    bool ran = false;
    fake::SetIdleHook([&] {
        if (ran) return false;
        ran = true;
        fake::Advance(10000);  // locked and verified, polling
        if (!core::State().pwmSafe.locked) return false;
        if (firstHung) fake::FindMonitor(fake::Monitors()[0].handle)->physical[0].setLatencyMs = 3'600'000;
        mark = fake::ScreenJournal().size();
        quitAt = os::GetTickCount64();
        os::DestroyWindow(core::State().mainWindow);
        return true;
    });
    app::RunDuskveil(fake::InstanceHandle(), u"");
    QuitTimes times;
    double panel = -1, second = -1, first = -1;
    const auto& journal = fake::ScreenJournal();
    for (std::size_t i = mark; i < journal.size(); ++i) {
        const double at = static_cast<double>(journal[i].tick - quitAt);
        if (journal[i].what == "WmiSetBrightness 30") panel = at;
        if (journal[i].what == "SetMonitorBrightness 60") second = at;
        if (journal[i].what == "SetMonitorBrightness 40") first = at;
    }
    if (panel >= 0 && second >= 0) times.panelAndSecond = std::max(panel, second);
    if (times.panelAndSecond >= 0 && first >= 0) times.lastWritten = std::max(times.panelAndSecond, first);
    return times;
}

void BM_QuitRestore(benchmark::State& state) {
    QuitTimes times;
    for (auto _ : state) times = TimeQuit(false);
    state.counters["ms_to_last_written"] = times.lastWritten;
    state.counters["ms_to_panel_and_second"] = times.panelAndSecond;
}
BENCHMARK(BM_QuitRestore)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_QuitRestoreFirstMonitorHung(benchmark::State& state) {
    QuitTimes times;
    for (auto _ : state) times = TimeQuit(true);
    state.counters["ms_to_panel_and_second"] = times.panelAndSecond;
}
BENCHMARK(BM_QuitRestoreFirstMonitorHung)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
