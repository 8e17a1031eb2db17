#pragma once

// A benchmark main that prints, after the usual table, the ratio of each measured benchmark to
// its physical baseline from the same run, so the figures hold on any machine. With
// --benchmark_repetitions the medians are compared; add --benchmark_enable_random_interleaving
// to interleave the repetitions.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

struct Ratio {
    std::string measured; // a benchmark's full name, as the table shows it
    std::string baseline;
    std::string label;
};

// The usual console table, remembering each benchmark's CPU and real time per iteration.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    struct Figure {
        double cpu_s = 0;
        double real_s = 0;
    };

    // Colours only on a terminal, so that a saved report stays plain text.
    RatioReporter() : ConsoleReporter(::isatty(1) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median")
                continue;
            // A median comes after its repetitions and replaces them.
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            figures_[run.run_name.str()] = {run.GetAdjustedCPUTime() / unit,
                                            run.GetAdjustedRealTime() / unit};
        }
    }

    const Figure* find(const std::string& name) const {
        const auto it = figures_.find(name);
        return it == figures_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Figure> figures_;
};

inline void PrintRatios(const RatioReporter& reporter, const std::vector<Ratio>& ratios) {
    for (const Ratio& ratio : ratios) {
        const auto* measured = reporter.find(ratio.measured);
        const auto* baseline = reporter.find(ratio.baseline);
        if (!measured || !baseline || baseline->cpu_s <= 0 || baseline->real_s <= 0)
            continue; // filtered out or failed
        std::printf("ratio %s: %.2fx CPU (%.3f vs %.3f ms), %.2fx real (%.3f vs %.3f ms)\n",
                    ratio.label.c_str(), measured->cpu_s / baseline->cpu_s, measured->cpu_s * 1e3,
                    baseline->cpu_s * 1e3, measured->real_s / baseline->real_s,
                    measured->real_s * 1e3, baseline->real_s * 1e3);
    }
    std::fflush(stdout);
}

// Runs the registered benchmarks with the reporter above, then prints the ratios.
inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::cout.flush();
    PrintRatios(reporter, ratios);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench_support
