// The workspace bar's pages at idle time on the benchmark board (N = 30: 900 footprints, four
// copper layers). Run offscreen (QT_QPA_PLATFORM=offscreen is set here) from a Release build.
// Target: an idle pass of the Layers page with nothing changed under 0.1 ms.

#include "app/CLayersPane.h"
#include "bench/BenchBoard.h"
#include "bench/ViewBenchMain.h"
#include "document/CTavopcbDoc.h"
#include "view/CTavopcbView.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Board {
    std::unique_ptr<CTavopcbDoc> pDoc = MakeBenchBoard(30);
    std::unique_ptr<CTavopcbView> pView = std::make_unique<CTavopcbView>();
    std::unique_ptr<CLayersPane> pPage;

    Board()
    {
        pDoc->AddView(pView.get());
        pView->resize(1280, 900);
        pView->OnInitialUpdate();
        pPage = std::make_unique<CLayersPane>([this]() -> CViewBase* { return pView.get(); });
        pPage->OnUpdatePane(0);
    }
    ~Board()
    {
        pPage.reset();
        pDoc->RemoveView(pView.get());
    }
};

std::unique_ptr<Board> g_board;

Board& TheBoard()
{
    if (!g_board)
        g_board = std::make_unique<Board>();
    return *g_board;
}

// The idle mirror when the view's state is as the page shows it: compares, writes nothing.
void BM_LayersPageIdleUnchanged(benchmark::State& state)
{
    Board& board = TheBoard();
    for (auto _ : state)
        benchmark::DoNotOptimize(board.pPage->OnUpdatePane(0));
    state.counters["cell writes"] = board.pPage->GetCellWrites();
}
BENCHMARK(BM_LayersPageIdleUnchanged)->Unit(benchmark::kMicrosecond);

// One layer switched between passes: the page rewrites the cells that changed.
void BM_LayersPageIdleAfterALayerSwitch(benchmark::State& state)
{
    Board& board = TheBoard();
    const std::uint32_t visible = board.pView->GetVisibleMask();
    bool hidden = false;
    for (auto _ : state) {
        hidden = !hidden;
        board.pView->SetVisibleMask(hidden ? visible & ~2u : visible);
        benchmark::DoNotOptimize(board.pPage->OnUpdatePane(0));
    }
    board.pView->SetVisibleMask(visible);
}
BENCHMARK(BM_LayersPageIdleAfterALayerSwitch)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunViewBenchmarks(argc, argv, [] { g_board.reset(); });
}
