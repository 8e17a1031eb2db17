// Load and save of a full task file (32,767 entries), each beside its physical baseline on the
// same bytes: a raw read(2) of the whole file into memory, and a raw write + fsync + rename of
// the same bytes in the same folder. Two lists side by side: the shared shape (every entry
// weekly at one time with one last run, as the other benchmarks use) and a realistic one where
// every entry differs (all eight kinds with their run days, distinct names, run times, details
// and last runs, every type). The ratios are printed after the table.
//
// Usage: build/bench/task_file_bench [--benchmark_repetitions=9
//        --benchmark_enable_random_interleaving=true]
// The files go to $QUIBEX_BENCH_DIR (default: the temporary folder); put it on the disk the
// task file lives on, since fsync costs what that disk costs.

#include "RatioReport.h"
#include "TaskFileStore.h"
#include "support/FakeNotifier.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The list's own reports (a full list) cannot happen here; a load's and a save's are values.
using testing_support::FakeNotifier;

std::filesystem::path BenchFolder() {
    const char* folder = std::getenv("QUIBEX_BENCH_DIR");
    return folder && *folder ? std::filesystem::path(folder)
                             : std::filesystem::temp_directory_path();
}

enum class Shape { Shared, Realistic };

const char* const kTypes[] = {"Program", "Message", "Keyboard"};
const char* const kWeekdays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                 "Friday", "Saturday", "Sunday"};
const char* const kMonths[] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};

std::string Ordinal(std::size_t day) {
    const char* suffix = day % 10 == 1 && day != 11   ? "st"
                         : day % 10 == 2 && day != 12 ? "nd"
                         : day % 10 == 3 && day != 13 ? "rd"
                                                      : "th";
    return std::to_string(day) + suffix;
}

// Entry i of a realistic list: the kinds, types, times and moments cycle at co-prime periods,
// so that no two neighbours share a text the reader could take for the one before.
core::TaskEntry RealisticEntry(std::size_t i) {
    static const char* const kKinds[] = {"Every 15 Minutes", "Hourly", "Daily",      "Weekly",
                                         "Monthly",          "Yearly", "Every week", "Every month"};
    const std::size_t kind = i % 8;
    std::string runDay;
    switch (kind) {
    case 3:
        runDay = kWeekdays[i % 7];
        break;
    case 4:
        runDay = Ordinal(1 + i % 31);
        break;
    case 5:
        runDay = std::string(kMonths[i % 12]) + " " + std::to_string(1 + i % 28);
        break;
    case 6:
        for (std::size_t d = 0; d < 7; ++d)
            if ((i >> d) & 1u || d == i % 7)
                runDay += (runDay.empty() ? "" : ",") + std::string(kWeekdays[d]);
        break;
    case 7: {
        const char* const days[] = {"1st",          "15th",          "Last day",         "1st,15th",
                                    "1st,Last day", "15th,Last day", "1st,15th,Last day"};
        runDay = days[i % 7];
        break;
    }
    default:
        break;
    }
    const std::size_t hour = 1 + i % 12;
    const std::size_t minute = (i * 7) % 60;
    const std::string runTime = std::to_string(hour) + ":" + (minute < 10 ? "0" : "") +
                                std::to_string(minute) + (i % 5 < 2 ? "AM" : "PM");
    const char* const type = kTypes[(i / 8) % 3];
    std::string detail =
        type == std::string("Program") ? "backup-tool --set " + std::to_string(i)
        : type == std::string("Message")
            ? "Reminder " + std::to_string(i) + ": water the plants in room " +
                  std::to_string(i % 97)
            : "Editor " + std::to_string(i % 41) + "\x01^s{TAB " + std::to_string(i % 9) + "}";
    const std::size_t second = i % 60;
    const std::string lastRun =
        i % 11 == 0 ? ""
                    : std::to_string(1 + i % 12) + "/" + std::to_string(1 + i % 28) + "/2026 " +
                          std::to_string(1 + (i / 3) % 12) + ":" + (minute < 10 ? "0" : "") +
                          std::to_string(minute) + ":" + (second < 10 ? "0" : "") +
                          std::to_string(second) + (i % 2 ? " AM" : " PM");
    const char* const status[] = {"New", "Successful", "Unsuccessful", "Skipped"};
    return {"Task " + std::to_string(i) + " of " + kMonths[i % 12],
            kKinds[kind],
            runDay,
            runTime,
            type,
            detail,
            lastRun,
            lastRun.empty() ? "New" : status[1 + i % 3]};
}

core::TaskEntry SharedEntry(std::size_t i) {
    return {"Task number " + std::to_string(i),
            "Weekly",
            "Thursday",
            "9:05AM",
            kTypes[i % 3],
            "Message number " + std::to_string(i),
            "12/18/2026 9:05:00 AM",
            "Successful"};
}

// A full task file of the shape, written once per run of the binary.
std::filesystem::path FullTaskFile(Shape shape) {
    static const auto write = [](Shape s) {
        FakeNotifier notifier;
        core::TaskList list(notifier);
        for (std::size_t i = 0; i < core::TaskList::kMaxEntries; ++i)
            list.InsertTask(s == Shape::Shared ? SharedEntry(i) : RealisticEntry(i));
        auto file =
            BenchFolder() / (s == Shape::Shared ? "quibex-bench.task" : "quibex-bench-real.task");
        std::ofstream(file, std::ios::binary) << core::SerializeTaskList(list);
        return file;
    };
    static const std::filesystem::path shared = write(Shape::Shared);
    static const std::filesystem::path realistic = write(Shape::Realistic);
    return shape == Shape::Shared ? shared : realistic;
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

void BM_LoadFullTaskFile(benchmark::State& state, Shape shape) {
    const auto path = FullTaskFile(shape);
    FakeNotifier notifier;
    for (auto _ : state) {
        core::TaskList list(notifier);
        const core::LoadOutcome outcome = core::TaskFileStore(path).Load(list);
        if (outcome.failure)
            state.SkipWithError(outcome.failure->description.c_str());
        benchmark::DoNotOptimize(list.size());
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK_CAPTURE(BM_LoadFullTaskFile, Shared, Shape::Shared)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadFullTaskFile, Realistic, Shape::Realistic)->Unit(benchmark::kMillisecond);

void BaselineRawRead(benchmark::State& state, Shape shape) {
    const auto path = FullTaskFile(shape);
    std::size_t size = 0;
    for (auto _ : state) {
        std::unique_ptr<char[]> buffer;
        size = RawRead(path, buffer);
        benchmark::DoNotOptimize(buffer.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK_CAPTURE(BaselineRawRead, Shared, Shape::Shared)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BaselineRawRead, Realistic, Shape::Realistic)->Unit(benchmark::kMillisecond);

// The raw read and one memchr per line: the least a line-by-line reader does.
void BaselineRawReadAndLineScan(benchmark::State& state, Shape shape) {
    const auto path = FullTaskFile(shape);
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
BENCHMARK_CAPTURE(BaselineRawReadAndLineScan, Shared, Shape::Shared)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BaselineRawReadAndLineScan, Realistic, Shape::Realistic)
    ->Unit(benchmark::kMillisecond);

// The parse alone, from bytes already in memory (copied into the list's keeping, as a load
// reads them there): where a load's time goes beyond the read.
void BM_ParseFullTaskFile(benchmark::State& state, Shape shape) {
    std::unique_ptr<char[]> bytes;
    const std::size_t size = RawRead(FullTaskFile(shape), bytes);
    const std::string_view view(bytes.get(), size);
    FakeNotifier notifier;
    for (auto _ : state) {
        core::TaskList list(notifier);
        benchmark::DoNotOptimize(core::ReadTaskList(list.KeepBytes(std::string(view)), list));
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK_CAPTURE(BM_ParseFullTaskFile, Shared, Shape::Shared)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseFullTaskFile, Realistic, Shape::Realistic)->Unit(benchmark::kMillisecond);

// The list's side of a load alone: the lines already found, each entry put into a list that
// keeps the bytes, as a load does. The load less this and the read is what finding the lines
// costs.
void BM_InsertOnly(benchmark::State& state, Shape shape) {
    std::unique_ptr<char[]> raw;
    const std::string bytes(raw.get(), RawRead(FullTaskFile(shape), raw));
    struct Line {
        std::size_t at;
        std::size_t size;
    };
    std::vector<Line> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t lf = bytes.find('\n', at);
        lines.push_back({at, lf - at - 1});
        at = lf + 1;
    }
    FakeNotifier notifier;
    for (auto _ : state) {
        core::TaskList list(notifier);
        const std::string_view kept = list.KeepBytes(bytes);
        list.Reserve(core::TaskList::kMaxEntries);
        for (std::size_t n = 2; n + 8 <= lines.size(); n += 8) {
            core::TaskView entry;
            for (int field = 0; field < core::kFieldCount; ++field)
                core::FieldAt(entry, field) =
                    kept.substr(lines[n + field].at, lines[n + field].size);
            list.InsertTask(entry);
        }
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK_CAPTURE(BM_InsertOnly, Shared, Shape::Shared)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InsertOnly, Realistic, Shape::Realistic)->Unit(benchmark::kMillisecond);

void BM_SaveFullTaskFile(benchmark::State& state, Shape shape) {
    FakeNotifier notifier;
    core::TaskList list(notifier);
    core::TaskFileStore(FullTaskFile(shape)).Load(list);
    const auto out = BenchFolder() / "quibex-bench-out.task";
    for (auto _ : state)
        if (const auto outcome = core::TaskFileStore(out).Save(list); outcome.failure)
            state.SkipWithError(outcome.failure->description.c_str());
    std::filesystem::remove(out);
}
BENCHMARK_CAPTURE(BM_SaveFullTaskFile, Shared, Shape::Shared)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveFullTaskFile, Realistic, Shape::Realistic)->Unit(benchmark::kMillisecond);

// The same bytes, already in memory, through the physical steps of an atomic save: a new
// temporary beside the file, one write, fsync, rename over the file, fsync of the folder.
void BaselineRawWriteFsyncRename(benchmark::State& state, Shape shape) {
    std::unique_ptr<char[]> bytes;
    const std::size_t size = RawRead(FullTaskFile(shape), bytes);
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
BENCHMARK_CAPTURE(BaselineRawWriteFsyncRename, Shared, Shape::Shared)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BaselineRawWriteFsyncRename, Realistic, Shape::Realistic)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    std::vector<bench_support::Ratio> ratios;
    for (const char* shape : {"Shared", "Realistic"}) {
        const std::string s = std::string("/") + shape;
        ratios.push_back({"BM_LoadFullTaskFile" + s, "BaselineRawRead" + s,
                          std::string("load vs read(2), ") + shape + " (goal: at most 5x)"});
        ratios.push_back({"BM_ParseFullTaskFile" + s, "BaselineRawRead" + s,
                          std::string("parse alone vs read(2), ") + shape});
        ratios.push_back({"BM_InsertOnly" + s, "BaselineRawRead" + s,
                          std::string("inserting the found lines alone vs read(2), ") + shape});
        ratios.push_back({"BaselineRawReadAndLineScan" + s, "BaselineRawRead" + s,
                          std::string("read + memchr per line vs read(2), ") + shape});
        ratios.push_back({"BM_SaveFullTaskFile" + s, "BaselineRawWriteFsyncRename" + s,
                          std::string("save vs raw write + fsync + rename, ") + shape});
    }
    return bench_support::RunWithRatios(argc, argv, ratios);
}
