// The scheduler's catch-up: N Message tasks all expired at start, "ask before running" off, one
// tick runs them all, on two lists side by side (the second argument): 0 the shared shape whose
// tasks repeat their texts, 1 a realistic list whose names, run times, last runs and texts differ.
// Fake clock, timer, notifier, actions and message sink, so only the scheduler's own work is
// measured; bench/startup/catch-up.sh measures the real program with the real message center. Each
// run checks that every task ran exactly once, in list order. After the table it prints the ratio
// of each N to N = 2,000 and the growth exponent between the two largest N measured, and, when
// 32,767 was not run, the time extrapolated for it with that exponent.
//
// Usage: build/bench/catch_up_bench [--with-32767] [benchmark flags]
// 32,767 is left out by default to keep the run short.

#include "DateTime.h"
#include "RatioReport.h"
#include "Scheduler.h"
#include "support/SchedulerHarness.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testing_support::FakeMessageSink;
using testing_support::FakeNotifier;

constexpr int kSmallest = 2000;

enum Shape : std::int64_t { kShared, kRealistic };

// The shared shape repeats its texts: every task daily at 8:00, never run, "Message number i".
// The realistic one differs from task to task: names, run times over the morning, last runs
// over yesterday, message texts of different lengths.
std::string Detail(std::int64_t i, std::int64_t shape = kShared) {
    static const char* const texts[] = {"Water the plants", "Call the dentist about Tuesday",
                                        "Back up the photos to the external disk",
                                        "Pay the electricity bill", "Stand up and stretch"};
    if (shape == kShared)
        return "Message number " + std::to_string(i);
    return std::string(texts[i % 5]) + ", reminder number " + std::to_string(i) + " of the day";
}

core::TaskEntry Task(std::int64_t i, std::int64_t shape) {
    if (shape == kShared)
        return {"Task number " + std::to_string(i),
                "Daily",
                "",
                "8:00AM",
                "Message",
                Detail(i),
                "",
                "New"};
    const int minute = static_cast<int>(i * 37 % 599); // before 10:00
    const std::string runTime = std::to_string(minute / 60 == 0 ? 12 : minute / 60) + ":" +
                                (minute % 60 < 10 ? "0" : "") + std::to_string(minute % 60) + "AM";
    const core::Moment lastRun =
        core::MakeMoment(2026, 12, 13, static_cast<int>(i * 13 % 24), static_cast<int>(i * 11 % 60),
                         static_cast<int>(i * 7 % 60));
    return {"Reminder " + std::to_string(i) + " for the morning",
            "Daily",
            "",
            runTime,
            "Message",
            Detail(i, shape),
            core::DefaultText(lastRun),
            "Successful"};
}

// Returns what went wrong, or an empty text.
std::string CheckRanOnceInOrder(const core::TaskList& list, const FakeMessageSink& messages,
                                const FakeNotifier& notifier, std::size_t count,
                                std::int64_t shape) {
    if (!notifier.boxes.empty())
        return "a box was shown: " + notifier.boxes.front().text;
    if (messages.posted.size() != count)
        return std::to_string(messages.posted.size()) + " runs for " + std::to_string(count) +
               " tasks";
    for (std::size_t i = 0; i < count; ++i) {
        if (messages.posted[i] != Detail(static_cast<std::int64_t>(i), shape))
            return "run " + std::to_string(i) + " was " + messages.posted[i];
        if (list.at(i).status != "Successful" || !list.at(i).lastRun.starts_with("12/14/2026"))
            return "task " + std::to_string(i) + " not marked as run";
    }
    return {};
}

void BM_CatchUp(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    // Monday 10:00; every task was due daily this morning and has not run today.
    const core::Moment start = core::MakeMoment(2026, 12, 14, 10, 0, 0);
    for (auto _ : state) {
        state.PauseTiming();
        testing_support::SchedulerHarness h(start);
        h.ask.checked = false;
        h.list.Reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            h.list.InsertTask(Task(static_cast<std::int64_t>(i), state.range(1)));
        h.messages.posted.reserve(count);
        h.Start();
        h.clock.Advance(std::chrono::seconds(1));
        state.ResumeTiming();

        h.scheduler.Tick();

        state.PauseTiming();
        if (const std::string fault =
                CheckRanOnceInOrder(h.list, h.messages, h.notifier, count, state.range(1));
            !fault.empty()) {
            state.SkipWithError(fault.c_str());
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

std::string Name(int count, std::int64_t shape) {
    return "BM_CatchUp/" + std::to_string(count) + "/" + std::to_string(shape) + "/iterations:1";
}

void PrintGrowth(const bench_support::RatioReporter& reporter, const std::vector<int>& counts,
                 std::int64_t shape) {
    std::vector<bench_support::Ratio> ratios;
    std::vector<int> measured; // below the full list, for the exponent
    bool ranFull = false;
    for (const int count : counts) {
        if (!reporter.find(Name(count, shape)))
            continue;
        if (count != kSmallest)
            ratios.push_back({Name(count, shape), Name(kSmallest, shape),
                              std::to_string(count) + " vs " + std::to_string(kSmallest)});
        if (count == static_cast<int>(core::TaskList::kMaxEntries))
            ranFull = true;
        else
            measured.push_back(count);
    }
    bench_support::PrintRatios(reporter, ratios);
    if (measured.size() < 2)
        return;
    const int a = measured[measured.size() - 2];
    const int b = measured.back();
    const double exponent =
        std::log(reporter.find(Name(b, shape))->cpu_s / reporter.find(Name(a, shape))->cpu_s) /
        std::log(static_cast<double>(b) / a);
    std::printf("%s: growth exponent %d to %d: %.2f (CPU)\n",
                shape == kShared ? "shared shape" : "realistic", a, b, exponent);
    const auto* base = reporter.find(Name(kSmallest, shape));
    if (!ranFull && base) {
        const double full = reporter.find(Name(b, shape))->cpu_s * std::pow(32767.0 / b, exponent);
        std::printf("extrapolated 32767: %.1f s CPU, %.1fx the time for %d (goal: at most 25x)\n",
                    full, full / base->cpu_s, kSmallest);
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    bool withFull = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--with-32767") == 0)
            withFull = true;
        else
            args.push_back(argv[i]);
    }
    std::vector<int> counts = {kSmallest, 4000, 8000};
    if (withFull)
        counts.push_back(static_cast<int>(core::TaskList::kMaxEntries));
    // One iteration each: the setup of a list is not timed, and the large sizes take seconds.
    for (const int count : counts)
        benchmark::RegisterBenchmark("BM_CatchUp", BM_CatchUp)
            ->Args({count, kShared})
            ->Args({count, kRealistic})
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);

    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::cout.flush();
    PrintGrowth(reporter, counts, kShared);
    PrintGrowth(reporter, counts, kRealistic);
    benchmark::Shutdown();
    return 0;
}
