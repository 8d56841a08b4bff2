#include "document/CTavopcbDoc.h"
#include "model/LayerTable.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "model/cPlane.h"
#include "model/cPoly.h"
#include "model/cText.h"
#include "model/cTrack.h"
#include "tests/document/DocumentTestSupport.h"
#include "tests/model/PadTestSupport.h"

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>

namespace {

constexpr std::uint32_t kCopper = 0x1FFFE6;
constexpr std::uint32_t kScratch = 0x80000000u;

// The copper of one object as the board holds it, in board coordinates: a filled ring, or a
// centre line (one point for a round pad) grown by a radius.
struct WorldShape {
    std::vector<QPointF> core;
    bool filled = false;
    double radius = 0;
    std::uint32_t layers = 0;
};

double SegmentDistance(QPointF a, QPointF b, QPointF c, QPointF d)
{
    const auto cross = [](QPointF o, QPointF p, QPointF q) {
        return (p.x() - o.x()) * (q.y() - o.y()) - (p.y() - o.y()) * (q.x() - o.x());
    };
    const double d1 = cross(a, b, c), d2 = cross(a, b, d), d3 = cross(c, d, a), d4 = cross(c, d, b);
    if (((d1 < 0) != (d2 < 0)) && ((d3 < 0) != (d4 < 0)) && d1 && d2 && d3 && d4)
        return 0;
    const auto pointToSegment = [](QPointF p, QPointF s, QPointF e) {
        const QPointF se = e - s;
        const double len = QPointF::dotProduct(se, se);
        const double t = len == 0 ? 0 : std::clamp(QPointF::dotProduct(p - s, se) / len, 0.0, 1.0);
        const QPointF q = s + se * t - p;
        return std::hypot(q.x(), q.y());
    };
    return std::min({pointToSegment(a, c, d), pointToSegment(b, c, d), pointToSegment(c, a, b),
                     pointToSegment(d, a, b)});
}

bool Inside(const std::vector<QPointF>& ring, QPointF p)
{
    bool in = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        if ((ring[i].y() > p.y()) != (ring[j].y() > p.y()) &&
            p.x() <
                (ring[j].x() - ring[i].x()) * (p.y() - ring[i].y()) / (ring[j].y() - ring[i].y()) +
                    ring[i].x())
            in = !in;
    return in;
}

std::vector<std::pair<QPointF, QPointF>> Segments(const WorldShape& s)
{
    std::vector<std::pair<QPointF, QPointF>> out;
    if (s.core.size() == 1)
        out.emplace_back(s.core[0], s.core[0]);
    for (std::size_t i = 0; i + 1 < s.core.size(); ++i)
        out.emplace_back(s.core[i], s.core[i + 1]);
    if (s.filled)
        out.emplace_back(s.core.back(), s.core.front());
    return out;
}

// Overlap of two shapes of the board; the fixture keeps every pair clearly apart or clearly
// overlapping, so no tangent case decides anything.
bool Overlap(const WorldShape& a, const WorldShape& b)
{
    if (!(a.layers & b.layers))
        return false;
    if ((a.filled && Inside(a.core, b.core[0])) || (b.filled && Inside(b.core, a.core[0])))
        return true;
    double best = 1e18;
    for (const auto& [p, q] : Segments(a))
        for (const auto& [r, s] : Segments(b))
            best = std::min(best, SegmentDistance(p, q, r, s));
    return best - a.radius - b.radius < 0;
}

// Where a footprint lies: position, a quarter-turn count and the side.
struct Placement {
    std::int32_t x, y;
    int quarterTurns;
    bool bottom;

    Matrix ToMatrix() const
    {
        static constexpr int kCos[4] = {1, 0, -1, 0};
        static constexpr int kSin[4] = {0, 1, 0, -1};
        const double c = kCos[quarterTurns], s = kSin[quarterTurns];
        // A bottom footprint is reflected in its own y axis before it turns.
        const double m = bottom ? -1 : 1;
        return {m * c, -s, double(x), m * s, c, double(y)};
    }
    QPointF Place(QPointF local) const
    {
        const Matrix mx = ToMatrix();
        return {mx.a * local.x() + mx.b * local.y() + mx.tx,
                mx.c * local.x() + mx.d * local.y() + mx.ty};
    }
};

struct PadSpec {
    std::int32_t kind;
    PadShape shape;
    std::int32_t x, y, w, h;
};

// Four pads: two through-hole round lands and two surface-mount rectangles on the top.
constexpr PadSpec kPads[] = {
    {cPad::kThroughHole, PadShape::kRound, 0, 0, 1600, 1600},
    {cPad::kThroughHole, PadShape::kRound, 2540, 0, 1600, 1600},
    {cPad::kSurfaceMount, PadShape::kRectangular, 0, 3000, 1200, 800},
    {cPad::kSurfaceMount, PadShape::kRectangular, 2540, 3000, 1200, 800},
};

WorldShape PadOutline(const PadSpec& spec, const Placement& at)
{
    WorldShape s;
    if (spec.shape == PadShape::kRound) {
        s.core = {at.Place(QPointF(spec.x, spec.y))};
        s.radius = spec.w / 2.0;
    } else {
        const double hw = spec.w / 2.0, hh = spec.h / 2.0;
        for (const QPointF corner :
             {QPointF(-hw, -hh), QPointF(hw, -hh), QPointF(hw, hh), QPointF(-hw, hh)})
            s.core.push_back(at.Place(QPointF(spec.x, spec.y) + corner));
        s.filled = true;
    }
    s.layers =
        spec.kind == cPad::kSurfaceMount ? 1u << (at.bottom ? kLayerBottom : kLayerTop) : kCopper;
    return s;
}

// A routed board of four footprints (two on the top, two on the bottom, two of them turned)
// joined by tracks on both sides through vias and a polygon, with near misses beside them: a
// top track over a bottom pad, a track just clear of a pad, a text and a plane over pads.
class CRoutedBoard {
public:
    explicit CRoutedBoard(unsigned seed)
    {
        const Placement placements[] = {{10000, -10000, 0, false},
                                        {30000, -10000, 1, false},
                                        {10000, -30000, 0, true},
                                        {30000, -30000, 3, true}};
        for (const Placement& at : placements)
            AddFootprint(at);
        AddTrack(kLayerTop, {{10000, -10000}, {10000, -14000}, {30000, -14000}, {30000, -10000}});
        AddVia({20000, -14000});
        AddTrack(kLayerBottom,
                 {{20000, -14000}, {20000, -22000}, {10000, -22000}, {10000, -27000}});
        AddTrack(kLayerTop, {{8000, -27000}, {12000, -27000}});
        AddTrack(kLayerTop, {{11000, -6350}, {14000, -6350}});
        AddPolygon(kLayerTop, {{28500, -31500}, {31500, -31500}, {31500, -28500}, {28500, -28500}});
        AddTrack(kLayerTop, {{31000, -29000}, {36000, -29000}, {36000, -7460}, {30000, -7460}});
        AddTrack(kLayerBottom, {{10000, -30000}, {10000, -34000}, {30000, -34000}});
        AddVia({30000, -34000});
        AddTrack(kLayerTop, {{30000, -34000}, {30000, -31000}});
        AddBox(kLayerBottom, {33200, -27700, 34000, -27200});
        AddOthers();
        // The flood must not depend on the order of the list.
        std::mt19937 random(seed);
        std::shuffle(m_objects.begin(), m_objects.end(), random);
        m_doc.AddObjects(std::move(m_objects), CTavopcbDoc::kSetDocument);
    }

    // Every copper object, top level and footprint children, with its shape.
    const std::map<cPCBObject*, WorldShape>& Shapes() const { return m_shapes; }
    CTavopcbDoc& Doc() { return m_doc; }
    cFootPrint* FootprintOf(cPCBObject* p) const
    {
        const auto it = m_owner.find(p);
        return it == m_owner.end() ? nullptr : it->second;
    }

    // What a breadth-first search over the shapes reaches from the object.
    std::set<cPCBObject*> Reach(cPCBObject* pStart) const
    {
        std::set<cPCBObject*> seen{pStart};
        std::deque<cPCBObject*> queue{pStart};
        while (!queue.empty()) {
            cPCBObject* p = queue.front();
            queue.pop_front();
            for (const auto& [q, shape] : m_shapes)
                if (!seen.count(q) && Overlap(m_shapes.at(p), shape)) {
                    seen.insert(q);
                    queue.push_back(q);
                }
        }
        return seen;
    }

    // Every object and child that carries the bits.
    std::set<cPCBObject*> Marked(std::uint32_t bits) const
    {
        std::set<cPCBObject*> marked;
        const auto visit = [&](cPCBObject* p) {
            if ((p->GetFlags() & bits) == bits)
                marked.insert(p);
        };
        for (const auto& p : m_doc.GetObjects()) {
            visit(p.get());
            if (p->GetType() == cPCBObject::kTypeFootPrint)
                for (const auto& child : static_cast<cFootPrint&>(*p).GetChildren())
                    visit(child.get());
        }
        return marked;
    }

    std::vector<cPCBObject*> m_nonCopper;

private:
    void AddFootprint(const Placement& at)
    {
        auto fp = std::make_unique<cFootPrint>();
        for (const PadSpec& spec : kPads) {
            auto pad = MakePad(spec.kind, spec.shape, spec.x, spec.y, spec.w, spec.h, 800,
                               spec.kind == cPad::kSurfaceMount ? kLayerTop : 0);
            m_shapes[pad.get()] = PadOutline(spec, at);
            m_owner[pad.get()] = fp.get();
            fp->AddChild(std::move(pad));
        }
        fp->RecalcBounds();
        fp->SetMatrix(at.ToMatrix());
        fp->SetBottom(at.bottom);
        m_objects.push_back(std::move(fp));
    }
    void AddTrack(std::int32_t layer, std::vector<CPoint> points)
    {
        auto track = std::make_unique<cTrack>();
        track->SetLayer(layer);
        track->SetWidth(250);
        WorldShape s;
        for (const CPoint p : points) {
            track->AddPoint(p, nullptr);
            s.core.emplace_back(p.x, p.y);
        }
        track->RecalcBounds(nullptr);
        s.radius = 125;
        s.layers = 1u << layer;
        m_shapes[track.get()] = s;
        m_objects.push_back(std::move(track));
    }
    void AddVia(CPoint at)
    {
        auto via = MakePad(cPad::kVia, PadShape::kRound, at.x, at.y, 600, 600, 300);
        m_shapes[via.get()] = {{QPointF(at.x, at.y)}, false, 300, kCopper};
        m_objects.push_back(std::move(via));
    }
    void AddPolygon(std::int32_t layer, std::vector<CPoint> ring)
    {
        auto poly = std::make_unique<cPoly>();
        poly->SetLayer(layer);
        poly->SetPoints(ring);
        poly->RecalcBounds(nullptr);
        WorldShape s;
        for (const CPoint p : ring)
            s.core.emplace_back(p.x, p.y);
        s.filled = true;
        s.layers = 1u << layer;
        m_shapes[poly.get()] = s;
        m_objects.push_back(std::move(poly));
    }
    void AddBox(std::int32_t layer, const CRect& box)
    {
        auto rect = MakeBox(box.left, box.top, box.right, box.bottom, layer);
        m_shapes[rect.get()] = {{QPointF(box.left, box.top), QPointF(box.right, box.top),
                                 QPointF(box.right, box.bottom), QPointF(box.left, box.bottom)},
                                true,
                                0,
                                1u << layer};
        m_objects.push_back(std::move(rect));
    }
    // A text on the top copper over a pad and a plane on the top under everything.
    void AddOthers()
    {
        auto text = std::make_unique<cText>();
        text->SetLayer(kLayerTop);
        text->SetBox({9000, -11000, 13000, -9000});
        text->SetText("COPPER");
        m_nonCopper.push_back(text.get());
        m_objects.push_back(std::move(text));
        auto plane = std::make_unique<cPlane>();
        plane->SetLayer(kLayerTop);
        const CPoint ring[4] = {{0, -40000}, {40000, -40000}, {40000, 0}, {0, 0}};
        plane->SetPoints(ring);
        plane->RecalcBounds(nullptr);
        m_nonCopper.push_back(plane.get());
        m_objects.push_back(std::move(plane));
    }

    CTavopcbDoc m_doc;
    CTavopcbDoc::OwnedObjects m_objects;
    std::map<cPCBObject*, WorldShape> m_shapes;
    std::map<cPCBObject*, cFootPrint*> m_owner;
};

} // namespace

// A flood from a pad reached only the loose copper touching it, never another footprint's pad.
// The board joins footprints on both sides, turned, through tracks, vias and a polygon.
TEST(MarkConnectedTest, MarksWhatASearchOverTheCopperReachesAndNothingElse)
{
    for (const unsigned seed : {1u, 2u, 3u}) {
        CRoutedBoard board(seed);
        std::size_t footprintsJoined = 0;
        for (const auto& [pStart, shape] : board.Shapes()) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", start at " << shape.core[0].x()
                                            << ", " << shape.core[0].y());
            const cFootPrint* pFp = board.FootprintOf(pStart);
            board.Doc().MarkConnected(kScratch, pStart, pFp && pFp->IsBottom(),
                                      pFp ? &pFp->GetMatrix() : nullptr);
            const std::set<cPCBObject*> marked = board.Marked(kScratch);
            EXPECT_EQ(marked, board.Reach(pStart));
            for (const cPCBObject* p : board.m_nonCopper)
                EXPECT_FALSE(marked.count(const_cast<cPCBObject*>(p)));
            std::set<const cFootPrint*> footprints;
            for (cPCBObject* p : marked)
                if (const cFootPrint* pOwner = board.FootprintOf(p))
                    footprints.insert(pOwner);
            footprintsJoined = std::max(footprintsJoined, footprints.size());
            // The Netlist page clears its mark on every object; footprints pass it on.
            for (const auto& p : board.Doc().GetObjects())
                p->SetFlags(0, kScratch);
            EXPECT_TRUE(board.Marked(kScratch).empty());
        }
        // The net through the polygon joins three footprints.
        EXPECT_EQ(footprintsJoined, 3u);
    }
}

// The highlight clears the marks of the last flood first, the pads inside footprints too.
TEST(MarkConnectedTest, RemovingHighlightsClearsTheMarksOfFootprintPads)
{
    CRoutedBoard board(7);
    cFootPrint* pFirst = nullptr;
    for (const auto& p : board.Doc().GetObjects())
        if (!pFirst && p->GetType() == cPCBObject::kTypeFootPrint)
            pFirst = static_cast<cFootPrint*>(p.get());
    ASSERT_TRUE(pFirst);
    cPCBObject* pPad = pFirst->GetChildren().front().get();
    board.Doc().MarkConnected(cPCBObject::kFlagDRCError, pPad, pFirst->IsBottom(),
                              &pFirst->GetMatrix());
    EXPECT_GT(board.Marked(cPCBObject::kFlagDRCError).size(), 2u);
    board.Doc().ClearErrorMarks();
    EXPECT_TRUE(board.Marked(cPCBObject::kFlagDRCError).empty());
}

// The flood walked the whole list for every object it reached and recursed once per object:
// a long chain of touching tracks took quadratic time and could exhaust the stack.
TEST(MarkConnectedTest, FollowsALongChainOfTracks)
{
    CTavopcbDoc doc;
    CTavopcbDoc::OwnedObjects objects;
    constexpr int kCount = 40000;
    for (int i = 0; i < kCount; ++i) {
        auto track = std::make_unique<cTrack>();
        track->SetLayer(i % 2 ? kLayerTop : kLayerBottom);
        track->SetWidth(200);
        // Rows of 200 in a meander; each track starts where the last ended, one via between.
        const int row = i / 200, col = i % 200;
        const std::int32_t x = (row % 2 ? 199 - col : col) * 1000, y = -row * 1000;
        track->AddPoint({x, y}, nullptr);
        track->AddPoint(col == 199 ? CPoint{x, y - 1000} : CPoint{x + (row % 2 ? -1000 : 1000), y},
                        nullptr);
        track->RecalcBounds(nullptr);
        objects.push_back(std::move(track));
        auto via = MakePad(cPad::kVia, PadShape::kRound, x, y, 600, 600, 300);
        objects.push_back(std::move(via));
    }
    cPCBObject* pFirst = objects.front().get();
    doc.AddObjects(std::move(objects), CTavopcbDoc::kSetDocument);
    doc.MarkConnected(kScratch, pFirst, false, nullptr);
    std::size_t marked = 0;
    for (const auto& p : doc.GetObjects())
        marked += (p->GetFlags() & kScratch) != 0;
    EXPECT_EQ(marked, doc.GetObjects().size());
}
