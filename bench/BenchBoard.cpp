/*
 * Builds a square grid of wired footprints in memory as a document for the benchmarks. Pads are
 * made first and remembered by footprint and pin index; nets, vias and tracks then use the same
 * index k = i * n + j, where the right-hand neighbour is k + n. Objects are collected in one list
 * and handed to the document together, the plane last. Only then are the vias tied to their nets
 * and the links resolved.
 */
#include "bench/BenchBoard.h"

#include "document/CTavopcbDoc.h"
#include "model/LayerTable.h"
#include "model/cCompData.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "model/cPlane.h"
#include "model/cTrack.h"

#include <vector>

namespace {

constexpr std::int32_t kPitch = 22000;   // between footprints, both ways
constexpr std::int32_t kRowSpan = 7620;  // between the two pad rows
constexpr std::int32_t kPadPitch = 2540; // along a row
constexpr std::int32_t kPadSize = 1600;
constexpr std::int32_t kPadHole = 800;
constexpr std::int32_t kViaSize = 600;
constexpr std::int32_t kViaHole = 300;
constexpr std::int32_t kTrackWidth = 250;
constexpr std::int32_t kPlaneSpokeWidth = 400;
constexpr std::int32_t kPlaneClearance = 500;
constexpr std::int32_t kPlaneInset = 1000; // from the board's edges

// Centred on (x, y) by halving size, so an even size keeps its exact diameter: 1600 at x = 0 spans
// -800 to 800.
std::unique_ptr<cPad> RoundPad(std::int32_t kind, std::int32_t x, std::int32_t y, std::int32_t size,
                               std::int32_t hole)
{
    auto pad = std::make_unique<cPad>();
    pad->SetPadKind(kind);
    pad->SetShape(PadShape::kRound);
    pad->SetBox({x - size / 2, y - size / 2, x + size / 2, y + size / 2});
    pad->SetHoleSize(hole, hole);
    return pad;
}

// Width and points are set before RecalcBounds is called. The caller must pass pads centred on
// (x1, y) and (x2, y), in that order.
std::unique_ptr<cTrack> Track(std::int32_t layer, std::int32_t x1, std::int32_t x2, std::int32_t y,
                              cPad& start, cPad& end)
{
    auto track = std::make_unique<cTrack>();
    track->SetLayer(layer);
    track->SetWidth(kTrackWidth);
    track->AddPoint({x1, y}, nullptr);
    track->AddPoint({x2, y}, nullptr);
    track->Attach(false, &start);
    track->Attach(true, &end);
    track->RecalcBounds(nullptr);
    return track;
}

// Footprints, component entries and net connections are matched by this text, so all of them must
// take it from here.
QString FootprintId(std::int32_t k)
{
    return QStringLiteral("U%1").arg(k);
}

} // namespace

std::unique_ptr<CTavopcbDoc> MakeBenchBoard(std::int32_t n)
{
    auto doc = std::make_unique<CTavopcbDoc>();
    const std::int32_t w = BenchBoardSize(n);
    doc->SetOutlineRect({0, 0, w, w});
    doc->SetOrigin(0, 0, false);
    doc->SetEnabledLayers(doc->GetEnabledLayers() | (1u << kLayerTop) | (1u << kLayerBottom) |
                          (1u << kLayerInner1) | (1u << (kLayerInner1 + 1)));
    // Each footprint's pads by pin index, for the tracks that end on them.
    std::vector<std::vector<cPad*>> pads(static_cast<std::size_t>(n) * n);

    CTavopcbDoc::OwnedObjects objects;
    for (std::int32_t i = 0; i < n; ++i) {
        for (std::int32_t j = 0; j < n; ++j) {
            const std::int32_t k = i * n + j;
            auto fp = std::make_unique<cFootPrint>();
            fp->SetId(FootprintId(k));
            fp->SetName(QStringLiteral("DIP16"));
            fp->SetDescription(QStringLiteral("74HC595"));
            for (std::int32_t p = 0; p < 16; ++p) {
                // Both columns run from y = 0 towards lower y, so pad p faces pad p - 8: index 9
                // sits at (7620, -2540), level with index 1.
                auto pad = RoundPad(cPad::kThroughHole, p < 8 ? 0 : kRowSpan, -(p % 8) * kPadPitch,
                                    kPadSize, kPadHole);
                pad->SetLayer(0);
                pad->SetPinName(QString::number(p + 1));
                pads[static_cast<std::size_t>(k)].push_back(pad.get());
                fp->AddChild(std::move(pad));
            }
            fp->RecalcBounds();
            const std::int32_t ox = 5000 + i * kPitch;
            // Rows step down from the high end of y: with n = 10 the board is 230000 high, row 0
            // lies at 225000 and row 9 at 27000.
            const std::int32_t oy = w - 5000 - j * kPitch;
            fp->SetMatrix({1, 0, double(ox), 0, 1, double(oy)});
            objects.push_back(std::move(fp));
            doc->AddComponent(std::make_unique<cCompData>(FootprintId(k), QStringLiteral("DIP16"),
                                                          QStringLiteral("74HC595")));
        }
    }

    auto gnd = std::make_unique<cNet>(QStringLiteral("GND"));
    for (std::int32_t k = 0; k < n * n; ++k)
        gnd->AddConnection(FootprintId(k), QStringLiteral("8"));
    doc->AddNet(std::move(gnd));
    // The net of pin p + 1 of each footprint that continues to the right, by k * 16 + p.
    std::vector<cNet*> chained(static_cast<std::size_t>(n) * n * 16, nullptr);
    for (std::int32_t k = 0; k < n * n; ++k) {
        const std::int32_t i = k / n;
        for (std::int32_t p = 0; p < 16; ++p) {
            // Index 7 is already on GND, and left-hand pins beyond the first column join the net
            // of the neighbour on their left. What remains starts a net here, even if that net
            // keeps a single pin.
            if (p == 7 || (p < 7 && i > 0))
                continue;
            auto net = std::make_unique<cNet>(QStringLiteral("N%1_%2").arg(k).arg(p));
            net->AddConnection(FootprintId(k), QString::number(p + 1));
            if (p >= 8 && p <= 14 && i + 1 < n) {
                // Pin p + 1 meets the pin facing it next door: p = 8 links pin 9 to pin 1, p = 14
                // links pin 15 to pin 7.
                net->AddConnection(FootprintId(k + n), QString::number(p - 7));
                chained[static_cast<std::size_t>(k) * 16 + p] = net.get();
            }
            doc->AddNet(std::move(net));
        }
    }

    // A via half way along every connection to the right-hand neighbour, on its net, with a
    // track on Top from the left pad to the via and one on Bottom on to the right pad.
    std::vector<std::pair<cPad*, cNet*>> vias;
    for (std::int32_t k = 0; k < n * n; ++k) {
        const std::int32_t i = k / n;
        const std::int32_t j = k % n;
        if (i + 1 >= n)
            continue;
        const std::int32_t ox = 5000 + i * kPitch;
        const std::int32_t oy = w - 5000 - j * kPitch;
        for (std::int32_t p = 8; p <= 14; ++p) {
            // These sums repeat the pad offsets and the footprint's shift, so they must change
            // with them. For i = 0 the pads are at x = 12620 and 27000 and the via at 19810.
            const std::int32_t y = oy - (p % 8) * kPadPitch;
            const std::int32_t xa = ox + kRowSpan;
            const std::int32_t xb = ox + kPitch;
            const std::int32_t xm = (xa + xb) / 2;
            auto via = RoundPad(cPad::kVia, xm, y, kViaSize, kViaHole);
            vias.emplace_back(via.get(), chained[static_cast<std::size_t>(k) * 16 + p]);
            // Both tracks are built before via is moved into the list, as they need to dereference
            // it.
            auto a = Track(kLayerTop, xa, xm, y, *pads[static_cast<std::size_t>(k)][std::size_t(p)],
                           *via);
            auto b = Track(kLayerBottom, xm, xb, y, *via,
                           *pads[static_cast<std::size_t>(k + n)][std::size_t(p - 8)]);
            objects.push_back(std::move(via));
            objects.push_back(std::move(a));
            objects.push_back(std::move(b));
        }
    }
    // The ground plane over the whole board; its Update fills it.
    auto plane = std::make_unique<cPlane>();
    plane->SetLayer(kLayerInner1);
    plane->SetNetName(QStringLiteral("GND"));
    plane->SetSpokeWidth(kPlaneSpokeWidth);
    plane->SetClearance(kPlaneClearance);
    plane->SetFlags(cPlane::kRemoveIslands | cPlane::kConnectByNet | cPlane::kNewPlane, 0xFF);
    const std::int32_t lo = kPlaneInset, hi = w - kPlaneInset;
    const CPoint outline[4] = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}};
    plane->SetPoints(outline);
    plane->RecalcBounds(nullptr);
    objects.push_back(std::move(plane));
    doc->AddObjects(std::move(objects), CTavopcbDoc::kSetDocument);
    for (auto [pVia, pNet] : vias) {
        // Vias are not footprint pins, so the connections above cannot name them; each is linked
        // by hand in both directions.
        pVia->SetNet(pNet);
        pNet->AddPad(pVia);
    }
    doc->RelinkNets();
    doc->ResolveNets();
    doc->MarkConnectivityDirty();
    return doc;
}

cPlane& BenchBoardPlane(CTavopcbDoc& doc)
{
    // Relies on the plane being the last object, so call it before anything else is added to the
    // board.
    return static_cast<cPlane&>(*doc.GetObjects().back());
}
