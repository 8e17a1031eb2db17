// One full judging pass over 32,767 entries of every kind beside a loop that only touches the
// texts the judging reads, the scheduler's first tick over 32,767 never-due entries (what
// the program does one second after start) beside the same touch of that list, and the first
// full pass of a fresh scheduler on both list shapes of BenchLists.h (the shared one, whose
// repeated texts a parse memo favours, and a realistic one) beside the touch of each. The
// ratios are printed after the table.
//
// Usage: build/bench/due_evaluation_bench [--benchmark_repetitions=9
//        --benchmark_enable_random_interleaving=true]

#include "BenchLists.h"
#include "ClockSnapshot.h"
#include "DateTime.h"
#include "DueEvaluation.h"
#include "Error.h"
#include "RatioReport.h"
#include "Scheduler.h"
#include "TaskEntry.h"
#include "support/SchedulerHarness.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

constexpr int kEntries = 32767;

struct Kind {
    const char* schedule;
    const char* runDay;
};

constexpr std::array<Kind, 8> kKinds = {{
    {"Every 15 Minutes", ""},
    {"Hourly", ""},
    {"Daily", ""},
    {"Weekly", "Friday"},
    {"Monthly", "18th"},
    {"Yearly", "December 18"},
    {"Every week", "Monday,Wednesday,Friday"},
    {"Every month", "1st,15th,Last day"},
}};

// A full list of every kind at run times spread over the day, every other entry with a last
// run spread over the past days, judged on a Friday morning that is the run day of most kinds.
std::vector<core::TaskEntry> MakeList() {
    std::vector<core::TaskEntry> list;
    list.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        const Kind& kind = kKinds[static_cast<std::size_t>(i) % kKinds.size()];
        const int hour = 1 + (i / 8) % 12;
        const int minute = (i * 7) % 60;
        const char* half = (i / 96) % 2 == 0 ? "AM" : "PM";
        std::string runTime =
            std::to_string(hour) + ":" + (minute < 10 ? "0" : "") + std::to_string(minute) + half;
        std::string lastRun;
        if (i % 2 == 1)
            lastRun = core::DefaultText(core::MakeMoment(2026, 12, 18 - (i / 2) % 3, (i / 2) % 24,
                                                         (i * 13) % 60, (i * 17) % 60));
        const char* status = lastRun.empty() ? "New" : "Successful";
        list.push_back({"Task " + std::to_string(i), kind.schedule, kind.runDay, std::move(runTime),
                        "Message", "hello", std::move(lastRun), status});
    }
    return list;
}

const std::vector<core::TaskEntry>& List() {
    static const std::vector<core::TaskEntry> list = MakeList();
    return list;
}

void FullJudgingPass(benchmark::State& state) {
    const auto& list = List();
    const testing_support::FakeClock clock(core::MakeMoment(2026, 12, 18, 10, 14, 27));
    for (auto _ : state) {
        const core::ClockSnapshot snapshot = core::ReadClock(clock);
        std::int16_t smallest = 3600;
        for (const core::TaskEntry& entry : list) {
            std::int16_t wait = 0;
            try {
                wait = core::GetSecondsToRun(entry, snapshot);
            } catch (const core::Error&) {
            }
            if (wait < smallest)
                smallest = wait;
        }
        benchmark::DoNotOptimize(smallest);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

// Reads every character of the four texts that the judging reads, and nothing more.
void TouchTexts(benchmark::State& state, const std::vector<core::TaskEntry>& list) {
    for (auto _ : state) {
        unsigned sum = 0;
        for (const core::TaskEntry& entry : list) {
            for (const std::string* text :
                 {&entry.schedule, &entry.runDay, &entry.runTime, &entry.lastRun}) {
                for (const char c : *text)
                    sum += static_cast<unsigned char>(c);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(list.size()));
}

void BaselineReadTexts(benchmark::State& state) {
    TouchTexts(state, List());
}

const core::Moment kJudged = core::MakeMoment(2026, 12, 18, 10, 14, 27);

// The entries of bench/startup/measure.sh: weekly, three days away, the three types in turn.
const std::vector<core::TaskEntry>& NeverDueList() {
    static const std::vector<core::TaskEntry> list = bench_lists::SharedShape(kEntries, "Monday");
    return list;
}

// Every kind, every text different from the next entry's, nothing due at the moment judged.
const std::vector<core::TaskEntry>& RealisticList() {
    static const std::vector<core::TaskEntry> list = bench_lists::Realistic(kEntries, kJudged);
    return list;
}

void BaselineReadTextsNeverDue(benchmark::State& state) {
    TouchTexts(state, NeverDueList());
}

void BaselineReadTextsRealistic(benchmark::State& state) {
    TouchTexts(state, RealisticList());
}

// A never-due list in a task list, with the fakes a scheduler over it needs.
struct NeverDueScheduling : testing_support::SchedulerHarness {
    explicit NeverDueScheduling(const std::vector<core::TaskEntry>& entries = NeverDueList())
        : SchedulerHarness(core::MakeMoment(2026, 12, 18, 10, 14, 27)) {
        for (const core::TaskEntry& entry : entries)
            list.InsertTask(entry);
    }
    // Nothing was due and every entry could be judged.
    bool Quiet(const core::Scheduler& scheduler) const {
        return scheduler.secondsToRun() == core::Scheduler::kIdle && notifier.boxes.empty() &&
               messages.posted.empty();
    }
};

// The load step's reset, then the first tick: with no next task yet it makes one full pass.
void FirstTickNeverDue(benchmark::State& state) {
    NeverDueScheduling world;
    core::Scheduler& scheduler = world.scheduler;
    for (auto _ : state) {
        scheduler.SetRefTimeNow();
        scheduler.Reset();
        scheduler.Tick();
    }
    if (!world.Quiet(scheduler))
        state.SkipWithError("an entry was due or could not be judged");
    state.SetItemsProcessed(state.iterations() * kEntries);
}

// A scheduler that has judged nothing yet, as the program's is at its start.
void StartAfresh(NeverDueScheduling& world, std::optional<core::Scheduler>& scheduler) {
    scheduler.reset();
    scheduler.emplace(world.list, world.clock, world.timer, world.notifier, world.actions,
                      world.messages, world.ask);
    scheduler->SetRefTimeNow();
    scheduler->Reset();
}

// The same on a scheduler that has judged nothing yet, as in the program one second after start.
void FirstTickNeverDueCold(benchmark::State& state) {
    NeverDueScheduling world;
    std::optional<core::Scheduler> scheduler;
    for (auto _ : state) {
        state.PauseTiming();
        StartAfresh(world, scheduler);
        state.ResumeTiming();
        scheduler->Tick();
    }
    if (!world.Quiet(*scheduler))
        state.SkipWithError("an entry was due or could not be judged");
    state.SetItemsProcessed(state.iterations() * kEntries);
}

// The first full pass of a scheduler that has judged nothing yet, on either shape.
void FirstFullPassCold(benchmark::State& state, const std::vector<core::TaskEntry>& entries) {
    NeverDueScheduling world(entries);
    std::optional<core::Scheduler> scheduler;
    for (auto _ : state) {
        state.PauseTiming();
        StartAfresh(world, scheduler);
        state.ResumeTiming();
        scheduler->DoFullReordering();
    }
    if (!world.notifier.boxes.empty() || !world.messages.posted.empty())
        state.SkipWithError("an entry could not be judged or ran");
    state.SetItemsProcessed(state.iterations() * kEntries);
}

void FirstFullPassColdShared(benchmark::State& state) {
    FirstFullPassCold(state, NeverDueList());
}

void FirstFullPassColdRealistic(benchmark::State& state) {
    FirstFullPassCold(state, RealisticList());
}

BENCHMARK(BaselineReadTexts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BaselineReadTextsRealistic)->Unit(benchmark::kMicrosecond);
BENCHMARK(FirstFullPassColdShared)->Unit(benchmark::kMicrosecond);
BENCHMARK(FirstFullPassColdRealistic)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullJudgingPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BaselineReadTextsNeverDue)->Unit(benchmark::kMicrosecond);
BENCHMARK(FirstTickNeverDue)->Unit(benchmark::kMicrosecond);
BENCHMARK(FirstTickNeverDueCold)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return bench_support::RunWithRatios(
        argc, argv,
        {{"FullJudgingPass", "BaselineReadTexts", "full pass vs text touch"},
         {"FirstTickNeverDue", "BaselineReadTextsNeverDue", "first tick vs text touch"},
         {"FirstTickNeverDueCold", "BaselineReadTextsNeverDue", "cold first tick vs text touch"},
         {"FirstFullPassColdShared", "BaselineReadTextsNeverDue",
          "first full pass vs text touch, shared shape"},
         {"FirstFullPassColdRealistic", "BaselineReadTextsRealistic",
          "first full pass vs text touch, realistic"}});
}
