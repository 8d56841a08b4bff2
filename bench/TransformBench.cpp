// The edit transaction on the benchmark board: moving the first objects of the list (footprints,
// vias and tracks, with the tracks attached to the pads left behind following), one phase at
// a time: begin, 20 drag steps, commit, undo, redo. The first argument is how many objects
// move, the second the board's N (16: about 5,300 objects, 52: about 58,400).

#include "bench/BenchBoard.h"
#include "document/CTavopcbDoc.h"
#include "document/CTransformCmd.h"
#include "model/cPCBObject.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <chrono>
#include <clocale>

namespace {

enum class Phase { Begin, Moves, Commit, Undo, Redo };

std::vector<cPCBObject*> FirstObjects(const CTavopcbDoc& doc, std::int64_t n)
{
    std::vector<cPCBObject*> list;
    for (const auto& p : doc.GetObjects()) {
        if (std::int64_t(list.size()) == n)
            break;
        list.push_back(p.get());
    }
    return list;
}

void Drag(CTransformCmd& cmd)
{
    for (int step = 1; step <= 20; ++step) {
        cmd.Restore();
        for (cPCBObject* p : cmd.GetCopies())
            if (p->GetFlags() & cPCBObject::kFlagHidden)
                p->Offset(step * 100, step * 50);
        cmd.StretchAttached();
    }
}

void Run(benchmark::State& state, Phase phase)
{
    const auto doc = MakeBenchBoard(static_cast<std::int32_t>(state.range(1)));
    // The document builds its search index on the first search after objects came.
    std::vector<cPCBObject*> found;
    doc->FindInRect(doc->GetExtents(), ~0u, ~0u, found);
    for (auto _ : state) {
        double seconds = 0;
        using Clock = std::chrono::steady_clock;
        const std::vector<cPCBObject*> objects = FirstObjects(*doc, state.range(0));
        auto cmd = std::make_unique<CTransformCmd>(*doc, objects);
        CTransformCmd* p = cmd.get();
        auto t0 = Clock::now();
        p->Begin();
        auto t1 = Clock::now();
        if (phase == Phase::Begin)
            seconds += std::chrono::duration<double>(t1 - t0).count();
        t0 = Clock::now();
        Drag(*p);
        t1 = Clock::now();
        if (phase == Phase::Moves)
            seconds += std::chrono::duration<double>(t1 - t0).count();
        t0 = Clock::now();
        p->Commit(CTransformCmd::kCommitAll);
        t1 = Clock::now();
        if (phase == Phase::Commit)
            seconds += std::chrono::duration<double>(t1 - t0).count();
        doc->GetHistory().Record(std::move(cmd));
        t0 = Clock::now();
        doc->GetHistory().Undo();
        t1 = Clock::now();
        if (phase == Phase::Undo)
            seconds += std::chrono::duration<double>(t1 - t0).count();
        t0 = Clock::now();
        doc->GetHistory().Redo();
        t1 = Clock::now();
        if (phase == Phase::Redo)
            seconds += std::chrono::duration<double>(t1 - t0).count();
        // Back to the board as built, so every iteration moves the same objects.
        doc->GetHistory().Undo();
        state.SetIterationTime(seconds);
    }
    state.counters["board objects"] = double(doc->GetObjectCount());
}

void BM_Begin(benchmark::State& s)
{
    Run(s, Phase::Begin);
}
void BM_TwentyMoves(benchmark::State& s)
{
    Run(s, Phase::Moves);
}
void BM_Commit(benchmark::State& s)
{
    Run(s, Phase::Commit);
}
void BM_Undo(benchmark::State& s)
{
    Run(s, Phase::Undo);
}
void BM_Redo(benchmark::State& s)
{
    Run(s, Phase::Redo);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Args({1000, 16})->Args({1000, 52})->Args({10000, 16})->Args({10000, 52});
    b->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Begin)->Apply(Sizes);
BENCHMARK(BM_TwentyMoves)->Apply(Sizes);
BENCHMARK(BM_Commit)->Apply(Sizes);
BENCHMARK(BM_Undo)->Apply(Sizes);
BENCHMARK(BM_Redo)->Apply(Sizes);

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
