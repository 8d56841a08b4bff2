// Painting and picking of the board view on a big board: 100,000 box shapes over the 18
// copper layers (a full repaint at zoom to fit: target 16 ms). Run offscreen
// (QT_QPA_PLATFORM=offscreen is set here) from a Release build.

#include "bench/BenchBoard.h"
#include "bench/ViewBenchMain.h"
#include "document/CTavopcbDoc.h"
#include "model/cRect.h"
#include "view/CTavopcbView.h"

#include <QApplication>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr std::uint32_t kCopperLayers = 0x1FFFE6;

// One board and one view for all benchmarks of a size.
struct BigBoard {
    std::unique_ptr<CTavopcbDoc> pDoc;
    std::unique_ptr<CTavopcbView> pView;

    explicit BigBoard(int count)
    {
        pDoc = std::make_unique<CTavopcbDoc>();
        pDoc->SetEnabledLayers(0xFFFFFFFF);
        // 400 x 300 mm for 100,000 boxes of 0.3 to 3 mm on the 18 copper layers; smaller
        // boards keep the same density, so picking meets as many objects near the point.
        const double side = std::sqrt(count / 100000.0);
        const int w = int(400000 * side);
        const int h = int(300000 * side);
        pDoc->SetBoardRect({0, -h, w, 0});
        std::vector<std::int32_t> layers;
        for (std::int32_t l = 0; l < 32; ++l)
            if (kCopperLayers & (1u << l))
                layers.push_back(l);
        std::mt19937 rng(1);
        std::uniform_int_distribution<int> x(1000, w - 5000);
        std::uniform_int_distribution<int> y(-h + 1000, -5000);
        std::uniform_int_distribution<int> size(300, 3000);
        CTavopcbDoc::OwnedObjects boxes;
        for (int i = 0; i < count; ++i) {
            auto p = std::make_unique<cRect>();
            const int x0 = x(rng), y0 = y(rng);
            p->SetBox({x0, y0, x0 + size(rng), y0 + size(rng)});
            p->SetLayer(layers[std::size_t(i) % layers.size()]);
            boxes.push_back(std::move(p));
        }
        pDoc->AddObjects(std::move(boxes), CTavopcbDoc::kSetDocument);
        pDoc->RecalcExtents();
        pView = std::make_unique<CTavopcbView>();
        pDoc->AddView(pView.get());
        pView->resize(1280, 900);
        pView->show();
        QApplication::processEvents();
        pView->OnInitialUpdate();
        pView->SetVisibleMask(kCopperLayers | 0x0E00001F);
        pView->SetViewFlags(pView->GetViewFlags() | CTavopcbView::kViewCrossHair);
        pView->OnViewBoard();
        pView->repaint();
    }
    ~BigBoard()
    {
        pView.reset();
        pDoc.reset();
    }
};

// Made on first use, destroyed before the application object goes.
std::unique_ptr<BigBoard> g_boards[2];

BigBoard& Board(int count)
{
    auto& slot = g_boards[count >= 100000 ? 1 : 0];
    if (!slot)
        slot = std::make_unique<BigBoard>(count);
    return *slot;
}

void FullRepaint(benchmark::State& state, bool fit)
{
    CTavopcbView& view = *Board(100000).pView;
    if (fit)
        view.OnViewBoard();
    else
        view.SetZoom(1.0);
    view.repaint();
    if (!BandsDrawThePictureOfOnePiece(view))
        state.SkipWithError("the picture drawn in bands differs from the one drawn whole");
    for (auto _ : state) {
        view.Invalidate();
        view.repaint();
    }
}

void BM_FullRepaintZoomToFit(benchmark::State& state)
{
    FullRepaint(state, true);
}
BENCHMARK(BM_FullRepaintZoomToFit)->Unit(benchmark::kMillisecond);

void BM_FullRepaint100Percent(benchmark::State& state)
{
    FullRepaint(state, false);
}
BENCHMARK(BM_FullRepaint100Percent)->Unit(benchmark::kMillisecond);

// The pointer moves with the cross hair shown: only the overlay is painted again.
void BM_OverlayRepaintOnPointerMove(benchmark::State& state)
{
    CTavopcbView& view = *Board(100000).pView;
    view.OnViewBoard();
    view.repaint();
    int x = 100;
    for (auto _ : state) {
        x = x >= 1200 ? 100 : x + 7;
        view.DrawCrossHair(x, x / 2);
        view.repaint();
    }
    const std::uint64_t renders = view.BoardRenderCount();
    view.DrawCrossHair(5, 5);
    view.repaint();
    state.counters["board_renders"] = double(view.BoardRenderCount() - renders);
}
BENCHMARK(BM_OverlayRepaintOnPointerMove)->Unit(benchmark::kMillisecond);

// Picking near a point on boards of two sizes: the time should barely change.
void BM_FindObjectAt(benchmark::State& state)
{
    BigBoard& board = Board(int(state.range(0)));
    CTavopcbView& view = *board.pView;
    const CRect area = board.pDoc->GetBoardRect();
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> x(area.left, area.right);
    std::uniform_int_distribution<int> y(area.top, area.bottom);
    int found = 0;
    for (auto _ : state) {
        CPoint p{x(rng), y(rng)};
        found += view.FindObjectAt(p, CTavopcbView::kSnapTypeMask, 0xFFFFFFFF) != nullptr;
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_FindObjectAt)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same search by walking the document, for comparison.
void BM_DocumentSearchAt(benchmark::State& state)
{
    CTavopcbDoc& doc = *Board(int(state.range(0))).pDoc;
    const CRect area = doc.GetBoardRect();
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> x(area.left, area.right);
    std::uniform_int_distribution<int> y(area.top, area.bottom);
    int found = 0;
    for (auto _ : state) {
        const int cx = x(rng), cy = y(rng);
        CTavopcbDoc::ObjectPos pos;
        const CRect r{cx - 1270, cy - 1270, cx + 1270, cy + 1270};
        for (cPCBObject* p = doc.FindFirstInRect(pos, r, 0xFFFFFFFF, 0xFFFF); p;
             p = doc.FindNextInRect(pos, r, 0xFFFFFFFF, 0xFFFF))
            ++found;
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_DocumentSearchAt)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The longest idle step of a full connectivity rebuild of the benchmark board (N = 30,
// 14,400 pads) while a view shows the whole board: every changed ratsnest line asks the
// view to repaint its area.
void BM_RatsnestRebuildInAView(benchmark::State& state)
{
    const auto pDoc = MakeBenchBoard(30);
    auto pView = std::make_unique<CTavopcbView>();
    pDoc->AddView(pView.get());
    pView->resize(1280, 900);
    pView->show();
    QApplication::processEvents();
    pView->OnInitialUpdate();
    pView->OnViewBoard();
    pView->repaint();
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        pDoc->ClearConnectivity(true);
        QApplication::processEvents();
        pDoc->MarkConnectivityDirty();
        double longest = 0;
        for (bool more = true; more;) {
            const Clock::time_point start = Clock::now();
            more = pDoc->ConnectivityIdleStep();
            longest =
                std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
        }
        QApplication::processEvents();
        state.SetIterationTime(longest);
    }
    pView.reset();
}
BENCHMARK(BM_RatsnestRebuildInAView)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunViewBenchmarks(argc, argv, [] {
        for (auto& board : g_boards)
            board.reset();
    });
}
