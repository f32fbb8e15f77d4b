#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "brightness/display_facts.h"
#include "core/app_state.h"
#include "core/event_log.h"
#include "diag/support_bundle.h"
#include "fake_os/fake_os.h"

namespace {

// The worst report: the in-memory log full (500 lines of 511-character
// messages) and a persisted log longer than the 16 KiB tail that is read.
void BM_BuildSupportBundle(benchmark::State& state) {
    fake::Reset();
    core::ResetState();
    fake::UseHostFiles(true);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "duskveil-bench-report";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "events.log";
    std::filesystem::remove(file);
    const std::u16string message(511, u'm');
    for (int i = 0; i < 500; ++i) core::LogEvent(u"%s", message);
    const std::string utf8 = file.string();
    core::OpenLogFile(std::u16string(utf8.begin(), utf8.end()));

    std::size_t chars = 0;
    brightness::DisplayIo io;
    for (auto _ : state) {
        // The facts as the worker reads them for each copy.
        const std::u16string report = diag::BuildSupportBundle(brightness::QueryDisplayFacts(&io));
        chars = report.size();
        benchmark::DoNotOptimize(report.data());
    }
    state.counters["report_chars"] = static_cast<double>(chars);
    state.counters["log_file_bytes"] = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::remove_all(dir);
    fake::UseHostFiles(false);
}
BENCHMARK(BM_BuildSupportBundle)->Unit(benchmark::kMillisecond);

}  // namespace
