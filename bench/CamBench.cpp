// Manufacturing output of the benchmark board: every Gerber and drill file and the report,
// with the board's ground plane on Inner 1 unfilled (argument 0) or filled (argument 1).

#include "bench/BenchBoard.h"
#include "document/CTavopcbDoc.h"
#include "interchange/CCamExport.h"
#include "model/cPlane.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <clocale>
#include <cstdio>
#include <memory>

namespace {

// Returns null when the plane was asked for but did not fill, so callers must test the result.
std::unique_ptr<CTavopcbDoc> MakeBoard(std::int32_t n, bool withPlane)
{
    auto doc = MakeBenchBoard(n);
    if (!withPlane)
        return doc;
    // The plane connects the ground pads by their connectivity groups.
    doc->MarkConnectivityDirty();
    // Idle steps run until one reports no more work, since Update needs the finished groups.
    while (doc->ConnectivityIdleStep()) {
    }
    if (BenchBoardPlane(*doc).Update() != cPlane::UpdateResult::Filled)
        return nullptr;
    return doc;
}

void BM_CamExport(benchmark::State& state)
{
    const auto n = static_cast<std::int32_t>(state.range(0));
    const bool plane = state.range(1) != 0;
    const auto doc = MakeBoard(n, plane);
    if (!doc) {
        state.SkipWithError("the plane was not filled");
        return;
    }
    QTemporaryDir dir;
    const auto entries = CCamExport::DefaultEntries(QStringLiteral("bench"));
    // Kept outside the loop so the sizes below are those of the last run; each run writes to the
    // same temporary folder, which is removed with dir.
    CCamExport::Result result;
    for (auto _ : state) {
        result = CCamExport::Run(*doc, dir.path(), entries, CCamOptions{}, {});
        benchmark::DoNotOptimize(result);
    }
    std::int64_t total = 0;
    for (const QString& path : result.written) {
        const std::int64_t size = QFileInfo(path).size();
        total += size;
        state.counters[QFileInfo(path).suffix().toStdString()] = double(size);
    }
    state.counters["bytes"] = double(total);
    state.counters["pads"] = double(16 * n * n);
}
// The arguments are the board size N and the plane switch. CPU time is summed over the whole
// process, while wall-clock time decides the number of iterations.
BENCHMARK(BM_CamExport)
    ->Args({10, 1})
    ->Args({30, 0})
    ->Args({30, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // Comes after QGuiApplication, whose constructor takes the locale from the environment on
    // Unix, and brings back the decimal point for C number formatting.
    std::setlocale(LC_ALL, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
