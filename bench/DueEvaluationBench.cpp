#include "ClockSnapshot.h"
#include "DateTime.h"
#include "DueEvaluation.h"
#include "Error.h"
#include "TaskEntry.h"
#include "support/FakeClock.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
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
void BaselineReadTexts(benchmark::State& state) {
    const auto& list = List();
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
    state.SetItemsProcessed(state.iterations() * kEntries);
}

BENCHMARK(BaselineReadTexts)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullJudgingPass)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
