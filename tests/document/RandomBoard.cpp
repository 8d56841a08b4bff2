/*
 * Builds a board of random content from one seed, in stages that depend on each other. Footprints
 * come first and record their pads, nets then pick pins from those pads and lay tracks and vias
 * between them, and loose objects branch off those tracks or borrow those nets. Objects gather in
 * a staging list, with raw pointers to some of them kept aside for later stages. After the list is
 * shuffled and handed to the document, pads and nets are linked, a plane is updated if there is
 * one, and connectivity is marked dirty. All choices draw on one generator, so call order affects
 * the result.
 */
#include "tests/document/RandomBoard.h"

#include "document/CTavopcbDoc.h"
#include "model/LayerTable.h"
#include "model/cArc.h"
#include "model/cBitmap.h"
#include "model/cCompData.h"
#include "model/cDimLine.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "model/cPlane.h"
#include "model/cPoly.h"
#include "model/cRect.h"
#include "model/cText.h"
#include "model/cTrack.h"

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr std::int32_t kBoardSize = 80000;

// Good for a single Build, which moves both the document and the object list out of the builder.
class RandomBoardBuilder {
public:
    explicit RandomBoardBuilder(std::uint32_t seed) : m_random(seed) {}
    std::unique_ptr<CTavopcbDoc> Build();

private:
    // Both ends are included, and lo must not exceed hi, so callers that index a container need it
    // to hold at least one element.
    std::int32_t Int(std::int32_t lo, std::int32_t hi)
    {
        return std::uniform_int_distribution<std::int32_t>(lo, hi)(m_random);
    }
    // The draw has 100 equally likely values, so Chance(30) succeeds for 0 to 29.
    bool Chance(int percent) { return Int(0, 99) < percent; }
    // Coordinates run from 5000 to 75000, which keeps a placement point off the board's edge,
    // though what is drawn from it may reach further. Braces evaluate left to right, so x is
    // always drawn before y.
    CPoint Point() { return {Int(5000, kBoardSize - 5000), Int(5000, kBoardSize - 5000)}; }
    std::int32_t AnyLayer()
    {
        static constexpr std::int32_t kLayers[] = {
            kLayerTop,        kLayerBottom,  kLayerTopOverlay, kLayerBottomOverlay,
            kLayerInner1 + 1, kLayerDrawing, kLayerMechanical, kLayerKeepOutTop};
        return kLayers[Int(0, std::size(kLayers) - 1)];
    }

    std::unique_ptr<cPad> Pad(std::int32_t kind, CPoint c, std::int32_t layer);
    std::unique_ptr<cText> Text(CPoint at, std::int32_t layer, const char* text);
    std::unique_ptr<cTrack> Track(std::vector<CPoint> points, std::int32_t layer);
    std::unique_ptr<cArc> Arc(CPoint c, std::int32_t layer);
    std::unique_ptr<cRect> Box(CPoint c, std::int32_t layer);
    void AddFootprint(int k);
    void AddGroup();
    void AddNets();
    void Route(cPad& from, cPad& to, cNet* pNet);
    void AddLooseObjects();
    void AddPlane();

    // Adding, removing or reordering a draw shifts the ones after it and so changes the board a
    // given seed produces.
    std::mt19937 m_random;
    std::unique_ptr<CTavopcbDoc> m_doc;
    // Owns the board's objects until Build hands them over. The raw pointers below aim at objects
    // owned here or by a footprint in here; moving a unique_ptr leaves its object in place, so
    // they survive growth, the shuffle and the handover.
    CTavopcbDoc::OwnedObjects m_objects;
    std::vector<std::vector<cPad*>> m_pads; // by footprint
    std::vector<cTrack*> m_tracks;
    std::vector<std::pair<cPad*, cNet*>> m_netPads; // vias and free pads given a net directly
    // Name of the first net that got at least two pins; empty while there is none, which AddPlane
    // tests.
    QString m_planeNet;
};

std::unique_ptr<cPad> RandomBoardBuilder::Pad(std::int32_t kind, CPoint c, std::int32_t layer)
{
    auto pad = std::make_unique<cPad>();
    pad->SetPadKind(kind);
    pad->SetShape(static_cast<PadShape>(Int(0, 2)));
    const std::int32_t w = Int(4, 16) * 100;
    // Six pads in ten are as high as they are wide; the others draw a height of their own, from
    // 400 to 1600 like the width.
    const std::int32_t h = Chance(60) ? w : Int(4, 16) * 100;
    pad->SetBox({c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2});
    if (kind != cPad::kSurfaceMount) {
        // Half the shorter side keeps the hole inside the pad: a pad of 400 by 1600 gets a hole of
        // 200.
        const std::int32_t hole = std::min(w, h) / 2;
        pad->SetHoleSize(hole, hole);
    }
    // The layer argument counts for surface-mount pads alone; the other kinds get 0 whatever the
    // caller passes.
    pad->SetLayer(kind == cPad::kSurfaceMount ? layer : 0);
    if (Chance(20))
        pad->SetPlaneConnections(cPad::kPlaneInner1);
    return pad;
}

std::unique_ptr<cText> RandomBoardBuilder::Text(CPoint at, std::int32_t layer, const char* text)
{
    auto t = std::make_unique<cText>();
    t->SetLayer(layer);
    t->SetText(QByteArray(text));
    // This is a local copy, so the face and height set on it reach the text only through SetFont
    // below.
    FontRecord font = t->GetFont();
    if (Chance(30)) {
        t->SetFlags(0, cText::kFlagStroke);
        font.SetFace("DejaVu Sans");
    }
    if (Chance(20))
        t->SetFlags(cText::kFlagMirrored, cText::kFlagMirrored);
    font.lfHeight = Int(10, 40) * 100;
    t->SetFont(font);
    // The box is as high as the font, but its width is random and not measured from the text.
    t->SetBox({at.x, at.y, at.x + Int(10, 60) * 100, at.y + font.lfHeight});
    if (Chance(30))
        t->SetMatrix(Matrix::Rotation(Int(0, 7) * 450));
    return t;
}

std::unique_ptr<cTrack> RandomBoardBuilder::Track(std::vector<CPoint> points, std::int32_t layer)
{
    auto track = std::make_unique<cTrack>();
    track->SetLayer(layer);
    track->SetWidth(Int(1, 6) * 50);
    for (CPoint p : points)
        track->AddPoint(p, nullptr);
    // Comes after the points and the width, so that the bounds are worked out from the finished
    // track.
    track->RecalcBounds(nullptr);
    return track;
}

std::unique_ptr<cArc> RandomBoardBuilder::Arc(CPoint c, std::int32_t layer)
{
    auto arc = std::make_unique<cArc>();
    const std::int32_t r = Int(5, 30) * 100;
    // The box is the square around the full circle, and both ends lie on that circle: the start at
    // its rightmost point, the end either a right angle away or directly opposite.
    arc->SetBox({c.x - r, c.y - r, c.x + r, c.y + r});
    arc->SetStart({c.x + r, c.y});
    arc->SetEnd(Chance(50) ? CPoint{c.x, c.y + r} : CPoint{c.x - r, c.y});
    arc->SetWidth(Int(1, 4) * 100);
    arc->SetLayer(layer);
    return arc;
}

std::unique_ptr<cRect> RandomBoardBuilder::Box(CPoint c, std::int32_t layer)
{
    auto box = std::make_unique<cRect>();
    box->SetKind(Int(cRect::kRectangle, cRect::kEllipse));
    // Here c is a corner and not the centre, unlike in Pad and Arc.
    box->SetBox({c.x, c.y, c.x + Int(2, 40) * 100, c.y + Int(2, 40) * 100});
    box->SetLayer(layer);
    if (Chance(30))
        box->SetMatrix(Matrix::Rotation(Int(1, 35) * 100));
    return box;
}

// Children are placed in the footprint's own coordinates, with the first pin at the origin, and
// one matrix then carries them to the board. Labels are separate board objects and are placed in
// board coordinates.
void RandomBoardBuilder::AddFootprint(int k)
{
    auto fp = std::make_unique<cFootPrint>();
    const QString id = QStringLiteral("U%1").arg(k);
    fp->SetId(id);
    fp->SetName(QStringLiteral("FP%1").arg(Int(0, 3)));
    fp->SetDescription(Chance(50) ? QStringLiteral("part") : QString());
    const bool smd = Chance(30);
    const int pins = Int(1, 8);
    std::vector<cPad*> pads;
    for (int p = 0; p < pins; ++p) {
        // Pins go four to a row, 2540 apart, with rows 7620 apart: p = 5 gives column 1 of row 1,
        // which is (2540, -7620).
        auto pad = Pad(smd ? cPad::kSurfaceMount : cPad::kThroughHole,
                       {(p % 4) * 2540, -(p / 4) * 2540 * 3}, kLayerTop);
        pad->SetPinName(QString::number(p + 1));
        // The footprint takes ownership, and the pointer that comes back is kept so that nets can
        // reach the pad later.
        pads.push_back(static_cast<cPad*>(fp->AddChild(std::move(pad))));
    }
    fp->AddChild(Track({{-1500, 1500}, {9000, 1500}, {9000, -9000}}, kLayerTopOverlay));
    if (Chance(50))
        fp->AddChild(Arc({-1500, -1500}, kLayerTopOverlay));
    if (Chance(30))
        fp->AddChild(Text({0, 3000}, kLayerTop, "CU"));
    if (Chance(20))
        fp->AddChild(Box({0, -4000}, kLayerTopOverlay));
    // Done once the children are in and before the matrix is set.
    fp->RecalcBounds();
    const CPoint at = Point();
    Matrix m = Matrix::Rotation(Chance(50) ? 0 : Int(1, 35) * 100);
    if (Chance(40)) {
        fp->SetBottom(true);
        // The mirror is the rightmost factor and the translation below the leftmost, so a point is
        // mirrored, then turned about the footprint's origin, then moved. Without a turn, (2540,
        // 0) on a bottom footprint at (10000, 20000) lands on (7460, 20000).
        m = Matrix::Multiply(m, Matrix{-1, 0, 0, 0, 1, 0});
    }
    m = Matrix::Multiply(Matrix{1, 0, double(at.x), 0, 1, double(at.y)}, m);
    fp->SetMatrix(m);
    // The comma makes both calls the body of this one if, so the depth and its flag are set
    // together or not at all.
    if (Chance(20))
        fp->SetDepth(Int(1, 50) * 100),
            fp->cPCBObject::SetFlags(cFootPrint::kFlagDepth, cFootPrint::kFlagDepth);
    for (int slot = cFootPrint::kLabelId; slot <= cFootPrint::kLabelName; ++slot) {
        if (!Chance(50))
            continue;
        const QByteArray text = slot == cFootPrint::kLabelId ? id.toLatin1() : QByteArray("x");
        auto label = Text({at.x, at.y + 4000 + slot * 3000},
                          fp->IsBottom() ? kLayerBottomOverlay : kLayerTopOverlay, "");
        label->SetText(text);
        // The footprint is given the label's address before ownership moves to the object list.
        fp->SetLabel(slot, label.get());
        m_objects.push_back(std::move(label));
    }
    // The component repeats the footprint's identifier, name and description, so it must be made
    // before fp is moved away below.
    m_doc->AddComponent(std::make_unique<cCompData>(id, fp->GetName(), fp->GetDescription()));
    // Footprints are added in the order of k, so this entry's index equals k.
    m_pads.push_back(pads);
    m_objects.push_back(std::move(fp));
}

// Gives the outer footprint no identifier and leaves its pads out of m_pads, so AddNets cannot
// pick a pin from a group.
void RandomBoardBuilder::AddGroup()
{
    auto group = std::make_unique<cFootPrint>();
    const CPoint at = Point();
    group->AddChild(Box({0, 0}, AnyLayer()));
    group->AddChild(Text({0, -3000}, kLayerTopOverlay, "group"));
    if (Chance(50)) {
        auto inner = std::make_unique<cFootPrint>();
        inner->AddChild(Arc({2000, 2000}, kLayerTopOverlay));
        inner->AddChild(Pad(cPad::kThroughHole, {4000, 0}, kLayerTop));
        // The inner bounds are computed before the outer ones, which follow once all children are
        // in.
        inner->RecalcBounds();
        group->AddChild(std::move(inner));
    }
    group->RecalcBounds();
    group->SetMatrix({1, 0, double(at.x), 0, 1, double(at.y)});
    m_objects.push_back(std::move(group));
}

// Joins two pads with a track on the top layer, a via halfway and a track on the bottom layer.
// From (10000, 20000) to (30000, 50000) the via sits at (20000, 35000); the first track bends at
// (20000, 20000) and the second runs straight.
void RandomBoardBuilder::Route(cPad& from, cPad& to, cNet* pNet)
{
    const CPoint a = from.GetCenter();
    const CPoint b = to.GetCenter();
    // The sum is formed in 64 bits, so it cannot overflow before it is halved.
    const CPoint mid{static_cast<std::int32_t>((std::int64_t(a.x) + b.x) / 2),
                     static_cast<std::int32_t>((std::int64_t(a.y) + b.y) / 2)};
    auto via = Pad(cPad::kVia, mid, 0);
    // Replaces the random size that Pad chose, so routed vias are 600 across with a hole of 300.
    via->SetBox({mid.x - 300, mid.y - 300, mid.x + 300, mid.y + 300});
    via->SetHoleSize(300, 300);
    auto first = Track({a, {mid.x, a.y}, mid}, kLayerTop);
    auto second = Track({mid, b}, kLayerBottom);
    // False names a track's first point and true its last, matching the order in which the points
    // were given above.
    first->Attach(false, &from);
    first->Attach(true, via.get());
    second->Attach(false, via.get());
    second->Attach(true, &to);
    // The via belongs to no footprint pin, so its net is noted here and linked in Build.
    m_netPads.emplace_back(via.get(), pNet);
    m_tracks.push_back(first.get());
    m_tracks.push_back(second.get());
    m_objects.push_back(std::move(via));
    m_objects.push_back(std::move(first));
    m_objects.push_back(std::move(second));
}

void RandomBoardBuilder::AddNets()
{
    const int footprints = static_cast<int>(m_pads.size());
    // Needs at least one footprint with at least one pad, or the ranges drawn here and below would
    // be empty. Build makes one or more footprints, and each has one to eight pins.
    const int nets = Int(1, 3 * footprints);
    for (int n = 0; n < nets; ++n) {
        auto net = std::make_unique<cNet>(QStringLiteral("N%1").arg(n));
        if (Chance(30))
            net->SetAttribute(QString::fromLatin1(cNet::kClearanceKey),
                              QString::number(Int(2, 8) * 100));
        if (Chance(20))
            net->SetAttribute(QString::fromLatin1(cNet::kConductorKey),
                              QString::number(Int(2, 8) * 100));
        if (Chance(10))
            net->SetAttribute(QString::fromLatin1(cNet::kViaSizeKey), QStringLiteral("800"));
        // A chain of pins on different footprints, routed one link after the other.
        std::vector<cPad*> chain;
        // Counts attempts, not pins: a pin that is already in use is skipped, so the chain may end
        // up shorter or even empty, and the net is added all the same.
        const int length = Int(2, 4);
        for (int i = 0; i < length; ++i) {
            const int f = Int(0, footprints - 1);
            const auto& pads = m_pads[static_cast<std::size_t>(f)];
            cPad* pPad = pads[static_cast<std::size_t>(Int(0, int(pads.size()) - 1))];
            // A pin may belong to one net only. The loop covers the nets already in the document;
            // the net being built is not among them yet, so it is asked separately.
            bool taken = false;
            for (const auto& other : m_doc->GetNets())
                taken = taken || static_cast<const cNet&>(*other).FindConnection(
                                     static_cast<const cFootPrint*>(pPad->GetFootprint())->GetId(),
                                     pPad->GetPinName()) >= 0;
            if (taken ||
                net->FindConnection(static_cast<const cFootPrint*>(pPad->GetFootprint())->GetId(),
                                    pPad->GetPinName()) >= 0)
                continue;
            net->AddConnection(static_cast<const cFootPrint*>(pPad->GetFootprint())->GetId(),
                               pPad->GetPinName());
            chain.push_back(pPad);
        }
        cNet* pNet = net.get();
        m_doc->AddNet(std::move(net));
        if (m_planeNet.isEmpty() && chain.size() >= 2)
            m_planeNet = pNet->m_name;
        // Some links stay unrouted: three in ten by chance, and those between two pins of the same
        // footprint.
        for (std::size_t i = 1; i < chain.size(); ++i)
            if (Chance(70) && chain[i - 1]->GetFootprint() != chain[i]->GetFootprint())
                Route(*chain[i - 1], *chain[i], pNet);
    }
}

void RandomBoardBuilder::AddLooseObjects()
{
    // Tracks ending on another track, at its first point.
    const std::size_t routed = m_tracks.size();
    for (std::size_t i = 0; i < routed; ++i) {
        if (!Chance(15))
            continue;
        cTrack& onto = *m_tracks[i];
        const CPoint end = onto.PointAt(0);
        // The branch ends exactly on the other track's first point and shares its layer; its far
        // end stays unattached.
        auto branch = Track({{end.x + 3000, end.y + 3000}, end}, onto.GetLayer());
        branch->Attach(true, &onto);
        m_objects.push_back(std::move(branch));
    }
    const int loose = Int(0, 12);
    for (int i = 0; i < loose; ++i) {
        const CPoint at = Point();
        switch (Int(0, 8)) {
        case 0:
            m_objects.push_back(Box(at, AnyLayer()));
            break;
        case 1:
            m_objects.push_back(Arc(at, AnyLayer()));
            break;
        case 2:
            // The escaped bytes lie outside ASCII and are é in Latin-1. Each escape ends where it
            // should because t is not a hexadecimal digit.
            m_objects.push_back(Text(at, AnyLayer(), "Tavo \xe9t\xe9"));
            break;
        case 3: {
            auto dim = std::make_unique<cDimLine>();
            dim->SetStart(at);
            dim->SetEnd({at.x + Int(10, 200) * 100, at.y + Int(-20, 20) * 100});
            dim->SetOffset(Int(-30, 30) * 100);
            dim->SetFlags(std::uint32_t(Int(0, 2)) | (Chance(50) ? cDimLine::kStyleHorizontal : 0),
                          cDimLine::kUnitMask | cDimLine::kStyleMask);
            dim->SetLayer(kLayerDimensioning);
            dim->RecalcBounds(nullptr);
            m_objects.push_back(std::move(dim));
            break;
        }
        case 4: {
            auto bitmap = std::make_unique<cBitmap>();
            const std::int32_t w = Int(1, 40), h = Int(1, 20);
            bitmap->Create(w, h);
            // At most a third of the pixels are set, since draws may repeat; a bitmap of one or
            // two pixels stays blank.
            for (std::int32_t p = 0; p < w * h / 3; ++p)
                bitmap->SetPixel(Int(0, w - 1), Int(0, h - 1), true);
            bitmap->SetBox({at.x, at.y, at.x + w * 100, at.y + h * 100});
            bitmap->SetLayer(kLayerTopOverlay);
            m_objects.push_back(std::move(bitmap));
            break;
        }
        case 5: {
            auto poly = std::make_unique<cPoly>();
            const CPoint ring[] = {
                at, {at.x + 4000, at.y}, {at.x + 5000, at.y + 3000}, {at.x, at.y + 4000}};
            poly->SetPoints(ring);
            poly->SetLayer(Chance(50) ? kLayerTop : kLayerBottom);
            poly->SetWidth(Int(0, 3) * 100);
            poly->RecalcBounds(nullptr);
            m_objects.push_back(std::move(poly));
            break;
        }
        case 6: {
            // A free pad or via on a net of the board.
            auto pad = Pad(Chance(50) ? cPad::kVia : cPad::kThroughHole, at, 0);
            // A pad that gets no net here is left without one.
            if (!m_doc->GetNets().empty() && Chance(70))
                m_netPads.emplace_back(
                    pad.get(),
                    static_cast<cNet*>(
                        m_doc->GetNets()[std::size_t(Int(0, int(m_doc->GetNets().size()) - 1))]
                            .get()));
            m_objects.push_back(std::move(pad));
            break;
        }
        case 7:
            m_objects.push_back(
                Track({at, {at.x + Int(1, 50) * 100, at.y}, {at.x, at.y + 3000}}, AnyLayer()));
            break;
        default:
            AddGroup();
            break;
        }
    }
}

void RandomBoardBuilder::AddPlane()
{
    auto plane = std::make_unique<cPlane>();
    plane->SetLayer(kLayerInner1);
    // When no net has two pins, the plane gets a net of its own with no connections. Its name
    // cannot clash with the generated ones, which all start with N.
    if (m_planeNet.isEmpty()) {
        m_planeNet = QStringLiteral("GND");
        m_doc->AddNet(std::make_unique<cNet>(m_planeNet));
    }
    plane->SetNetName(m_planeNet);
    plane->SetSpokeWidth(Int(2, 5) * 100);
    plane->SetClearance(Int(3, 8) * 100);
    const CPoint ring[4] = {{1000, 1000},
                            {kBoardSize - 1000, 1000},
                            {kBoardSize - 1000, kBoardSize - 1000},
                            {1000, kBoardSize - 1000}};
    plane->SetPoints(ring);
    plane->RecalcBounds(nullptr);
    m_objects.push_back(std::move(plane));
}

std::unique_ptr<CTavopcbDoc> RandomBoardBuilder::Build()
{
    m_doc = std::make_unique<CTavopcbDoc>();
    m_doc->SetOutlineRect({0, 0, kBoardSize, kBoardSize});
    m_doc->SetOrigin(0, 0, false);
    m_doc->SetEnabledLayers(m_doc->GetEnabledLayers() | (1u << kLayerTop) | (1u << kLayerBottom) |
                            (1u << kLayerInner1) | (1u << (kLayerInner1 + 1)));
    const int footprints = Int(1, 6);
    // The stages must keep this order: nets read the pads recorded here, and loose objects read
    // the routed tracks and the nets.
    for (int k = 0; k < footprints; ++k)
        AddFootprint(k);
    AddNets();
    AddLooseObjects();
    const bool plane = Chance(60);
    if (plane)
        AddPlane();
    std::shuffle(m_objects.begin(), m_objects.end(), m_random);
    m_doc->AddObjects(std::move(m_objects), CTavopcbDoc::kSetDocument);
    // The link is made from both sides, so the pad knows its net and the net lists the pad.
    for (auto [pPad, pNet] : m_netPads) {
        pPad->SetNet(pNet);
        pNet->AddPad(pPad);
    }
    m_doc->RelinkNets();
    m_doc->ResolveNets();
    if (plane) {
        m_doc->MarkConnectivityDirty();
        // Runs the idle work to its end in one go, so that planes are updated with connectivity up
        // to date.
        while (m_doc->ConnectivityIdleStep()) {
        }
        for (const auto& pObject : m_doc->GetObjects())
            if (pObject->GetType() == cPCBObject::kTypePlane)
                m_doc->UpdatePlane(static_cast<cPlane&>(*pObject));
    }
    // The loop above has used up the earlier mark, so it is set again; boards with and without a
    // plane are thus returned in the same state.
    m_doc->MarkConnectivityDirty();
    // A member is not moved implicitly on return, and a unique_ptr cannot be copied.
    return std::move(m_doc);
}

} // namespace

std::unique_ptr<CTavopcbDoc> MakeRandomBoard(std::uint32_t seed)
{
    return RandomBoardBuilder(seed).Build();
}
