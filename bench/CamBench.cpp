// Manufacturing output of the benchmark board: every Gerber and drill file and the report.
//
// The shared benchmark board with the pieces the board model has today: footprints, pads,
// nets and vias. Tracks and power planes are not part of the model yet; the plane is stood in
// for by its fill (the plane outline less each pad's and via's clearance, without thermal
// spokes), drawn as a polygon set on Inner 1 as a plane draws its fill.

#include "bench/BenchBoard.h"
#include "document/CTavopcbDoc.h"
#include "interchange/CCamExport.h"
#include "model/CDrawContext.h"
#include "model/LayerTable.h"
#include "model/SPoly.h"
#include "model/cPad.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <memory>

namespace {

constexpr std::int32_t kPitch = 22000;
constexpr std::int32_t kPlaneClearance = 500;
// Pen of the plane fill's outline, micrometres.
constexpr std::int32_t kPlanePen = 250;

std::unique_ptr<cPad> MakePad(std::int32_t kind, std::int32_t cx, std::int32_t cy, std::int32_t size,
                              std::int32_t hole)
{
    auto p = std::make_unique<cPad>();
    p->SetPadKind(kind);
    p->SetKind(cPad::kRound);
    p->SetBox({cx - size / 2, cy - size / 2, cx - size / 2 + size, cy - size / 2 + size});
    p->SetHoleSize(hole, hole);
    return p;
}

// Draws a fixed polygon set on one layer, as a filled plane does.
class CPlaneFill : public cPCBObject {
public:
    CPlaneFill(std::unique_ptr<SPoly> pFill, std::int32_t layer) : m_pFill(std::move(pFill))
    {
        SetLayer(layer);
    }
    void Draw(CDrawContext& dc) override
    {
        if (dc.GetLayer() != GetLayer())
            return;
        dc.SelectPen(0, kPlanePen, 0);
        dc.DrawSPoly(m_pFill.get(), nullptr);
    }

private:
    std::unique_ptr<SPoly> m_pFill;
};

std::unique_ptr<CTavopcbDoc> MakeBoard(std::int32_t n, bool withPlane)
{
    auto doc = MakeBenchBoard(n);
    if (!withPlane)
        return doc;
    // The clearances of the board's pads and vias, at the places the board description gives.
    const std::int32_t w = BenchBoardSize(n);
    auto holes = std::make_unique<SPoly>();
    const auto cut = [&](const cPad& pad) {
        if (auto pOutline = pad.MakeClearanceOutline(kLayerInner1, cPCBObject::kOutlineGrow,
                                                     kPlaneClearance, nullptr))
            holes->AppendSet(std::move(pOutline));
    };
    for (std::int32_t i = 0; i < n; ++i) {
        for (std::int32_t j = 0; j < n; ++j) {
            const std::int32_t ox = 5000 + i * kPitch, oy = w - 5000 - j * kPitch;
            for (std::int32_t p = 0; p < 16; ++p)
                cut(*MakePad(cPad::kThroughHole, ox + (p < 8 ? 0 : 7620), oy - (p % 8) * 2540,
                             1600, 800));
            if (i + 1 < n)
                for (std::int32_t p = 8; p <= 14; ++p)
                    cut(*MakePad(cPad::kVia, (ox + 7620 + ox + kPitch) / 2, oy - (p % 8) * 2540,
                                 600, 300));
        }
    }
    auto fill = std::make_unique<SPoly>();
    const CPoint outline[4] = {{1000, 1000}, {w - 1000, 1000}, {w - 1000, w - 1000},
                               {1000, w - 1000}};
    fill->SetPoints(outline, 4);
    fill->Subtract(*holes);
    doc->AddObject(std::make_unique<CPlaneFill>(std::move(fill), kLayerInner1),
                   CTavopcbDoc::kSetDocument);
    return doc;
}

void BM_CamExport(benchmark::State& state)
{
    const auto n = static_cast<std::int32_t>(state.range(0));
    const bool plane = state.range(1) != 0;
    const auto doc = MakeBoard(n, plane);
    QTemporaryDir dir;
    const auto entries = CCamExport::DefaultEntries(QStringLiteral("bench"));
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
    std::setlocale(LC_ALL, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
