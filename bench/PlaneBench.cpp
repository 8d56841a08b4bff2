// The fill of the benchmark board's ground plane: every cut-out of the other nets' pads and
// vias, the thermal records of the ground pads with their spokes pruned, and the removal of
// copper islands. Timed at N = 10 (1,600 pads) and N = 30 (14,400 pads); the figures are the
// time per pad and how the time grows from the small board to the large one (9 times the
// pads; linear growth gives about 9).

#include "bench/BenchBoard.h"
#include "document/CTavopcbDoc.h"
#include "model/SPoly.h"
#include "model/cPlane.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <clocale>
#include <cstdio>
#include <map>

namespace {

std::int64_t PadsOf(std::int64_t n)
{
    return n * n * 16;
}

std::size_t ContourCount(const SPoly* pFill)
{
    std::size_t n = 0;
    for (const SPoly* c = pFill; c; c = c->NextPreorder())
        ++n;
    return n;
}

void BM_PlaneFill(benchmark::State& state)
{
    const auto doc = MakeBenchBoard(static_cast<std::int32_t>(state.range(0)));
    // The pads connect by their connectivity groups, which the idle steps build.
    doc->MarkConnectivityDirty();
    while (doc->ConnectivityIdleStep()) {
    }
    cPlane& plane = BenchBoardPlane(*doc);
    for (auto _ : state) {
        if (plane.Update() != cPlane::UpdateResult::Filled)
            state.SkipWithError("the plane was not filled");
    }
    const double pads = static_cast<double>(PadsOf(state.range(0)));
    state.counters["pads"] = pads;
    state.counters["per pad"] = benchmark::Counter(
        pads, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["contours"] = static_cast<double>(ContourCount(plane.GetFill()));
    state.counters["thermals"] = static_cast<double>(plane.GetThermals().size());
}

// The console output, and the growth of the fill time between the two boards at the end.
class GrowthReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
                m_seconds[run.run_name.args] = {run.GetAdjustedRealTime() / unit,
                                                run.GetAdjustedCPUTime() / unit};
            }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto small = m_seconds.find("10"), large = m_seconds.find("30");
        if (small == m_seconds.end() || large == m_seconds.end())
            return;
        const auto line = [&](const char* what, double Times::*time) {
            const double a = small->second.*time, b = large->second.*time;
            if (a <= 0)
                return;
            std::printf("Plane fill (%s): %.2f us per pad at N = 10, %.2f us per pad at N = 30; "
                        "the time grows %.2f times for 9 times the pads\n",
                        what, a / double(PadsOf(10)) * 1e6, b / double(PadsOf(30)) * 1e6, b / a);
        };
        line("real time", &Times::real);
        line("CPU time", &Times::cpu);
    }

private:
    struct Times {
        double real = 0;
        double cpu = 0;
    };
    std::map<std::string, Times> m_seconds;
};

} // namespace

BENCHMARK(BM_PlaneFill)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    GrowthReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
