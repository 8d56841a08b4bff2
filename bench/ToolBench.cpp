// The board view's interactive figures on the benchmark board at N = 68 (4,624 footprints,
// 31,892 vias, 63,784 tracks and the plane: 100,301 objects) in a 1280 x 900 view: one pointer
// move while the select tool drags 1, 100 or 10,000 selected objects (the move and the repaint
// of what it changed), hover picking with the tooltip text, and a full repaint of the whole
// board at zoom to fit. The board is opened from its saved file, as a user has it; the plane
// is not filled. Run offscreen (set here) from a Release build.

#include "bench/BenchBoard.h"
#include "bench/ViewBenchMain.h"
#include "document/CTavopcbDoc.h"
#include "model/cPCBObject.h"
#include "view/CSelectTool.h"
#include "view/CTavopcbView.h"
#include "view/CTool.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr std::int32_t kBoardN = 68;

// The board as saved and opened again: objects in the file's order, made as loading makes
// them.
std::unique_ptr<CTavopcbDoc> OpenedFromFile(CTavopcbDoc& built)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.pcb"));
    bool saved = false;
    {
        QFile file(path);
        saved = file.open(QIODevice::WriteOnly) && file.write(built.StoreToBytes()) > 0;
    }
    auto pDoc = std::make_unique<CTavopcbDoc>();
    if (!saved || !pDoc->OnOpenDocument(path)) {
        std::fprintf(stderr, "cannot save and open the board at %s\n", qPrintable(path));
        std::exit(1);
    }
    return pDoc;
}

struct Board {
    std::unique_ptr<CTavopcbDoc> pDoc;
    std::unique_ptr<CTavopcbView> pView;

    Board()
    {
        pDoc = OpenedFromFile(*MakeBenchBoard(kBoardN));
        pView = std::make_unique<CTavopcbView>();
        pDoc->AddView(pView.get());
        pView->resize(1280, 900);
        pView->show();
        QApplication::processEvents();
        pView->OnInitialUpdate();
        pView->OnActivateView(true);
        pView->OnViewBoard();
        pView->repaint();
    }
    ~Board()
    {
        pView.reset();
        pDoc.reset();
    }
};

std::unique_ptr<Board> g_pBoard;

Board& TheBoard()
{
    if (!g_pBoard)
        g_pBoard = std::make_unique<Board>();
    return *g_pBoard;
}

// The n objects whose middles lie nearest the middle of the board: a compact group, as a
// rubber band selects it.
std::vector<cPCBObject*> Nearest(const CTavopcbDoc& doc, std::size_t n)
{
    const CRect extents = doc.GetExtents().Normalized();
    const std::int64_t cx = (std::int64_t{extents.left} + extents.right) / 2;
    const std::int64_t cy = (std::int64_t{extents.top} + extents.bottom) / 2;
    std::vector<std::pair<std::int64_t, cPCBObject*>> all;
    for (const auto& p : doc.GetObjects()) {
        if (p->GetType() == cPCBObject::kTypePlane)
            continue;
        const CRect r = p->GetBoundingRect().Normalized();
        const std::int64_t dx = (std::int64_t{r.left} + r.right) / 2 - cx;
        const std::int64_t dy = (std::int64_t{r.top} + r.bottom) / 2 - cy;
        all.emplace_back(dx * dx + dy * dy, p.get());
    }
    n = std::min(n, all.size());
    std::partial_sort(all.begin(), all.begin() + std::ptrdiff_t(n), all.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<cPCBObject*> out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(all[i].second);
    return out;
}

// One pointer move of a drag of the selection, with the repaint it causes (target: 8 ms for
// 10,000 objects). The view is zoomed
// so that the group fills about a quarter of its width.
void BM_DragMove(benchmark::State& state)
{
    Board& board = TheBoard();
    CTavopcbView& view = *board.pView;
    QWidget* pViewport = view.viewport();
    const std::vector<cPCBObject*> group = Nearest(*board.pDoc, std::size_t(state.range(0)));
    CRect area = group.front()->GetBoundingRect().Normalized();
    for (const cPCBObject* p : group) {
        const CRect r = p->GetBoundingRect().Normalized();
        area = {std::min(area.left, r.left), std::min(area.top, r.top),
                std::max(area.right, r.right), std::max(area.bottom, r.bottom)};
    }
    const std::int32_t w = std::max<std::int32_t>(area.Width(), 20000);
    view.ZoomToRect({area.left - w, area.top - w, area.right + w, area.bottom + w});
    view.repaint();
    // The first object (the one nearest the middle) is picked and becomes dominant.
    std::vector<cPCBObject*> selection(group.rbegin(), group.rend());
    view.SetSelection(selection);
    const CRect first = group.front()->GetBoundingRect().Normalized();
    const CPoint at = view.BoardToDevice({int((std::int64_t{first.left} + first.right) / 2),
                                          int((std::int64_t{first.top} + first.bottom) / 2)});
    const QPoint start(at.x, at.y);
    CTool::SetCurrentToolId(CTool::kSelectTool);
    QTest::mouseMove(pViewport, start);
    QTest::mousePress(pViewport, Qt::LeftButton, {}, start);
    QTest::mouseMove(pViewport, start + QPoint(15, 0));
    view.repaint();
    if (!CSelectTool::Instance().GetTransaction())
        state.SkipWithError("the drag did not start");
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 20;
        QTest::mouseMove(pViewport, start + QPoint(15 + step, step / 2));
        view.repaint();
    }
    QTest::mouseRelease(pViewport, Qt::LeftButton, {}, start + QPoint(15 + step, step / 2));
    // Back as it was, for the next size.
    board.pDoc->GetHistory().Undo();
    view.Select(nullptr, false);
    view.OnViewBoard();
    view.repaint();
    state.counters["objects"] = double(group.size());
}
BENCHMARK(BM_DragMove)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// Hover: the select tool's pointer move over the board and the tooltip text there, at zoom to
// fit and at 100 %.
void BM_HoverPicking(benchmark::State& state)
{
    Board& board = TheBoard();
    CTavopcbView& view = *board.pView;
    if (state.range(0) == 0)
        view.OnViewBoard();
    else
        view.SetZoom(1.0);
    view.repaint();
    CTool::SetCurrentToolId(CTool::kSelectTool);
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> x(0, 1279), y(0, 899);
    std::size_t tips = 0;
    for (auto _ : state) {
        const QPoint p(x(rng), y(rng));
        QTest::mouseMove(view.viewport(), p);
        tips += view.ToolTipAt(p).isEmpty() ? 0 : 1;
    }
    state.counters["tips"] = double(tips) / double(state.iterations());
    view.OnViewBoard();
}
BENCHMARK(BM_HoverPicking)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The whole board drawn again at zoom to fit (target: 16 ms, one frame of a smooth pan and
// zoom).
void BM_FullRepaintAtFit(benchmark::State& state)
{
    CTavopcbView& view = *TheBoard().pView;
    view.OnViewBoard();
    view.repaint();
    if (!BandsDrawThePictureOfOnePiece(view))
        state.SkipWithError("the picture drawn in bands differs from the one drawn whole");
    for (auto _ : state) {
        view.Invalidate();
        view.repaint();
    }
}
BENCHMARK(BM_FullRepaintAtFit)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunViewBenchmarks(argc, argv, [] { g_pBoard.reset(); });
}
