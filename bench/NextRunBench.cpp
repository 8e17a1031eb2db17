/*
 * Times how long it takes to find the next run of every entry in a full task list, always judged
 * from the fixed moment kFrom and not from the current time. One list is filled with uniform
 * weekly entries and goes through a task file before it is measured, the other mixes schedules and
 * is built straight in memory. Both feed the same timed loop, and a third benchmark asks the mixed
 * list for its ten upcoming runs. Lists are built before the timed loops start, so their cost
 * stays out of the figures.
 */
#include "DateTime.h"
#include "NextRun.h"
#include "Notifier.h"
#include "TaskFileStore.h"
#include "TaskList.h"
#include "support/FakeNotifier.h"

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <fstream>

namespace {

// The list's own reports (a full list) cannot happen here.
using testing_support::FakeNotifier;

// Judged on a Friday morning, one hour after the benchmark file's last runs.
const core::Moment kFrom = core::MakeMoment(2026, 12, 18, 10, 14, 27);

// The benchmark file of the task file benchmark: 32,767 weekly entries that ran this morning.
void BenchmarkFile(core::TaskList& list) {
    const char* types[] = {"Program", "Message", "Keyboard"};
    for (std::size_t i = 0; i < core::TaskList::kMaxEntries; ++i)
        list.InsertTask({"Task number " + std::to_string(i), "Weekly", "Thursday", "9:05AM",
                         types[i % 3], "Message number " + std::to_string(i),
                         "12/18/2026 9:05:00 AM", "Successful"});
}

// A full list of every kind, run days near and far (the next Yearly run mostly months away,
// February 29 years away), half of them with a last run over the past days.
void MixedList(core::TaskList& list) {
    struct Kind {
        const char* schedule;
        const char* runDay;
    };
    constexpr std::array<Kind, 12> kinds = {{
        {"Every 15 Minutes", ""},
        {"Hourly", ""},
        {"Daily", ""},
        {"Weekly", "Tuesday"},
        {"Monthly", "31st"},
        {"Monthly", "18th"},
        {"Yearly", "July 4"},
        {"Yearly", "February 29"},
        {"Every week", "Monday,Wednesday"},
        {"Every month", "1st,15th,Last day"},
        {"Every month", "15th"},
        {"Weekdays", ""},
    }};
    for (std::size_t i = 0; i < core::TaskList::kMaxEntries; ++i) {
        const Kind& kind = kinds[i % kinds.size()];
        // The hour moves on once per round of the twelve kinds and the half of the day flips every
        // 144 entries, so each kind meets every hour in both halves. Entry 150 is a Yearly July 4
        // one at 1:30PM: 150 / 12 % 12 = 0 gives hour 1, 1050 % 60 gives minute 30, and 150 / 144
        // = 1 gives PM.
        const int hour = 1 + static_cast<int>(i / 12) % 12;
        const int minute = static_cast<int>(i * 7) % 60;
        std::string runTime = std::to_string(hour) + ":" + (minute < 10 ? "0" : "") +
                              std::to_string(minute) + ((i / 144) % 2 == 0 ? "AM" : "PM");
        std::string lastRun;
        // With twelve kinds, an odd i always lands on an odd index of the table, so the same six
        // kinds carry a last run and the other six never do. Entry 5 gets December 16 at 2:05 AM.
        if (i % 2 == 1)
            lastRun = core::DefaultText(core::MakeMoment(2026, 12, 18 - static_cast<int>(i / 2) % 3,
                                                         static_cast<int>(i / 2) % 24,
                                                         static_cast<int>(i * 13) % 60, 0));
        list.InsertTask({"Task " + std::to_string(i), kind.schedule, kind.runDay,
                         std::move(runTime), "Message", "hello", std::move(lastRun), "New"});
    }
}

void NextRunOfAll(benchmark::State& state, const core::TaskList& list) {
    for (auto _ : state) {
        // Summing the outcomes and handing the total to DoNotOptimize keeps the compiler from
        // dropping the calls. The time includes ToEntry for each entry.
        std::size_t due = 0;
        for (std::size_t i = 0; i < list.size(); ++i)
            due += core::NextRun(list.at(i).ToEntry(), kFrom).outcome ==
                   core::NextRunResult::Outcome::Due;
        benchmark::DoNotOptimize(due);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(list.size()));
}

void NextRunOfTheBenchmarkFile(benchmark::State& state) {
    FakeNotifier notifier;
    core::TaskList written(notifier);
    BenchmarkFile(written);
    const auto path = std::filesystem::temp_directory_path() / "quibex-next-run-bench.task";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the load below opens the file.
    std::ofstream(path, std::ios::binary) << core::SerializeTaskList(written);
    core::TaskList list(notifier);
    core::TaskFileStore(path).Load(list);
    std::filesystem::remove(path);
    NextRunOfAll(state, list);
}

void NextRunOfAMixedList(benchmark::State& state) {
    FakeNotifier notifier;
    core::TaskList list(notifier);
    MixedList(list);
    NextRunOfAll(state, list);
}

void UpcomingTenRunsOfAMixedList(benchmark::State& state) {
    FakeNotifier notifier;
    core::TaskList list(notifier);
    MixedList(list);
    for (auto _ : state)
        benchmark::DoNotOptimize(core::UpcomingRuns(list, kFrom, 10));
}

BENCHMARK(NextRunOfTheBenchmarkFile)->Unit(benchmark::kMillisecond);
BENCHMARK(NextRunOfAMixedList)->Unit(benchmark::kMillisecond);
BENCHMARK(UpcomingTenRunsOfAMixedList)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
