#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/app_state.h"
#include "core/event_log.h"
#include "fake_os/fake_os.h"

namespace {

// A typical event: one wide string and two numbers through the formatter.
void RecordTypicalEvent(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        core::LogEvent(u"PWM-safe verify: %d of %d displays locked (%s)", ++n % 4, 4, u"\\\\.\\DISPLAY1");
    }
}

void BM_LogEventMemoryOnly(benchmark::State& state) {
    fake::Reset();
    core::ResetState();
    // Fill the list first so every iteration pays the eviction of the oldest line.
    for (int i = 0; i < 500; ++i) core::LogEvent(u"warm-up %d", i);
    RecordTypicalEvent(state);
}
BENCHMARK(BM_LogEventMemoryOnly);

void BM_LogEventWithFile(benchmark::State& state) {
    fake::Reset();
    core::ResetState();
    fake::UseHostFiles(true);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "duskveil-bench";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "events.log";
    std::filesystem::remove(file);
    const std::string utf8 = file.string();
    core::OpenLogFile(std::u16string(utf8.begin(), utf8.end()));
    RecordTypicalEvent(state);
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::remove_all(dir);
    fake::UseHostFiles(false);
}
BENCHMARK(BM_LogEventWithFile);

}  // namespace
