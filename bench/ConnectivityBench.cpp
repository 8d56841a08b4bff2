// Connectivity on the benchmark board: a full rebuild of groups and ratsnest lines from no
// groups at all, and the longest single idle step of that rebuild, which is what decides
// whether the program stays responsive while a big board regroups.

#include "bench/BenchBoard.h"
#include "document/CTavopcbDoc.h"

#include <QGuiApplication>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <clocale>

namespace {

// N for the board: 10 gives 1,600 pads, 30 gives 14,400.
std::int64_t PadsOf(std::int64_t n)
{
    return n * n * 16;
}

void BM_FullRebuild(benchmark::State& state)
{
    const auto doc = MakeBenchBoard(static_cast<std::int32_t>(state.range(0)));
    int steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        doc->ClearConnectivity(false);
        state.ResumeTiming();
        doc->MarkConnectivityDirty();
        steps = 1;
        while (doc->ConnectivityIdleStep())
            ++steps;
    }
    state.counters["pads"] = static_cast<double>(PadsOf(state.range(0)));
    state.counters["groups"] = static_cast<double>(doc->GetGroups().size());
    state.counters["steps"] = steps;
}

// The figure is the longest step of each rebuild (manual time).
void BM_LongestIdleStep(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto doc = MakeBenchBoard(static_cast<std::int32_t>(state.range(0)));
    double worst = 0;
    for (auto _ : state) {
        doc->ClearConnectivity(false);
        doc->MarkConnectivityDirty();
        double longest = 0;
        for (bool more = true; more;) {
            const Clock::time_point start = Clock::now();
            more = doc->ConnectivityIdleStep();
            longest =
                std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
        }
        worst = std::max(worst, longest);
        state.SetIterationTime(longest);
    }
    state.counters["pads"] = static_cast<double>(PadsOf(state.range(0)));
    state.counters["worst ms"] = worst * 1000.0;
}

} // namespace

BENCHMARK(BM_FullRebuild)->Arg(10)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongestIdleStep)
    ->Arg(10)
    ->Arg(30)
    ->Arg(60)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
