// Load and save of a full task file (32,767 entries, about 3.5 MB), each beside its physical
// baseline on the same bytes: a raw read() of the file, and a raw write + fsync + rename of the
// same bytes in the same folder. The ratios are printed after the table.
//
// Usage: build/bench/task_file_bench [--benchmark_repetitions=9
//        --benchmark_enable_random_interleaving=true]
// The files go to $QUIBEX_BENCH_DIR (default: the temporary folder); put it on the disk the
// task file lives on, since fsync costs what that disk costs.

#include "RatioReport.h"
#include "TaskFile.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

class SilentNotifier final : public core::Notifier {
public:
    void ShowWarning(const std::string&) override {}
    bool AskYesNo(const std::string&) override { return true; }
    void ReportError(const core::Error&) override {}
    void ShowInformation(const std::string&) override {}
};

std::filesystem::path BenchFolder() {
    const char* folder = std::getenv("QUIBEX_BENCH_DIR");
    return folder && *folder ? std::filesystem::path(folder)
                             : std::filesystem::temp_directory_path();
}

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
        auto file = BenchFolder() / "quibex-bench.task";
        std::ofstream(file, std::ios::binary) << core::SerializeTaskList(list);
        return file;
    }();
    return path;
}

void Check(bool ok, const char* what) {
    if (!ok)
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// The whole file into a fresh buffer, as a loader must at least do.
std::size_t RawRead(const std::filesystem::path& path, std::unique_ptr<char[]>& buffer) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    Check(fd >= 0, "open");
    struct stat status {};
    Check(::fstat(fd, &status) == 0, "fstat");
    const auto size = static_cast<std::size_t>(status.st_size);
    buffer.reset(new char[size]);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer.get() + done, size - done);
        Check(n > 0, "read");
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return size;
}

void BM_LoadFullTaskFile(benchmark::State& state) {
    const auto path = FullTaskFile();
    for (auto _ : state) {
        SilentNotifier notifier;
        core::TaskList list(notifier);
        core::TaskFile(path).LoadTaskList(list, notifier);
        benchmark::DoNotOptimize(list.size());
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_LoadFullTaskFile)->Unit(benchmark::kMillisecond);

void BaselineRawRead(benchmark::State& state) {
    const auto path = FullTaskFile();
    std::size_t size = 0;
    for (auto _ : state) {
        std::unique_ptr<char[]> buffer;
        size = RawRead(path, buffer);
        benchmark::DoNotOptimize(buffer.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK(BaselineRawRead)->Unit(benchmark::kMillisecond);

// The raw read and one memchr per line: the least a line-by-line reader does.
void BaselineRawReadAndLineScan(benchmark::State& state) {
    const auto path = FullTaskFile();
    std::size_t size = 0;
    for (auto _ : state) {
        std::unique_ptr<char[]> buffer;
        size = RawRead(path, buffer);
        std::size_t lines = 0;
        const char* at = buffer.get();
        const char* const end = at + size;
        while (const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
            at = static_cast<const char*>(found) + 1;
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK(BaselineRawReadAndLineScan)->Unit(benchmark::kMillisecond);

void BM_SaveFullTaskFile(benchmark::State& state) {
    SilentNotifier notifier;
    core::TaskList list(notifier);
    core::TaskFile(FullTaskFile()).LoadTaskList(list, notifier);
    const auto out = BenchFolder() / "quibex-bench-out.task";
    for (auto _ : state)
        core::TaskFile(out).SaveTaskList(list, notifier);
    std::filesystem::remove(out);
}
BENCHMARK(BM_SaveFullTaskFile)->Unit(benchmark::kMillisecond);

// The same bytes, already in memory, through the physical steps of an atomic save: a new
// temporary beside the file, one write, fsync, rename over the file, fsync of the folder.
void BaselineRawWriteFsyncRename(benchmark::State& state) {
    std::unique_ptr<char[]> bytes;
    const std::size_t size = RawRead(FullTaskFile(), bytes);
    const auto folder = BenchFolder();
    const auto out = folder / "quibex-bench-raw.task";
    for (auto _ : state) {
        std::string pattern = (folder / "quibex-bench-raw.task.XXXXXX").string();
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        Check(fd >= 0, "mkostemp");
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(fd, bytes.get() + done, size - done);
            Check(n > 0, "write");
            done += static_cast<std::size_t>(n);
        }
        Check(::fsync(fd) == 0, "fsync");
        Check(::close(fd) == 0, "close");
        Check(::rename(pattern.c_str(), out.c_str()) == 0, "rename");
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        Check(dir >= 0, "open folder");
        ::fsync(dir);
        ::close(dir);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
    std::filesystem::remove(out);
}
BENCHMARK(BaselineRawWriteFsyncRename)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench_support::RunWithRatios(
        argc, argv,
        {{"BM_LoadFullTaskFile", "BaselineRawRead", "load vs raw read"},
         {"BaselineRawReadAndLineScan", "BaselineRawRead", "read + memchr per line vs raw read"},
         {"BM_SaveFullTaskFile", "BaselineRawWriteFsyncRename",
          "save vs raw write + fsync + rename"}});
}
