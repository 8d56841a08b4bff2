#pragma once

#include "document/CTavopcbDoc.h"
#include "model/LayerTable.h"
#include "model/cCompData.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "model/cRect.h"
#include "model/cTrack.h"

#include <QString>

#include <cstdint>
#include <memory>

// A small board as a designer leaves it before placing: a 60 x 40 mm outline, a keep-out
// rectangle, four eight-pad surface-mount footprints "U1".."U4" (U4 locked, U3 partly off the
// board), a through-hole footprint "J1" on the bottom side, the nets "GND" (pin 4 of every
// U and pin 2 of J1), "N1" (U1.5 to U2.1 through a via, with a Top track from the pad to the
// via and another on to U2.1, attached at both ends), "N2" (U2.6 to U3.2), "N3" (U3.7
// to U4.3) and "N4" (U1.8 to J1.1).
namespace placement_board {

constexpr std::int32_t kWidth = 60000;
constexpr std::int32_t kHeight = 40000;

inline std::unique_ptr<cPad> Pad(std::int32_t kind, std::int32_t layer, std::int32_t x,
                                 std::int32_t y, std::int32_t w, std::int32_t h)
{
    auto pad = std::make_unique<cPad>();
    pad->SetPadKind(kind);
    pad->SetShape(PadShape::kRound);
    pad->SetBox({x - w / 2, y - h / 2, x + w / 2, y + h / 2});
    if (kind != cPad::kSurfaceMount)
        pad->SetHoleSize(w / 2, w / 2);
    pad->SetLayer(layer);
    return pad;
}

// Pads 1-4 down the left column, 5-8 up the right one, 1.27 mm apart, 5 mm between columns.
inline std::unique_ptr<cFootPrint> SmdFootprint(const QString& id, double x, double y)
{
    auto fp = std::make_unique<cFootPrint>();
    fp->SetId(id);
    fp->SetName(QStringLiteral("SOIC8"));
    for (std::int32_t p = 0; p < 8; ++p) {
        const std::int32_t row = p < 4 ? p : 7 - p;
        auto pad = Pad(cPad::kSurfaceMount, kLayerTop, p < 4 ? 0 : 5000, -row * 1270, 600, 1500);
        pad->SetPinName(QString::number(p + 1));
        fp->AddChild(std::move(pad));
    }
    fp->RecalcBounds();
    fp->SetMatrix({1, 0, x, 0, 1, y});
    return fp;
}

inline std::unique_ptr<cTrack> Track(std::int32_t layer, CPoint a, CPoint b, cPad& start, cPad& end)
{
    auto track = std::make_unique<cTrack>();
    track->SetLayer(layer);
    track->SetWidth(250);
    track->AddPoint(a, nullptr);
    track->AddPoint(b, nullptr);
    track->Attach(false, &start);
    track->Attach(true, &end);
    track->RecalcBounds(nullptr);
    return track;
}

inline cPad& PadOf(const cFootPrint& fp, std::int32_t pin)
{
    return *fp.FindPad(QString::number(pin));
}

inline void Connect(CTavopcbDoc& doc, const QString& name,
                    std::initializer_list<std::pair<const char*, std::int32_t>> pins)
{
    auto net = std::make_unique<cNet>(name);
    for (const auto& [id, pin] : pins)
        net->AddConnection(QString::fromLatin1(id), QString::number(pin));
    doc.AddNet(std::move(net));
}

inline void Build(CTavopcbDoc& doc)
{
    doc.SetOutlineRect({0, 0, kWidth, kHeight});
    doc.SetOrigin(0, 0, false);
    CTavopcbDoc::OwnedObjects objects;
    auto keepOut = std::make_unique<cRect>();
    keepOut->SetBox({40000, 25000, 52000, 33000});
    keepOut->SetLayer(kLayerKeepOutTop);
    objects.push_back(std::move(keepOut));

    auto u1 = SmdFootprint(QStringLiteral("U1"), 8000, 30000);
    auto u2 = SmdFootprint(QStringLiteral("U2"), 30000, 30000);
    auto u3 = SmdFootprint(QStringLiteral("U3"), -1500, 12000);
    auto u4 = SmdFootprint(QStringLiteral("U4"), 45000, 12000);
    u4->SetFlags(cPCBObject::kFlagLocked, cPCBObject::kFlagLocked);
    auto j1 = std::make_unique<cFootPrint>();
    j1->SetId(QStringLiteral("J1"));
    j1->SetName(QStringLiteral("HDR2"));
    for (std::int32_t p = 0; p < 2; ++p) {
        auto pad = Pad(cPad::kThroughHole, 0, p * 2540, 0, 1600, 1600);
        pad->SetPinName(QString::number(p + 1));
        j1->AddChild(std::move(pad));
    }
    j1->RecalcBounds();
    // The bottom side: mirrored in x, as turning a footprint over leaves it.
    j1->SetMatrix({-1, 0, 20000, 0, 1, 6000});
    j1->SetBottom(true);

    cPad& from = PadOf(*u1, 5);
    cPad& to = PadOf(*u2, 1);
    const CPoint a = from.GetCenter();
    const CPoint b = to.GetCenter();
    const CPoint m{(a.x + b.x) / 2, a.y};
    auto via = Pad(cPad::kVia, 0, m.x, m.y, 600, 600);
    auto top = Track(kLayerTop, a, m, from, *via);
    auto second = Track(kLayerTop, m, b, *via, to);
    cPad* pVia = via.get();

    objects.push_back(std::move(via));
    objects.push_back(std::move(top));
    objects.push_back(std::move(u1));
    objects.push_back(std::move(u2));
    objects.push_back(std::move(u3));
    objects.push_back(std::move(second));
    objects.push_back(std::move(u4));
    objects.push_back(std::move(j1));
    doc.AddObjects(std::move(objects), CTavopcbDoc::kSetDocument);

    Connect(doc, QStringLiteral("GND"), {{"U1", 4}, {"U2", 4}, {"U3", 4}, {"U4", 4}, {"J1", 2}});
    Connect(doc, QStringLiteral("N1"), {{"U1", 5}, {"U2", 1}});
    Connect(doc, QStringLiteral("N2"), {{"U2", 6}, {"U3", 2}});
    Connect(doc, QStringLiteral("N3"), {{"U3", 7}, {"U4", 3}});
    Connect(doc, QStringLiteral("N4"), {{"U1", 8}, {"J1", 1}});
    for (const char* id : {"U1", "U2", "U3", "U4", "J1"})
        doc.AddComponent(std::make_unique<cCompData>(QString::fromLatin1(id),
                                                     QStringLiteral("SOIC8"), QString()));
    doc.RelinkNets();
    cNet* pN1 = doc.FindNet(QStringLiteral("N1"));
    pVia->SetNet(pN1);
    pN1->AddPad(pVia);
    doc.ResolveNets();
    doc.MarkConnectivityDirty();
}

// The footprint with the identifier.
inline cFootPrint* Footprint(const CTavopcbDoc& doc, const char* id)
{
    CTavopcbDoc::ObjectPos pos = doc.GetFirstObjectPosition();
    return doc.FindFootprint(QString::fromLatin1(id), pos);
}

} // namespace placement_board
