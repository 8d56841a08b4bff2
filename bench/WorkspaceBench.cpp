// The workspace bar's pages at idle time on the benchmark board (N = 30: 900 footprints, four
// copper layers). Run offscreen (QT_QPA_PLATFORM=offscreen is set here) from a Release build.
// Targets: an idle pass of the Layers page with nothing changed under 0.1 ms; with the
// Netlist page's board Components folder open (900 footprint rows), the refresh walk after one
// command within 2 s of idle time and no idle pass longer than 20 ms.

#include "app/CLayersPane.h"
#include "app/CNetlistPane.h"
#include "app/CWorkspaceTree.h"
#include "bench/BenchBoard.h"
#include "bench/ViewBenchMain.h"
#include "document/CTavopcbDoc.h"
#include "view/CTavopcbView.h"

#include <QTreeWidgetItem>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

struct Board {
    std::unique_ptr<CTavopcbDoc> pDoc = MakeBenchBoard(30);
    std::unique_ptr<CTavopcbView> pView = std::make_unique<CTavopcbView>();
    std::unique_ptr<CLayersPane> pPage;
    std::unique_ptr<CNetlistPane> pNetlist;

    Board()
    {
        pDoc->AddView(pView.get());
        pView->resize(1280, 900);
        pView->OnInitialUpdate();
        pPage = std::make_unique<CLayersPane>([this]() -> CViewBase* { return pView.get(); });
        pPage->OnUpdatePane(0);
        pNetlist = std::make_unique<CNetlistPane>([this]() -> CViewBase* { return pView.get(); });
        pNetlist->OnUpdatePane(0);
        // Current Netlist > Components: every footprint's row.
        QTreeWidgetItem* pCurrent = pNetlist->GetTree()->topLevelItem(0)->child(0);
        pCurrent->setExpanded(true);
        pCurrent->child(0)->setExpanded(true);
    }
    ~Board()
    {
        pNetlist.reset();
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

// The refresh walk the Netlist page runs after a command: the time of the whole walk, with the
// longest single idle pass as a counter.
void BM_NetlistWalkAfterACommand(benchmark::State& state)
{
    Board& board = TheBoard();
    using Clock = std::chrono::steady_clock;
    double longest = 0;
    int passes = 0;
    for (auto _ : state) {
        board.pNetlist->OnDocumentChanged(0);
        const Clock::time_point start = Clock::now();
        bool more = true;
        passes = 0;
        while (more) {
            const Clock::time_point pass = Clock::now();
            more = board.pNetlist->OnUpdatePane(0);
            ++passes;
            longest = std::max(longest, std::chrono::duration<double>(Clock::now() - pass).count());
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["longest pass ms"] = longest * 1000;
    state.counters["passes"] = passes;
}
BENCHMARK(BM_NetlistWalkAfterACommand)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunViewBenchmarks(argc, argv, [] { g_board.reset(); });
}
