#include "model/SPoly.h"

#include "platform/CArchive.h"
#include "tests/common/ByteWriter.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <polyclipping/clipper.hpp>
#include <random>

namespace {

using Ring = std::vector<CPoint>;

Ring Rect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

// An octagon with axis-parallel and 45-degree edges.
Ring Octagon(std::int32_t cx, std::int32_t cy, std::int32_t a, std::int32_t b)
{
    return {{cx + a, cy - b}, {cx + a, cy + b}, {cx + b, cy + a}, {cx - b, cy + a},
            {cx - a, cy + b}, {cx - a, cy - b}, {cx - b, cy - a}, {cx + b, cy - a}};
}

std::unique_ptr<SPoly> Set(const Ring& r)
{
    auto p = std::make_unique<SPoly>();
    p->SetPoints(r);
    return p;
}

std::int64_t TotalArea2(const SPoly& set)
{
    std::int64_t sum = 0;
    if (set.Points().empty() && !set.Next())
        return 0;
    for (const SPoly* c = &set; c; c = c->NextPreorder())
        sum += c->Area2();
    return sum;
}

int ContourCount(const SPoly& set)
{
    if (set.Points().empty() && !set.Next())
        return 0;
    int n = 0;
    for (const SPoly* c = &set; c; c = c->NextPreorder())
        ++n;
    return n;
}

// Orientation flags follow the rings, children alternate, every ring is a real ring that
// meets no vertex twice (rings touching at a vertex are kept apart).
void ExpectWellFormed(const SPoly& set)
{
    if (set.Points().empty() && !set.Next())
        return;
    for (const SPoly* c = &set; c; c = c->NextPreorder()) {
        ASSERT_GE(c->Points().size(), 3u);
        Ring sorted(c->Points().begin(), c->Points().end());
        std::sort(sorted.begin(), sorted.end(), [](const CPoint& p, const CPoint& q) {
            return p.x < q.x || (p.x == q.x && p.y < q.y);
        });
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
        const bool outer = c->GetFlags() & SPoly::kOrientation;
        EXPECT_EQ(outer, c->Area2() > 0);
        if (const SPoly* e = c->Enclosing())
            EXPECT_NE(outer, bool(e->GetFlags() & SPoly::kOrientation));
        else
            EXPECT_TRUE(outer);
    }
}

TEST(SPolyTest, PointInPolygonBoundaryAndVertexCases)
{
    // An L shape whose horizontal edge at y = 5 lies level with test points.
    SPoly l;
    const Ring ring{{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};
    l.SetPoints(ring);
    struct Case {
        std::int32_t x, y;
        int expected;
    };
    const Case cases[] = {
        {0, 0, 2},  {10, 5, 2}, {7, 5, 2},  {5, 7, 2},  {3, 0, 2},  // vertices and edges
        {2, 5, 1},  {2, 2, 1},  {7, 2, 1},  {2, 8, 1},              // inside, level with edges
        {-1, 5, 0}, {7, 7, 0},  {11, 5, 0}, {6, 10, 0}, {5, 11, 0}, // outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(l.PointInPolygon(c.x, c.y), c.expected);
    }
    // A diamond: the ray through the side vertices passes straight through, through the top
    // and bottom vertices it only touches.
    SPoly d;
    const Ring diamond{{0, -10}, {10, 0}, {0, 10}, {-10, 0}};
    d.SetPoints(diamond);
    EXPECT_EQ(d.PointInPolygon(-5, 0), 1);
    EXPECT_EQ(d.PointInPolygon(-11, 0), 0);
    EXPECT_EQ(d.PointInPolygon(0, 10), 2);
    EXPECT_EQ(SPoly().PointInPolygon(0, 0), 0);
}

TEST(SPolyTest, OrientReversesAndReportsDegenerateRings)
{
    auto s = Set({{0, 0}, {0, 10}, {10, 10}, {10, 0}}); // clockwise
    EXPECT_EQ(s->Orient(1), 0);
    EXPECT_GT(s->Area2(), 0);
    EXPECT_EQ(s->GetFlags() & SPoly::kOrientation, 1u);
    EXPECT_EQ(s->Orient(0), 0);
    EXPECT_LT(s->Area2(), 0);

    EXPECT_EQ(Set({{0, 0}, {5, 5}})->Orient(1), -1);
    EXPECT_EQ(Set({{0, 0}, {5, 5}, {10, 10}})->Orient(1), -1);
    // A degenerate sibling does not stop the others from being oriented.
    auto set = Set({{0, 0}, {1, 1}});
    set->AppendSet(Set({{20, 0}, {20, 10}, {30, 10}, {30, 0}}));
    EXPECT_EQ(set->Orient(1), -1);
    EXPECT_GT(set->Next()->Area2(), 0);
}

TEST(SPolyTest, SubtractInnerSquareMakesAHole)
{
    auto a = Set(Rect(0, 0, 100, 100));
    auto b = Set(Rect(30, 30, 60, 60));
    a->Subtract(*b);
    EXPECT_TRUE(b->IsEmpty());
    ExpectWellFormed(*a);
    ASSERT_EQ(ContourCount(*a), 2);
    ASSERT_NE(a->FirstChild(), nullptr);
    EXPECT_EQ(a->FirstChild()->GetFlags() & SPoly::kOrientation, 0u);
    EXPECT_EQ(a->FirstChild()->Parent(), a.get());
    SPoly* where = nullptr;
    EXPECT_EQ(a->Locate(45, 45, &where), 0);
    EXPECT_EQ(where, a->FirstChild());
    EXPECT_EQ(a->Locate(10, 10, &where), 1);
    EXPECT_EQ(where, a.get());
    EXPECT_EQ(a->Locate(30, 45, &where), 2); // a hole's boundary names its outer contour
    EXPECT_EQ(where, a.get());
    EXPECT_EQ(a->Locate(200, 200, &where), 0);
    EXPECT_EQ(where, nullptr);
    EXPECT_EQ(TotalArea2(*a), 2 * (10000 - 900));
}

TEST(SPolyTest, BooleanEdgeCases)
{
    {
        SCOPED_TRACE("covering subtraction leaves nothing");
        auto a = Set(Rect(10, 10, 20, 20));
        auto b = Set(Rect(0, 0, 30, 30));
        a->Subtract(*b);
        EXPECT_TRUE(a->IsEmpty());
        EXPECT_EQ(a->Locate(15, 15), 0);
    }
    {
        SCOPED_TRACE("identical squares unite to one");
        auto a = Set(Rect(0, 0, 10, 10));
        auto b = Set(Rect(0, 0, 10, 10));
        a->Union(*b);
        ASSERT_EQ(ContourCount(*a), 1);
        EXPECT_EQ(a->Points().size(), 4u);
        EXPECT_EQ(TotalArea2(*a), 200);
    }
    {
        SCOPED_TRACE("squares sharing an edge merge without the shared edge's vertices");
        auto a = Set(Rect(0, 0, 10, 10));
        auto b = Set(Rect(10, 0, 20, 10));
        a->Union(*b);
        ASSERT_EQ(ContourCount(*a), 1);
        EXPECT_EQ(a->Points().size(), 4u);
    }
    {
        SCOPED_TRACE("squares touching at a corner stay two contours");
        auto a = Set(Rect(0, 0, 10, 10));
        auto b = Set(Rect(10, 10, 20, 20));
        a->Union(*b);
        ExpectWellFormed(*a);
        EXPECT_EQ(ContourCount(*a), 2);
        EXPECT_EQ(TotalArea2(*a), 400);
    }
    {
        SCOPED_TRACE("a hole touching its outer contour at a vertex");
        auto a = Set(Rect(0, 0, 10, 10));
        auto b = Set({{5, 0}, {7, 2}, {5, 4}, {3, 2}});
        a->Subtract(*b);
        ExpectWellFormed(*a);
        EXPECT_EQ(ContourCount(*a), 2);
        EXPECT_EQ(TotalArea2(*a), 200 - 16);
    }
    {
        SCOPED_TRACE("union bridging two holes into one");
        auto a = Set(Rect(0, 0, 100, 100));
        auto h = Set(Rect(10, 10, 40, 40));
        h->AppendSet(Set(Rect(60, 10, 90, 40)));
        a->Subtract(*h);
        auto bridge = Set(Rect(20, 20, 80, 30));
        auto cut = std::make_unique<SPoly>();
        cut->AppendSet(std::move(bridge));
        a->Subtract(*cut);
        ExpectWellFormed(*a);
        EXPECT_EQ(ContourCount(*a), 2);
        EXPECT_EQ(TotalArea2(*a), 2 * (10000 - 900 - 900 - 200));
    }
    {
        SCOPED_TRACE("an island inside a hole is kept under the hole");
        auto a = Set(Rect(0, 0, 100, 100));
        auto b = Set(Rect(20, 20, 80, 80));
        a->Subtract(*b);
        auto island = Set(Rect(40, 40, 60, 60));
        a->Union(*island);
        ExpectWellFormed(*a);
        ASSERT_EQ(ContourCount(*a), 3);
        const SPoly* hole = a->FirstChild();
        ASSERT_NE(hole, nullptr);
        ASSERT_NE(hole->FirstChild(), nullptr);
        EXPECT_EQ(hole->FirstChild()->GetFlags() & SPoly::kOrientation, 1u);
        EXPECT_EQ(a->Locate(50, 50), 1);
        EXPECT_EQ(a->Locate(30, 30), 0);
        SPoly* where = nullptr;
        EXPECT_EQ(a->Locate(40, 50, &where), 2);
        EXPECT_EQ(where, hole->FirstChild());
    }
    {
        SCOPED_TRACE("triangles touching at one vertex stay two rings");
        // Each incoming edge at the shared vertex must leave by its sharpest left turn, or
        // the two rings are joined through an edge that neither operand has.
        auto a = Set({{0, 0}, {100, 0}, {100, 100}});
        auto b = Set({{0, 0}, {0, 60}, {-60, 60}});
        EXPECT_TRUE(a->Union(*b));
        ExpectWellFormed(*a);
        EXPECT_EQ(ContourCount(*a), 2);
        EXPECT_EQ(TotalArea2(*a), 10000 + 3600);
        EXPECT_EQ(a->Locate(20, 50), 0);
        EXPECT_EQ(a->Locate(-10, 30), 1);
        EXPECT_EQ(a->Locate(80, 20), 1);
    }
    {
        SCOPED_TRACE("intersection and symmetric difference");
        auto a = Set(Rect(0, 0, 20, 20));
        auto b = Set(Rect(10, 10, 30, 30));
        a->BooleanOp(*b, SPoly::opIntersection);
        EXPECT_EQ(TotalArea2(*a), 200);
        auto c = Set(Rect(0, 0, 20, 20));
        auto d = Set(Rect(10, 10, 30, 30));
        c->BooleanOp(*d, SPoly::opXor);
        EXPECT_EQ(TotalArea2(*c), 2 * 600);
    }
}

TEST(SPolyTest, DeleteSubtreeKeepsIslandsOfItsHoles)
{
    // outer A with hole H holding island I; a second top-level contour C.
    auto set = Set(Rect(0, 0, 100, 100));
    set->Subtract(*Set(Rect(10, 10, 90, 90)));
    set->Union(*Set(Rect(40, 40, 60, 60)));
    set->Union(*Set(Rect(200, 0, 300, 100)));
    ASSERT_EQ(ContourCount(*set), 4);
    // Remove the big outer contour (the root): the island and C remain.
    SPoly* big = nullptr;
    set->Locate(5, 5, &big);
    ASSERT_EQ(big, set.get());
    SPoly* r = big->DeleteSubtree();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(ContourCount(*set), 2);
    EXPECT_EQ(set->Locate(50, 50), 1);
    EXPECT_EQ(set->Locate(250, 50), 1);
    EXPECT_EQ(set->Locate(5, 5), 0);
    ExpectWellFormed(*set);
    // Removing the remaining contours one by one ends with an empty set.
    while (!set->IsEmpty())
        set->DeleteSubtree();
    EXPECT_EQ(set->Locate(50, 50), 0);
}

// ---- Agreement with the reference clipper on random cases ----

ClipperLib::Paths ToPaths(const SPoly& set)
{
    ClipperLib::Paths out;
    if (set.Points().empty() && !set.Next())
        return out;
    for (const SPoly* c = &set; c; c = c->NextPreorder()) {
        ClipperLib::Path p;
        for (const CPoint& v : c->Points())
            p.emplace_back(v.x, v.y);
        out.push_back(std::move(p));
    }
    return out;
}

int WindingLocate(const ClipperLib::Paths& paths, std::int32_t x, std::int32_t y, bool& onEdge)
{
    int w = 0;
    for (const auto& p : paths) {
        const int r = ClipperLib::PointInPolygon(ClipperLib::IntPoint(x, y), p);
        if (r < 0)
            onEdge = true;
        else if (r == 1)
            w += ClipperLib::Orientation(p) ? 1 : -1;
    }
    return w;
}

// Random operands on a coarse grid (shared and collinear edges, touching vertices), made of
// rectangles or octagons, some with a hole and an island inside it.
std::unique_ptr<SPoly> RandomOperand(std::mt19937& rng, bool octagonal, int scale)
{
    std::uniform_int_distribution<int> count(1, 4), pos(0, 20), size(1, 8);
    auto set = std::make_unique<SPoly>();
    const int n = count(rng);
    for (int i = 0; i < n; ++i) {
        const int x = pos(rng) * scale, y = pos(rng) * scale;
        const int s = size(rng) + 3;
        std::vector<Ring> rings;
        if (octagonal) {
            for (int k = s; k > 0; k -= 2 + (int)(rng() % 3))
                rings.push_back(Octagon(x, y, k * scale, k * scale / 2));
        } else {
            const int w = size(rng) + 3, h = size(rng) + 3;
            for (int k = 0; 2 * k + 1 < std::min(w, h); k += 1 + (int)(rng() % 2))
                rings.push_back(
                    Rect(x + k * scale, y + k * scale, x + (w - k) * scale, y + (h - k) * scale));
        }
        const int depth = 1 + (int)(rng() % 3);
        rings.resize(std::min<std::size_t>(rings.size(), depth));
        // Outer contour, hole, island: each ring a child of the one before.
        auto top = Set(rings[0]);
        if (rings.size() > 1) {
            auto hole = Set(rings[1]);
            top->Subtract(*hole);
            if (rings.size() > 2)
                top->Union(*Set(rings[2]));
        }
        set->AppendSet(std::move(top));
    }
    return set;
}

TEST(SPolyTest, RandomBooleansAgreeWithReference)
{
    std::mt19937 rng(20261219);
    int checked = 0;
    for (int iter = 0; iter < 3000; ++iter) {
        const bool octagonal = iter % 2 == 1;
        const int scale = octagonal ? 97 : 10;
        auto a = RandomOperand(rng, octagonal, scale);
        auto b = RandomOperand(rng, octagonal, scale);
        const bool subtract = (iter / 2) % 2 == 1;
        const ClipperLib::Paths pa = ToPaths(*a), pb = ToPaths(*b);
        ClipperLib::Clipper clipper;
        clipper.AddPaths(pa, ClipperLib::ptSubject, true);
        clipper.AddPaths(pb, ClipperLib::ptClip, true);
        ClipperLib::Paths expected;
        clipper.Execute(subtract ? ClipperLib::ctDifference : ClipperLib::ctUnion, expected,
                        ClipperLib::pftPositive, ClipperLib::pftPositive);
        if (subtract)
            a->Subtract(*b);
        else
            a->Union(*b);
        SCOPED_TRACE(testing::Message() << "case " << iter);
        ExpectWellFormed(*a);
        double expectedArea2 = 0, perimeter = 0;
        for (const auto& p : expected) {
            expectedArea2 += 2 * ClipperLib::Area(p);
            for (std::size_t k = 0; k < p.size(); ++k) {
                const auto& u = p[k];
                const auto& v = p[(k + 1) % p.size()];
                perimeter += std::hypot(double(u.X - v.X), double(u.Y - v.Y));
            }
        }
        const double got = static_cast<double>(TotalArea2(*a));
        if (!octagonal)
            ASSERT_EQ(got, expectedArea2);
        else
            ASSERT_NEAR(got, expectedArea2, 2 * perimeter + 1);
        // Point location away from the boundary.
        const ClipperLib::Paths ours = ToPaths(*a);
        std::uniform_int_distribution<int> coord(-2 * scale, 30 * scale);
        for (int k = 0; k < 20; ++k) {
            const int x = coord(rng), y = coord(rng);
            bool onEdge = false;
            const bool in = WindingLocate(expected, x, y, onEdge) > 0;
            for (int dx = -3; dx <= 3 && !onEdge; dx += 3)
                for (int dy = -3; dy <= 3 && !onEdge; dy += 3)
                    if ((WindingLocate(expected, x + dx, y + dy, onEdge) > 0) != in)
                        onEdge = true;
            WindingLocate(ours, x, y, onEdge);
            if (onEdge)
                continue;
            ASSERT_EQ(a->Locate(x, y), in ? 1 : 0) << x << "," << y;
            ++checked;
        }
    }
    EXPECT_GT(checked, 10000);
}

} // namespace

namespace {

// Box, flags, count and the vertices of a record.
ByteWriter& RingRecord(ByteWriter& w, std::int32_t flags, std::int32_t count, const Ring& pts)
{
    const CRect box = BoundsOf(pts.data(), static_cast<int>(pts.size()));
    w.I32(box.left).I32(box.top).I32(box.right).I32(box.bottom).I32(flags).I32(count);
    for (const CPoint& p : pts)
        w.I32(p.x).I32(p.y);
    return w;
}

QByteArray Store(const SPoly& set)
{
    CArchive ar;
    ar.WriteObject(&set);
    return ar.TakeBuffer();
}

std::unique_ptr<SPoly> Load(const QByteArray& bytes)
{
    CArchive ar(bytes);
    return ar.ReadOwnedObjectT<SPoly>();
}

const Ring kOuter = Rect(0, 0, 100, 100);
const Ring kHole{{30, 30}, {30, 60}, {60, 60}, {60, 30}}; // clockwise

// An outer square holding one hole: references are child (new), next, parent, previous.
QByteArray OuterWithHole(std::uint16_t holeNext, std::uint16_t holeParent, std::uint16_t holePrev)
{
    ByteWriter b;
    RingRecord(b.NewClass("SPoly"), 1, 4, kOuter);
    RingRecord(b.U16(0x8001), 0, 4, kHole).U16(0).U16(holeNext).U16(holeParent).U16(holePrev);
    b.U16(0).U16(0).U16(0); // the root's next, parent, previous
    return b.Bytes();
}

TEST(SPolyArchiveTest, RecordMatchesTheLayoutAndRoundTrips)
{
    auto set = Set(kOuter);
    set->Subtract(*Set(Rect(30, 30, 60, 60)));
    const QByteArray expected = OuterWithHole(0, 2, 0);
    auto loaded = Load(expected);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->FirstChild(), nullptr);
    EXPECT_EQ(loaded->FirstChild()->Parent(), loaded.get());
    EXPECT_EQ(loaded->Locate(45, 45), 0);
    EXPECT_EQ(loaded->Locate(10, 10), 1);
    EXPECT_EQ(Store(*loaded), expected);

    // A deeper tree made by booleans: islands, holes and siblings.
    set->Union(*Set(Rect(40, 40, 50, 50)));
    set->Union(*Set(Rect(200, 0, 300, 100)));
    set->Subtract(*Set(Rect(210, 10, 220, 20)));
    const QByteArray bytes = Store(*set);
    auto again = Load(bytes);
    EXPECT_EQ(ContourCount(*again), ContourCount(*set));
    EXPECT_EQ(Store(*again), bytes);
}

TEST(SPolyArchiveTest, MalformedTreesAreRejected)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    ByteWriter huge;
    huge.NewClass("SPoly").I32(0).I32(0).I32(0).I32(0).I32(1).I32(0x7FFFFFFF).I32(0).I32(0);
    ByteWriter selfParent;
    RingRecord(selfParent.NewClass("SPoly"), 1, 4, kOuter).U16(0).U16(0).U16(2).U16(0);
    const Case cases[] = {
        {"the hole's next leads back to the root", OuterWithHole(2, 2, 0)},
        {"the hole does not name its parent", OuterWithHole(0, 0, 0)},
        {"the hole names itself as previous", OuterWithHole(0, 2, 3)},
        {"a vertex count past the end", huge.Bytes()},
        {"the root is its own parent", selfParent.Bytes()},
        {"truncated", OuterWithHole(0, 2, 0).left(40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(Load(c.bytes), CArchiveException);
    }
}

// A reference tag for index i: short below 0x7FFF, else 0x7FFF and the index.
ByteWriter& Ref(ByteWriter& w, std::uint32_t i)
{
    return i < 0x7FFF ? w.U16(static_cast<std::uint16_t>(i)) : w.U16(0x7FFF).U32(i);
}

TEST(SPolyArchiveTest, ManyHolesSaveAndReopenIdentical)
{
    // A plane's copper with 50,000 clearance holes: every hole is the next sibling of the
    // one before, so the records nest 50,000 deep.
    constexpr std::uint32_t kHoles = 50000;
    constexpr std::int32_t kRow = 250;
    const Ring outer = Rect(0, 0, 10 * kRow + 10, 10 * (kHoles / kRow) + 10);
    ByteWriter b;
    RingRecord(b.NewClass("SPoly"), 1, 4, outer); // class index 1, outer contour index 2
    for (std::uint32_t k = 0; k < kHoles; ++k) {
        const std::int32_t x = 10 * static_cast<std::int32_t>(k % kRow) + 5;
        const std::int32_t y = 10 * static_cast<std::int32_t>(k / kRow) + 5;
        // A new record in the child (first hole) or next (later holes) reference.
        RingRecord(b.U16(0x8001), 0, 4, {{x, y}, {x, y + 3}, {x + 3, y + 3}, {x + 3, y}});
        b.U16(0); // a hole's own first child
    }
    b.U16(0); // the last hole's next
    for (std::uint32_t k = kHoles; k-- > 0;) {
        // Parent and previous references close each hole's record, innermost first.
        if (k == 0)
            Ref(b, 2).U16(0);
        else
            Ref(Ref(b, 0), k + 2);
    }
    b.U16(0).U16(0).U16(0); // the outer contour's next, parent, previous
    const QByteArray bytes = b.Bytes();

    auto set = Load(bytes);
    ASSERT_TRUE(set);
    EXPECT_EQ(ContourCount(*set), static_cast<int>(kHoles) + 1);
    EXPECT_EQ(set->Locate(6, 6), 0);
    EXPECT_EQ(set->Locate(9, 9), 1);
    EXPECT_EQ(Store(*set), bytes);

    // A set that Subtract builds with a few hundred holes reopens as it was saved.
    auto plane = Set(Rect(0, 0, 4000, 4000));
    auto cuts = std::make_unique<SPoly>();
    for (std::int32_t k = 0; k < 400; ++k)
        cuts->AppendSet(
            Set(Rect(k % 20 * 200 + 50, k / 20 * 200 + 50, k % 20 * 200 + 90, k / 20 * 200 + 120)));
    ASSERT_TRUE(plane->Subtract(*cuts));
    const QByteArray saved = Store(*plane);
    auto reopened = Load(saved);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(ContourCount(*reopened), 401);
    EXPECT_EQ(Store(*reopened), saved);
}

TEST(SPolyArchiveTest, RingsNestedDeepOrientAlternately)
{
    // Orient recursed into each ring's children: a fill of rings inside rings 200,000 deep
    // (concentric squares, each the first child of the one around it, all wound alike)
    // overflowed the stack. Oriented, the levels alternate, the outermost counter-clockwise.
#if defined(__SANITIZE_THREAD__)
    // The thread checker's smaller stack segments read records nested less deep.
    constexpr std::int32_t kDepth = 20000;
#else
    constexpr std::int32_t kDepth = 200000;
#endif
    ByteWriter b;
    for (std::int32_t k = 0; k < kDepth; ++k) {
        // A new record in the outer ring's child reference; class index 1, ring k index 2 + k.
        RingRecord(k == 0 ? b.NewClass("SPoly") : b.U16(0x8001), 0, 4,
                   Rect(k, k, 2 * kDepth - k, 2 * kDepth - k));
    }
    b.U16(0); // the innermost ring's child
    for (std::int32_t k = kDepth; k-- > 0;) {
        b.U16(0); // next
        if (k == 0)
            b.U16(0);
        else
            Ref(b, static_cast<std::uint32_t>(k + 1)); // parent
        b.U16(0);                                      // previous
    }
    auto set = Load(b.Bytes());
    ASSERT_TRUE(set);
    EXPECT_EQ(set->Orient(1), 0);
    std::int32_t depth = 0;
    for (const SPoly* p = set.get(); p; p = p->FirstChild(), ++depth) {
        const bool counterClockwise = depth % 2 == 0;
        ASSERT_EQ(p->Area2() > 0, counterClockwise) << depth;
        ASSERT_EQ((p->GetFlags() & SPoly::kOrientation) != 0, counterClockwise) << depth;
    }
    EXPECT_EQ(depth, kDepth);
}

TEST(SPolyArchiveTest, EmptyContoursStayReadable)
{
    // A record with count 0 still holds one vertex and loads as a one-vertex ring.
    ByteWriter zero;
    RingRecord(zero.NewClass("SPoly"), 0, 0, {{7, 8}}).U16(0).U16(0).U16(0).U16(0);
    auto loaded = Load(zero.Bytes());
    ASSERT_EQ(loaded->Points().size(), 1u);
    EXPECT_EQ(loaded->Points()[0], (CPoint{7, 8}));
    EXPECT_EQ(loaded->GetCount(), 0);
    EXPECT_EQ(Store(*loaded), zero.Bytes());
    // A set emptied by a boolean writes a record the reader takes back.
    auto gone = Set(Rect(0, 0, 10, 10));
    gone->Subtract(*Set(Rect(-5, -5, 20, 20)));
    auto back = Load(Store(*gone));
    EXPECT_EQ(back->Locate(5, 5), 0);
}

} // namespace

#include "model/Matrix.h"

#include <QImage>
#include <QPainter>

namespace {

TEST(SPolyTest, TransformMovesEveryContourAndItsBox)
{
    auto set = Set(Rect(0, 0, 100, 100));
    set->Subtract(*Set(Rect(30, 30, 60, 60)));
    const Matrix m = Matrix::Multiply(
        Matrix{
            1,
            0,
            1000,
            0,
            1,
            2000,
        },
        Matrix::Rotation(900));
    set->Transform(&m);
    EXPECT_EQ(set->GetBox().x1, 900);
    EXPECT_EQ(set->GetBox().y1, 2000);
    EXPECT_EQ(set->GetBox().x2, 1000);
    EXPECT_EQ(set->Locate(1000 - 45, 2045), 0); // in the hole
    EXPECT_EQ(set->Locate(1000 - 10, 2010), 1);
    set->Transform(nullptr);
    EXPECT_EQ(set->GetBox().x1, 900);
}

TEST(SPolyTest, DrawFillsOuterContoursAndLeavesHolesEmpty)
{
    auto set = Set(Rect(0, 0, 40, 40));
    set->Subtract(*Set(Rect(10, 10, 30, 30)));
    set->Union(*Set(Rect(50, 0, 60, 10)));
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        set->Draw(painter, nullptr);
    }
    EXPECT_EQ(image.pixel(5, 5), QColor(Qt::black).rgb());
    EXPECT_EQ(image.pixel(20, 20), QColor(Qt::white).rgb()); // the hole
    EXPECT_EQ(image.pixel(55, 5), QColor(Qt::black).rgb());
    EXPECT_EQ(image.pixel(45, 5), QColor(Qt::white).rgb());
}

} // namespace

namespace {

// Many contours against small operands, as a plane's copper is cut one outline at a time:
// the contours far from the operand keep their rings and must land in the right place.
TEST(SPolyTest, SequentialCutsAgreeWithReference)
{
    std::mt19937 rng(99);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        auto set = Set(Rect(0, 0, 2000, 2000));
        ClipperLib::Paths ref = ToPaths(*set);
        std::uniform_int_distribution<int> pos(0, 40), size(1, 4);
        for (int step = 0; step < 200; ++step) {
            const int x = pos(rng) * 50, y = pos(rng) * 50, s = size(rng) * 5;
            const bool octagonal = step % 3 == 0;
            // Every fifth step unites a ring or a bar, which can close a pocket around
            // contours far away from the bar's own box.
            const bool unite = step % 5 == 4;
            Ring r = octagonal ? Octagon(x, y, s, s / 2) : Rect(x, y, x + s * 2, y + s);
            if (unite && step % 10 == 4)
                r = Rect(x, y, x + 25, y + 600);
            ClipperLib::Clipper c;
            c.AddPaths(ref, ClipperLib::ptSubject, true);
            c.AddPaths(ToPaths(*Set(r)), ClipperLib::ptClip, true);
            ClipperLib::Paths next;
            c.Execute(unite ? ClipperLib::ctUnion : ClipperLib::ctDifference, next,
                      ClipperLib::pftNonZero, ClipperLib::pftNonZero);
            ref = next;
            if (unite)
                set->Union(*Set(r));
            else
                set->Subtract(*Set(r));
        }
        ExpectWellFormed(*set);
        EXPECT_GT(ContourCount(*set), 60);
        double refArea2 = 0;
        for (const auto& p : ref)
            refArea2 += 2 * ClipperLib::Area(p);
        EXPECT_NEAR(static_cast<double>(TotalArea2(*set)), refArea2, 0.001 * refArea2);
        std::uniform_int_distribution<int> coord(-10, 2010);
        for (int k = 0; k < 2000; ++k) {
            const int x = coord(rng), y = coord(rng);
            bool onEdge = false;
            const bool in = WindingLocate(ref, x, y, onEdge) > 0;
            for (int dx = -2; dx <= 2 && !onEdge; dx += 2)
                for (int dy = -2; dy <= 2 && !onEdge; dy += 2)
                    if ((WindingLocate(ref, x + dx, y + dy, onEdge) > 0) != in)
                        onEdge = true;
            if (!onEdge) {
                ASSERT_EQ(set->Locate(x, y), in ? 1 : 0) << x << "," << y;
            }
        }
    }
}

} // namespace

namespace {

// ---- Arbitrary angles, shared vertices and planes cut at exact pitch ----

CPoint Polar(const CPoint& c, double r, double a)
{
    return {c.x + static_cast<std::int32_t>(std::lround(r * std::cos(a))),
            c.y + static_cast<std::int32_t>(std::lround(r * std::sin(a)))};
}

std::int64_t Cross(const CPoint& a, const CPoint& b, const CPoint& c)
{
    return (std::int64_t{b.x} - a.x) * (std::int64_t{c.y} - a.y) -
           (std::int64_t{b.y} - a.y) * (std::int64_t{c.x} - a.x);
}

bool Within(const CPoint& p, const CPoint& a, const CPoint& b)
{
    return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
           p.y <= std::max(a.y, b.y);
}

bool SegmentsMeet(const CPoint& a, const CPoint& b, const CPoint& c, const CPoint& d)
{
    const std::int64_t o1 = Cross(a, b, c), o2 = Cross(a, b, d);
    const std::int64_t o3 = Cross(c, d, a), o4 = Cross(c, d, b);
    if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0)))
        return true;
    return (o1 == 0 && Within(c, a, b)) || (o2 == 0 && Within(d, a, b)) ||
           (o3 == 0 && Within(a, c, d)) || (o4 == 0 && Within(b, c, d));
}

// A simple ring: no vertex twice, adjacent edges meet only at their common vertex, other
// edges not at all, and some area.
bool IsSimple(const Ring& r)
{
    const std::size_t n = r.size();
    if (n < 3)
        return false;
    std::int64_t area = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const CPoint& p = r[i];
        const CPoint& q = r[(i + 1) % n];
        area += (std::int64_t{p.x} - q.x) * (std::int64_t{p.y} + q.y);
        for (std::size_t j = i + 1; j < n; ++j) {
            if (r[j] == p)
                return false;
            const CPoint& s = r[(j + 1) % n];
            if (j == i + 1 || (i == 0 && j == n - 1)) {
                // Adjacent: they must not fold back onto each other.
                const CPoint& shared = j == i + 1 ? q : p;
                const CPoint& u = j == i + 1 ? p : q;
                const CPoint& v = j == i + 1 ? s : r[j];
                if (Cross(shared, u, v) == 0 &&
                    (std::int64_t{u.x} - shared.x) * (std::int64_t{v.x} - shared.x) +
                            (std::int64_t{u.y} - shared.y) * (std::int64_t{v.y} - shared.y) >
                        0)
                    return false;
                continue;
            }
            if (SegmentsMeet(p, q, r[j], s))
                return false;
        }
    }
    return area != 0;
}

// The vertices sorted by angle around a centre (one per angle) make a star-shaped ring.
Ring AroundCentre(const CPoint& c, Ring pts)
{
    const auto angle = [&](const CPoint& p) {
        return std::atan2(double(p.y - c.y), double(p.x - c.x));
    };
    std::sort(pts.begin(), pts.end(),
              [&](const CPoint& p, const CPoint& q) { return angle(p) < angle(q); });
    Ring out;
    for (const CPoint& p : pts)
        if (p != c &&
            (out.empty() || (Cross(c, out.back(), p) != 0 || angle(out.back()) != angle(p))))
            if (std::find(out.begin(), out.end(), p) == out.end())
                out.push_back(p);
    return out;
}

// A convex-ish (one radius), star or concave polygon at arbitrary angles.
Ring RandomShape(std::mt19937& rng, const CPoint& c, double radius)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (;;) {
        const int n = 3 + static_cast<int>(rng() % 12);
        const int kind = static_cast<int>(rng() % 3); // 0 convex, 1 star, 2 concave
        std::vector<double> angles(static_cast<std::size_t>(n));
        for (double& a : angles)
            a = unit(rng) * 2 * M_PI;
        std::sort(angles.begin(), angles.end());
        Ring r;
        for (int k = 0; k < n; ++k) {
            double rad = radius;
            if (kind == 1)
                rad *= k % 2 ? 0.3 + 0.3 * unit(rng) : 0.8 + 0.2 * unit(rng);
            else if (kind == 2)
                rad *= 0.2 + 0.8 * unit(rng);
            r.push_back(Polar(c, rad, angles[static_cast<std::size_t>(k)]));
        }
        if (IsSimple(r))
            return r;
    }
}

// A ring around a centre that takes some vertices of another ring and lattice points on its
// edges (shared vertices, edges partly collinear with the other's), or none when the mix
// does not make a simple ring.
Ring SharingShape(std::mt19937& rng, const Ring& other, const CPoint& c, double radius)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Ring pts;
    for (std::size_t i = 0; i < other.size(); ++i) {
        const CPoint& p = other[i];
        const CPoint& q = other[(i + 1) % other.size()];
        if (rng() % 3 == 0)
            pts.push_back(p);
        const std::int64_t g = std::gcd(std::int64_t{q.x} - p.x, std::int64_t{q.y} - p.y);
        if (g > 1 && rng() % 3 == 0) {
            const std::int64_t k =
                1 + static_cast<std::int64_t>(rng() % static_cast<unsigned>(g - 1));
            pts.push_back({static_cast<std::int32_t>(p.x + (q.x - std::int64_t{p.x}) / g * k),
                           static_cast<std::int32_t>(p.y + (q.y - std::int64_t{p.y}) / g * k)});
        }
    }
    const int extra = static_cast<int>(rng() % 4);
    for (int k = 0; k < extra; ++k)
        pts.push_back(Polar(c, radius * (0.3 + unit(rng)), unit(rng) * 2 * M_PI));
    Ring r = AroundCentre(c, pts);
    return IsSimple(r) ? r : Ring{};
}

// Wedges with a common apex; some reuse an angle given, so edges overlap along one ray.
Ring Wedge(std::mt19937& rng, const CPoint& apex, double radius, std::vector<double>& angles)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (;;) {
        double a1 =
            !angles.empty() && rng() % 2 ? angles[rng() % angles.size()] : unit(rng) * 2 * M_PI;
        double a2 = a1 + (0.05 + unit(rng) * 0.95) * M_PI * 0.95;
        if (!angles.empty() && rng() % 3 == 0)
            a2 = angles[rng() % angles.size()];
        const double r1 = radius * (0.4 + 0.6 * unit(rng)), r2 = radius * (0.4 + 0.6 * unit(rng));
        Ring r{apex, Polar(apex, r1, a1), Polar(apex, r2, a2)};
        if (IsSimple(r)) {
            angles.push_back(a1);
            angles.push_back(a2);
            return r;
        }
    }
}

double Perimeter(const ClipperLib::Paths& paths)
{
    double sum = 0;
    for (const auto& p : paths)
        for (std::size_t k = 0; k < p.size(); ++k) {
            const auto& u = p[k];
            const auto& v = p[(k + 1) % p.size()];
            sum += std::hypot(double(u.X - v.X), double(u.Y - v.Y));
        }
    return sum;
}

double Area2Of(const ClipperLib::Paths& paths)
{
    double sum = 0;
    for (const auto& p : paths)
        sum += 2 * ClipperLib::Area(p);
    return sum;
}

double DistanceToBoundary(const ClipperLib::Paths& paths, const CPoint& p)
{
    double best = 1e300;
    for (const auto& path : paths)
        for (std::size_t k = 0; k < path.size(); ++k) {
            const auto& u = path[k];
            const auto& v = path[(k + 1) % path.size()];
            const double dx = double(v.X - u.X), dy = double(v.Y - u.Y);
            const double len2 = dx * dx + dy * dy;
            double t = len2 > 0 ? ((p.x - double(u.X)) * dx + (p.y - double(u.Y)) * dy) / len2 : 0;
            t = std::clamp(t, 0.0, 1.0);
            best = std::min(best, std::hypot(p.x - (u.X + t * dx), p.y - (u.Y + t * dy)));
        }
    return best;
}

// The set's area and the location of the probes agree with the reference; probes within two
// units of either boundary are left out, as rounded crossings move edges by under a unit.
// Returns how many probes were checked.
int ExpectAgrees(const SPoly& set, const ClipperLib::Paths& expected,
                 const std::vector<CPoint>& probes)
{
    ExpectWellFormed(set);
    // A sliver that one of the results rounds away counts towards the tolerance too.
    const ClipperLib::Paths ours = ToPaths(set);
    const double tolerance = 2 * (Perimeter(expected) + Perimeter(ours)) + 1;
    EXPECT_NEAR(static_cast<double>(TotalArea2(set)), Area2Of(expected), tolerance);
    int checked = 0;
    for (const CPoint& p : probes) {
        if (DistanceToBoundary(expected, p) < 2 || DistanceToBoundary(ours, p) < 2)
            continue;
        bool onEdge = false;
        const bool in = WindingLocate(expected, p.x, p.y, onEdge) > 0;
        EXPECT_EQ(set.Locate(p.x, p.y), in ? 1 : 0) << p.x << "," << p.y;
        ++checked;
    }
    return checked;
}

// The operands as code, for a failing case.
std::string Dump(const ClipperLib::Paths& a, const ClipperLib::Paths& b)
{
    std::string t;
    for (const ClipperLib::Paths* set : {&a, &b}) {
        t += "\n{";
        for (const auto& path : *set) {
            t += "{";
            for (const auto& v : path)
                t += "{" + std::to_string(v.X) + "," + std::to_string(v.Y) + "},";
            t += "},";
        }
        t += "}";
    }
    return t;
}

// Types as the four below: union, difference, intersection, symmetric difference.
ClipperLib::Paths Reference(const ClipperLib::Paths& a, const ClipperLib::Paths& b, int type)
{
    // The reference's own symmetric difference goes wrong where the operands share
    // vertices, so it is formed as the union less the intersection.
    if (type == 3)
        return Reference(Reference(a, b, 0), Reference(a, b, 2), 1);
    static const ClipperLib::ClipType kTypes[] = {ClipperLib::ctUnion, ClipperLib::ctDifference,
                                                  ClipperLib::ctIntersection, ClipperLib::ctXor};
    ClipperLib::Clipper clipper;
    clipper.AddPaths(a, ClipperLib::ptSubject, true);
    clipper.AddPaths(b, ClipperLib::ptClip, true);
    ClipperLib::Paths out;
    clipper.Execute(kTypes[type], out, ClipperLib::pftPositive, ClipperLib::pftPositive);
    return out;
}

int BoolType(int k)
{
    static const int kOps[] = {SPoly::opUnion, SPoly::opDifference, SPoly::opIntersection,
                               SPoly::opXor};
    return kOps[k];
}

// Operands at arbitrary angles and scales from tens of units to plane size, sharing vertices,
// apexes and collinear pieces of edges; probes everywhere and close around shared vertices.
TEST(SPolyTest, ArbitraryAngleBooleansAgreeWithReference)
{
    std::mt19937 rng(4101);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double kScales[] = {12, 150, 5000, 200000, 2000000};
    int checked = 0;
    for (int iter = 0; iter < 3000; ++iter) {
        SCOPED_TRACE(testing::Message() << "case " << iter);
        const double scale = kScales[iter % 5];
        const int kind = (iter / 5) % 4;
        const int op = (iter / 20) % 4;
        const CPoint c{static_cast<std::int32_t>(unit(rng) * 2 * scale),
                       static_cast<std::int32_t>(unit(rng) * 2 * scale)};
        auto a = std::make_unique<SPoly>(), b = std::make_unique<SPoly>();
        std::vector<CPoint> anchors{c};
        if (kind == 1) {
            // Wedges at one apex, both operands.
            std::vector<double> angles;
            for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k)
                a->AppendSet(Set(Wedge(rng, c, scale, angles)));
            for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k)
                b->AppendSet(Set(Wedge(rng, c, scale, angles)));
        } else {
            const Ring ra = RandomShape(rng, c, scale);
            a->SetPoints(ra);
            anchors.insert(anchors.end(), ra.begin(), ra.end());
            if (kind == 3) {
                // A hole whose vertices the other operand takes up.
                const Ring hole = RandomShape(rng, c, scale * 0.3);
                auto h = Set(hole);
                if (IsSimple(hole))
                    a->Subtract(*h);
                anchors.insert(anchors.end(), hole.begin(), hole.end());
                Ring rb = SharingShape(rng, hole, Polar(c, scale * 0.2 * unit(rng), unit(rng) * 7),
                                       scale * 0.4);
                b->SetPoints(rb.empty() ? RandomShape(rng, c, scale * 0.5) : rb);
            } else if (kind == 2) {
                const CPoint cb = Polar(c, scale * unit(rng), unit(rng) * 7);
                Ring rb = SharingShape(rng, ra, cb, scale);
                b->SetPoints(rb.empty() ? RandomShape(rng, cb, scale) : rb);
            } else {
                const CPoint cb = Polar(c, scale * 1.5 * unit(rng), unit(rng) * 7);
                b->SetPoints(RandomShape(rng, cb, scale * (0.2 + unit(rng))));
            }
        }
        a->Orient(1);
        b->Orient(1);
        const ClipperLib::Paths pa = ToPaths(*a), pb = ToPaths(*b);
        const ClipperLib::Paths expected = Reference(pa, pb, op);
        ASSERT_TRUE(a->BooleanOp(*b, BoolType(op))) << Dump(pa, pb);
        std::vector<CPoint> probes;
        for (int k = 0; k < 10; ++k)
            probes.push_back({static_cast<std::int32_t>(c.x + (unit(rng) - 0.5) * 4 * scale),
                              static_cast<std::int32_t>(c.y + (unit(rng) - 0.5) * 4 * scale)});
        for (int k = 0; k < 10; ++k)
            probes.push_back(Polar(anchors[rng() % anchors.size()],
                                   std::max(6.0, scale * 0.05 * unit(rng)), unit(rng) * 7));
        checked += ExpectAgrees(*a, expected, probes);
        if (testing::Test::HasFailure()) {
            ADD_FAILURE() << Dump(pa, pb);
            break;
        }
    }
    EXPECT_GT(checked, 30000);
}

// A plane cut by a grid of clearances at exact pitch (neighbours touch along edges or at
// vertices), then thermal spokes reaching exactly to the clearance edge and pads united
// back, one operand at a time, as a plane fill does.
// Rounds of plane fills drawn from one seed; every round draws `drawn` probes and checks
// every `stride`th.
void PlaneRounds(std::uint32_t seed, int drawn, int stride)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const std::int32_t pitch = round % 2 ? 2540 : 1000 + 200 * round;
        const int n = 7;
        const std::int32_t origin = round % 4 < 2 ? 5000 : 1000000;
        const std::int32_t h = pitch / 2;
        auto plane =
            Set(Rect(origin - pitch, origin - pitch, origin + n * pitch, origin + n * pitch));
        ClipperLib::Paths ref = ToPaths(*plane);
        const auto apply = [&](const Ring& r, bool unite) {
            auto operand = Set(r);
            operand->Orient(1);
            ref = Reference(ref, ToPaths(*operand), unite ? 0 : 1);
            ASSERT_TRUE(unite ? plane->Union(*operand) : plane->Subtract(*operand));
        };
        // Clearances: squares of exactly the pitch, diamonds touching at their tips, or
        // rotated polygons; some pads are left out so the copper between them stays.
        const int shape = round % 3;
        const double turn = unit(rng) * M_PI;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                if (rng() % 5 == 0)
                    continue;
                const CPoint p{origin + i * pitch, origin + j * pitch};
                if (shape == 0)
                    apply(Rect(p.x - h, p.y - h, p.x + h, p.y + h), false);
                else if (shape == 1)
                    apply({{p.x + h, p.y}, {p.x, p.y + h}, {p.x - h, p.y}, {p.x, p.y - h}}, false);
                else {
                    Ring r;
                    for (int k = 0; k < 10; ++k)
                        r.push_back(Polar(p, h * 0.9, turn + k * M_PI / 5));
                    apply(r, false);
                }
            }
        // Spokes from every second pad to its neighbours' clearances, and the pads.
        const std::int32_t w = std::max(pitch / 10, 2);
        for (int i = 0; i < n; ++i)
            for (int j = (i % 2); j < n; j += 2) {
                const CPoint p{origin + i * pitch, origin + j * pitch};
                apply(Rect(p.x - h, p.y - w, p.x + h, p.y + w), true);
                apply(Rect(p.x - w, p.y - h, p.x + w, p.y + h), true);
                if (round >= 4) {
                    Ring spoke;
                    for (const double a : {turn, turn + M_PI})
                        for (const double s : {-1.0, 1.0})
                            spoke.push_back(Polar(Polar(p, h, a), w, a + s * M_PI / 2));
                    if (IsSimple(spoke))
                        apply(spoke, true);
                }
                const std::int32_t pad = h / 2;
                apply(Rect(p.x - pad, p.y - pad, p.x + pad, p.y + pad), true);
            }
        // Islands in the other clearances: diamonds with their tips on the square's edges,
        // narrow wedges whose apex is a vertex of the polygon (the copper then touches
        // itself at one vertex between two pieces of the hole).
        for (int i = 0; i < n; ++i)
            for (int j = 1 - (i % 2); j < n; j += 2) {
                const CPoint p{origin + i * pitch, origin + j * pitch};
                if (shape == 0) {
                    apply({{p.x + h, p.y}, {p.x, p.y + h}, {p.x - h, p.y}, {p.x, p.y - h}}, true);
                } else if (shape == 2) {
                    for (int k = 0; k < 10; k += 3) {
                        const double a = turn + k * M_PI / 5;
                        const CPoint apex = Polar(p, h * 0.9, a);
                        apply({apex, Polar(p, h * 0.3, a - 0.4), Polar(p, h * 0.3, a + 0.4)}, true);
                    }
                }
            }
        std::vector<CPoint> probes;
        for (int k = 0; k < drawn; ++k) {
            const CPoint q{origin - pitch + static_cast<std::int32_t>(unit(rng) * (n + 1) * pitch),
                           origin - pitch + static_cast<std::int32_t>(unit(rng) * (n + 1) * pitch)};
            if (k % stride == 0)
                probes.push_back(q);
        }
        EXPECT_GT(ExpectAgrees(*plane, ref, probes), 500);
        EXPECT_GT(ContourCount(*plane), n);
    }
}

// Many shapes at arbitrary angles over a plane-sized area, overlapping (rounded crossings)
// and sharing vertices with neighbours; some with holes holding islands.
// Every operation shares its work out from pieceEdges edges on.
std::unique_ptr<SPoly> ManyShapes(std::mt19937& rng, int count, double spread, double radius,
                                  std::size_t pieceEdges)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto set = std::make_unique<SPoly>();
    Ring last;
    for (int k = 0; k < count; ++k) {
        const CPoint c{static_cast<std::int32_t>(unit(rng) * spread),
                       static_cast<std::int32_t>(unit(rng) * spread)};
        Ring r = !last.empty() && rng() % 4 == 0 ? SharingShape(rng, last, c, radius) : Ring{};
        if (r.empty())
            r = RandomShape(rng, c, radius * (0.3 + unit(rng)));
        auto shape = Set(r);
        shape->Orient(1);
        if (rng() % 5 == 0) {
            shape->Subtract(*Set(RandomShape(rng, c, radius * 0.25)), pieceEdges);
            shape->Union(*Set(RandomShape(rng, c, radius * 0.1)), pieceEdges);
        }
        set->AppendSet(std::move(shape));
        last = r;
    }
    return set;
}

// The work of an operation shared out in pieces (strips of the search for meeting edges,
// pieces of the sweep that start from the status line the whole sweep has there) makes the
// very set one sweep makes: the same rings from the same vertices in the same tree order.
TEST(SPolyTest, OperationInPiecesMakesTheSameSet)
{
    std::mt19937 rng(46);
    for (int iter = 0; iter < 30; ++iter) {
        SCOPED_TRACE(testing::Message() << "case " << iter);
        const int op = iter % 5;
        const double spread = iter % 2 ? 20000 : 2000000;
        // A plane's copper (an outline less many cut-outs) or a set of many shapes.
        const auto makeFirst = [&](std::mt19937& g, std::size_t pieceEdges) {
            if (iter % 3 != 0)
                return ManyShapes(g, 60, spread, spread / 12, pieceEdges);
            auto plane = Set(Rect(-1000, -1000, static_cast<std::int32_t>(spread) + 1000,
                                  static_cast<std::int32_t>(spread) + 1000));
            plane->Subtract(*ManyShapes(g, 80, spread, spread / 25, pieceEdges), pieceEdges);
            return plane;
        };
        const std::uint32_t seed = static_cast<std::uint32_t>(rng());
        QByteArray bytes[2];
        for (int pieces = 0; pieces < 2; ++pieces) {
            const std::size_t pieceEdges = pieces ? 64 : SIZE_MAX;
            std::mt19937 g(seed);
            auto a = makeFirst(g, pieceEdges);
            auto b = ManyShapes(g, 60, spread, spread / 15, pieceEdges);
            ASSERT_TRUE(a->BooleanOp(*b, op, pieceEdges));
            bytes[pieces] = Store(*a);
        }
        EXPECT_GT(bytes[0].size(), 1000);
        EXPECT_EQ(bytes[0], bytes[1]);
    }
}

TEST(SPolyTest, PlaneCutAtExactPitchAgreesWithReference)
{
    PlaneRounds(2540, 3000, 3);
}

// Diamond clearances touching at their tips, with spokes ending on the tips: a union that
// sweeps only the contours near its operand must place the untouched diamonds, every vertex of
// which lies on another ring, where the whole-set sweep puts them.
TEST(SPolyTest, PlaneCutAtExactPitchLocalUnion)
{
    PlaneRounds(2540, 1000, 1);
}

} // namespace
