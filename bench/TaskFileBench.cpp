#include "TaskFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

class SilentNotifier final : public core::Notifier {
public:
    void ShowWarning(const std::string&) override {}
    bool AskYesNo(const std::string&) override { return true; }
    void ReportError(const core::Error&) override {}
    void ShowInformation(const std::string&) override {}
};

// A full task file of mixed entries, written once per run of the binary.
std::filesystem::path FullTaskFile() {
    static const std::filesystem::path path = [] {
        SilentNotifier notifier;
        core::TaskList list(notifier);
        const char* types[] = {"Program", "Message", "Keyboard"};
        for (std::size_t i = 0; i < core::TaskList::kMaxEntries; ++i)
            list.InsertTask({"Task number " + std::to_string(i), "Weekly", "Thursday", "9:05AM",
                             types[i % 3], "Message number " + std::to_string(i),
                             "12/18/2026 9:05:00 AM", "Successful"});
        auto file = std::filesystem::temp_directory_path() / "quibex-bench.task";
        std::ofstream(file, std::ios::binary) << core::SerializeTaskList(list);
        return file;
    }();
    return path;
}

void BM_LoadFullTaskFile(benchmark::State& state) {
    const auto path = FullTaskFile();
    for (auto _ : state) {
        SilentNotifier notifier;
        core::TaskList list(notifier);
        core::TaskFile(path).LoadTaskList(list, notifier);
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_LoadFullTaskFile)->Unit(benchmark::kMillisecond);

void BM_SaveFullTaskFile(benchmark::State& state) {
    SilentNotifier notifier;
    core::TaskList list(notifier);
    core::TaskFile(FullTaskFile()).LoadTaskList(list, notifier);
    const auto out = std::filesystem::temp_directory_path() / "quibex-bench-out.task";
    for (auto _ : state)
        core::TaskFile(out).SaveTaskList(list, notifier);
    std::filesystem::remove(out);
}
BENCHMARK(BM_SaveFullTaskFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
