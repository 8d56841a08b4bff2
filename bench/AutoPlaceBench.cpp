// The automatic placement on the benchmark board: one Step (500 trials of one footprint, each
// a k-d tree overlap query and the footprint's net lengths; a DIP16 holds pin 8 of the 900-pad
// "GND" net) and a full pass over every footprint with the pass's total. Targets at N = 30
// (900 footprints): one Step under 20 ms, so the Auto Place dialog answers between steps, and
// a pass under 3 s. Begin, which fills the tree with every object of the board, is timed too.

#include "bench/BenchBoard.h"
#include "document/CAutoPlacer.h"
#include "document/CTavopcbDoc.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <clocale>

namespace {

constexpr std::uint32_t kSeed = 12345;

void BM_Begin(benchmark::State& state)
{
    const auto doc = MakeBenchBoard(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        CAutoPlacer placer(*doc);
        placer.SetSeed(kSeed);
        placer.Begin();
        benchmark::DoNotOptimize(placer.GetTotalCost());
    }
    state.counters["objects"] = static_cast<double>(doc->GetObjectCount());
}

void BM_Step(benchmark::State& state)
{
    const auto doc = MakeBenchBoard(static_cast<std::int32_t>(state.range(0)));
    CAutoPlacer placer(*doc);
    placer.SetSeed(kSeed);
    placer.Begin();
    for (auto _ : state)
        benchmark::DoNotOptimize(placer.Step());
    state.counters["target_ms"] = 20;
}

void BM_Pass(benchmark::State& state)
{
    const auto doc = MakeBenchBoard(static_cast<std::int32_t>(state.range(0)));
    CAutoPlacer placer(*doc);
    placer.SetSeed(kSeed);
    placer.Begin();
    for (auto _ : state) {
        const std::int32_t pass = placer.GetPass();
        while (placer.Step() && placer.GetPass() == pass) {
        }
    }
    state.counters["footprints"] = placer.GetCount();
    state.counters["target_ms"] = 3000;
}

} // namespace

BENCHMARK(BM_Begin)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pass)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_ALL, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
