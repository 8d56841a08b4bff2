#include "model/SPoly.h"

#include "platform/CArchive.h"
#include "tests/common/ByteWriter.h"

#include <cmath>
#include <gtest/gtest.h>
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

// Orientation flags follow the rings, children alternate, every ring is a real ring.
void ExpectWellFormed(const SPoly& set)
{
    if (set.Points().empty() && !set.Next())
        return;
    for (const SPoly* c = &set; c; c = c->NextPreorder()) {
        ASSERT_GE(c->Points().size(), 3u);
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
