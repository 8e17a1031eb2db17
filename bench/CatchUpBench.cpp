// The scheduler's catch-up: N Message tasks all expired at start, "ask before running" off, one
// tick runs them all. Fake clock, timer, notifier and actions, so only the scheduler's own work
// is measured. Each run checks that every task ran exactly once, in list order. After the table
// it prints the ratio of each N to N = 2,000 and the growth exponent between the two largest
// N measured, and, when 32,767 was not run, the time extrapolated for it with that exponent.
//
// Usage: build/bench/catch_up_bench [--with-32767] [benchmark flags]
// 32,767 is left out by default while the catch-up is quadratic (it takes minutes).

#include "DateTime.h"
#include "RatioReport.h"
#include "Scheduler.h"
#include "support/FakeClock.h"
#include "support/FakeNotifier.h"
#include "support/FakeTaskActions.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testing_support::FakeAskBeforeRun;
using testing_support::FakeClock;
using testing_support::FakeMessageSink;
using testing_support::FakeNotifier;
using testing_support::FakeTaskActions;
using testing_support::FakeTimer;

constexpr int kSmallest = 2000;

std::string Detail(std::int64_t i) {
    return "Message number " + std::to_string(i);
}

// Returns what went wrong, or an empty text.
std::string CheckRanOnceInOrder(const core::TaskList& list, const FakeMessageSink& messages,
                                const FakeNotifier& notifier, std::size_t count) {
    if (!notifier.boxes.empty())
        return "a box was shown: " + notifier.boxes.front().text;
    if (messages.posted.size() != count)
        return std::to_string(messages.posted.size()) + " runs for " + std::to_string(count) +
               " tasks";
    for (std::size_t i = 0; i < count; ++i) {
        if (messages.posted[i] != Detail(static_cast<std::int64_t>(i)))
            return "run " + std::to_string(i) + " was " + messages.posted[i];
        if (list.at(i).status != "Successful" || list.at(i).lastRun.empty())
            return "task " + std::to_string(i) + " not marked as run";
    }
    return {};
}

void BM_CatchUp(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    // Monday 10:00; every task was due daily at 8:00 and has never run.
    const core::Moment start = core::MakeMoment(2026, 12, 14, 10, 0, 0);
    for (auto _ : state) {
        state.PauseTiming();
        FakeNotifier notifier;
        core::TaskList list(notifier);
        list.Reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            list.InsertTask({"Task number " + std::to_string(i), "Daily", "", "8:00AM", "Message",
                             Detail(static_cast<std::int64_t>(i)), "", "New"});
        FakeClock clock(start);
        FakeTimer timer;
        FakeTaskActions actions;
        FakeMessageSink messages;
        messages.posted.reserve(count);
        FakeAskBeforeRun ask(false);
        core::Scheduler scheduler(list, clock, timer, notifier, actions, messages, ask);
        scheduler.SetRefTimeNow();
        scheduler.Reset();
        clock.Advance(std::chrono::seconds(1));
        state.ResumeTiming();

        scheduler.Tick();

        state.PauseTiming();
        if (const std::string fault = CheckRanOnceInOrder(list, messages, notifier, count);
            !fault.empty()) {
            state.SkipWithError(fault.c_str());
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

std::string Name(int count) {
    return "BM_CatchUp/" + std::to_string(count) + "/iterations:1";
}

void PrintGrowth(const bench_support::RatioReporter& reporter, const std::vector<int>& counts) {
    std::vector<bench_support::Ratio> ratios;
    std::vector<int> measured; // below the full list, for the exponent
    bool ranFull = false;
    for (const int count : counts) {
        if (!reporter.find(Name(count)))
            continue;
        if (count != kSmallest)
            ratios.push_back({Name(count), Name(kSmallest),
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
        std::log(reporter.find(Name(b))->cpu_s / reporter.find(Name(a))->cpu_s) /
        std::log(static_cast<double>(b) / a);
    std::printf("growth exponent %d to %d: %.2f (CPU)\n", a, b, exponent);
    const auto* base = reporter.find(Name(kSmallest));
    if (!ranFull && base) {
        const double full = reporter.find(Name(b))->cpu_s * std::pow(32767.0 / b, exponent);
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
            ->Arg(count)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);

    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::cout.flush();
    PrintGrowth(reporter, counts);
    benchmark::Shutdown();
    return 0;
}
