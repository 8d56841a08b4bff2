#include "model/Triangulate.h"

#include "model/CFillShapes.h"
#include "model/SPolyMath.h"
#include "tests/common/LimitedChild.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>

namespace {

using Ring = std::vector<CPoint>;

std::unique_ptr<SPoly> Set(const Ring& r)
{
    auto p = std::make_unique<SPoly>();
    p->SetPoints(r);
    return p;
}

struct Collected {
    std::vector<std::array<CPoint, 3>> triangles;
};

void Collect(const CPoint* t, void* user)
{
    static_cast<Collected*>(user)->triangles.push_back({t[0], t[1], t[2]});
}

// A 200 x 100 mm plane with 20,000 square pad clearances, 200 by 100 on a millimetre pitch.
std::unique_ptr<SPoly> PlaneOfSquareHoles()
{
    auto set = Set({{0, 0}, {200000, 0}, {200000, 100000}, {0, 100000}});
    auto squares = std::make_unique<SPoly>();
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 100; ++j) {
            const std::int32_t x = 300 + i * 1000, y = 300 + j * 1000;
            squares->AppendSet(Set({{x, y}, {x + 400, y}, {x + 400, y + 400}, {x, y + 400}}));
        }
    set->Subtract(*squares);
    return set;
}

// A 160 x 160 mm plane with 25,600 diamond clearances, every third column a little higher:
// enough triangles for its mesh to be worked on in parts on several threads.
std::unique_ptr<SPoly> PlaneOfDiamondHoles()
{
    auto set = Set({{0, 0}, {160000, 0}, {160000, 160000}, {0, 160000}});
    auto diamonds = std::make_unique<SPoly>();
    for (int i = 0; i < 160; ++i)
        for (int j = 0; j < 160; ++j) {
            const std::int32_t x = 200 + i * 1000, y = 500 + j * 1000 + (i % 3) * 7;
            diamonds->AppendSet(
                Set({{x, y}, {x + 300, y - 300}, {x + 600, y}, {x + 300, y + 300}}));
        }
    set->Subtract(*diamonds);
    return set;
}

std::int64_t Area2(const std::array<CPoint, 3>& t)
{
    return std::llabs((std::int64_t{t[1].x} - t[0].x) * (t[2].y - t[0].y) -
                      (std::int64_t{t[2].x} - t[0].x) * (t[1].y - t[0].y));
}

TEST(TriangulateTest, SquareWithSquareHoleGivesEightTriangles)
{
    auto set = Set({{0, 0}, {300, 0}, {300, 300}, {0, 300}});
    set->Subtract(*Set({{100, 100}, {200, 100}, {200, 200}, {100, 200}}));
    ASSERT_NE(set->FirstChild(), nullptr);
    Collected c;
    EXPECT_EQ(TriangulatePolygons(*set, &Collect, &c), 0);
    ASSERT_EQ(c.triangles.size(), 8u);
    std::int64_t sum = 0;
    for (const auto& t : c.triangles) {
        sum += Area2(t);
        // No triangle lies in the hole: its centroid is in the ring.
        const std::int32_t cx = (t[0].x + t[1].x + t[2].x) / 3, cy = (t[0].y + t[1].y + t[2].y) / 3;
        EXPECT_EQ(set->Locate(cx, cy), 1);
    }
    EXPECT_EQ(sum, 2 * (90000 - 10000));
}

TEST(TriangulateTest, HoleTouchingTheOutlineIsCovered)
{
    // The hole's lowest vertex lies on the outline's straight bottom edge.
    auto set = Set({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    set->Subtract(*Set({{50, 0}, {70, 20}, {50, 40}, {30, 20}}));
    Collected c;
    EXPECT_EQ(TriangulatePolygons(*set, &Collect, &c), 0);
    std::int64_t sum = 0;
    for (const auto& t : c.triangles)
        sum += Area2(t);
    EXPECT_EQ(sum, 2 * (10000 - 800));
}

TEST(TriangulateTest, IslandInsideHoleComesFirst)
{
    auto set = Set({{0, 0}, {300, 0}, {300, 300}, {0, 300}});
    set->Subtract(*Set({{50, 50}, {250, 50}, {250, 250}, {50, 250}}));
    set->Union(*Set({{100, 100}, {200, 100}, {200, 200}, {100, 200}}));
    Collected c;
    EXPECT_EQ(TriangulatePolygons(*set, &Collect, &c), 0);
    ASSERT_EQ(c.triangles.size(), 2u + 8u);
    for (int k = 0; k < 2; ++k)
        for (const CPoint& p : c.triangles[static_cast<std::size_t>(k)])
            EXPECT_TRUE(p.x >= 100 && p.x <= 200 && p.y >= 100 && p.y <= 200);
}

TEST(TriangulateTest, DegenerateRingsAreRefused)
{
    const Ring cases[] = {
        {{0, 0}, {10, 10}},                   // two points
        {{0, 0}, {10, 10}, {20, 20}},         // collinear
        {{0, 0}, {10, 0}, {10, 0}, {10, 10}}, // a point twice
        {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, // crosses itself
    };
    for (const Ring& r : cases) {
        SCOPED_TRACE(r.size());
        Collected c;
        EXPECT_EQ(TriangulatePolygons(*Set(r), &Collect, &c), -1);
        EXPECT_TRUE(c.triangles.empty());
    }
    // A bad contour does not stop the good one beside it.
    auto set = Set({{0, 0}, {10, 10}});
    set->AppendSet(Set({{100, 0}, {110, 0}, {110, 10}}));
    Collected c;
    EXPECT_EQ(TriangulatePolygons(*set, &Collect, &c), -1);
    EXPECT_EQ(c.triangles.size(), 1u);
    EXPECT_EQ(TriangulatePolygons(SPoly(), &Collect, &c), 0);
}

TEST(TriangulateTest, HoleSeedIsInsideTheHole)
{
    // A clockwise L-shaped hole whose first corners are reflex.
    auto hole = Set({{0, 0}, {0, 100}, {10, 100}, {10, 10}, {100, 10}, {100, 0}});
    hole->Orient(0);
    CPoint seed;
    ASSERT_TRUE(FindHoleSeedPoint(*hole, seed));
    EXPECT_EQ(hole->PointInPolygon(seed.x, seed.y), 1);
}

// The triangles of a triangle list in a canonical order: corners turned so the smallest
// comes first, then sorted, so two triangulations can be compared as sets.
std::vector<std::array<CPoint, 3>> Canonical(std::vector<std::array<CPoint, 3>> list)
{
    const auto less = [](const CPoint& a, const CPoint& b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    };
    for (auto& t : list)
        while (less(t[1], t[0]) || less(t[2], t[0]))
            std::rotate(t.begin(), t.begin() + 1, t.end());
    std::sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less);
    });
    return list;
}

struct Meshes {
    std::vector<std::array<CPoint, 3>> triangles;
    bool adjacencyHolds = true;
    // Whether a triangle with no neighbour across an edge is checked against every other's
    // edges (a set of them all, which a test of the memory it takes does without).
    bool everyEdge = false;
};

void CollectMesh(const SPoly&, const TriangleMesh& mesh, void* user)
{
    auto& out = *static_cast<Meshes*>(user);
    const std::size_t n = mesh.corners.size() / 3;
    const auto at = [&](std::size_t t, std::size_t c) {
        return mesh.points[static_cast<std::size_t>(mesh.corners[3 * t + c % 3])];
    };
    // Every edge, as it runs round its triangle: an edge with no neighbour across it is one
    // that no other triangle holds.
    std::set<std::pair<std::uint64_t, std::uint64_t>> edges;
    const auto key = &polymath::PointKey;
    for (std::size_t t = 0; t < n && out.everyEdge; ++t)
        for (std::size_t k = 0; k < 3; ++k)
            edges.insert({key(at(t, k + 1)), key(at(t, k + 2))});
    for (std::size_t t = 0; t < n; ++t) {
        out.triangles.push_back({at(t, 0), at(t, 1), at(t, 2)});
        for (std::size_t k = 0; k < 3; ++k) {
            const int u = mesh.neighbours[3 * t + k];
            if (u < 0) {
                out.adjacencyHolds =
                    out.adjacencyHolds && !edges.count({key(at(t, k + 2)), key(at(t, k + 1))});
                continue;
            }
            // The neighbour across the edge opposite corner k holds that edge the other way
            // round and names this triangle across it.
            bool found = false;
            for (std::size_t j = 0; j < 3; ++j)
                found = found || (at(std::size_t(u), j + 1) == at(t, k + 2) &&
                                  at(std::size_t(u), j + 2) == at(t, k + 1) &&
                                  mesh.neighbours[3 * std::size_t(u) + j] == int(t));
            out.adjacencyHolds = out.adjacencyHolds && found;
        }
    }
}

// The mesh finds the holes itself from the rings' directions; it must keep exactly the
// triangles the triangulator's own carving keeps, for holes inside, touching the outline and
// touching each other, with islands in holes.
TEST(TriangulateTest, MeshKeepsTheCarvedTrianglesWithTheirNeighbours)
{
    std::vector<std::unique_ptr<SPoly>> sets;
    auto a = Set({{0, 0}, {300, 0}, {300, 300}, {0, 300}});
    a->Subtract(*Set({{100, 100}, {200, 100}, {200, 200}, {100, 200}}));
    sets.push_back(std::move(a));
    auto b = Set({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    b->Subtract(*Set({{50, 0}, {70, 20}, {50, 40}, {30, 20}}));
    sets.push_back(std::move(b));
    auto c = Set({{0, 0}, {300, 0}, {300, 300}, {0, 300}});
    c->Subtract(*Set({{50, 50}, {250, 50}, {250, 250}, {50, 250}}));
    c->Union(*Set({{100, 100}, {200, 100}, {200, 200}, {100, 200}}));
    sets.push_back(std::move(c));
    auto d = Set({{-500, -400}, {700, -350}, {650, 900}, {-450, 800}});
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j) {
            const std::int32_t x = -400 + i * 220, y = -300 + j * 260;
            // Neighbouring diamonds share their corners.
            d->Subtract(*Set({{x, y}, {x + 110, y - 110}, {x + 220, y}, {x + 110, y + 110}}));
        }
    sets.push_back(std::move(d));
    sets.push_back(PlaneOfDiamondHoles());
    for (std::size_t k = 0; k < sets.size(); ++k) {
        SCOPED_TRACE(k);
        Collected carved;
        Meshes meshes;
        meshes.everyEdge = true;
        EXPECT_EQ(TriangulatePolygons(*sets[k], &Collect, &carved),
                  TriangulateMeshes(*sets[k], &CollectMesh, &meshes));
        EXPECT_FALSE(carved.triangles.empty());
        EXPECT_EQ(Canonical(carved.triangles), Canonical(meshes.triangles));
        EXPECT_TRUE(meshes.adjacencyHolds);
    }
}

// The regions of a large mesh, walked in parts on several threads: together they cover the
// fill exactly, the same however the threads ran, and every ring is outlined once.
TEST(TriangulateTest, RegionsOfALargeMeshCoverTheFill)
{
    const std::unique_ptr<SPoly> set = PlaneOfDiamondHoles();
    ASSERT_EQ(set->Next(), nullptr);
    polymath::i128 area = polymath::RingArea2(set->Points());
    std::size_t rings = 1;
    for (const SPoly* hole = set->FirstChild(); hole; hole = hole->Next(), ++rings)
        area += polymath::RingArea2(hole->Points());
    const CFillShapes::Shapes shapes = CFillShapes::Compute(*set, true);
    polymath::i128 regionArea = 0;
    std::size_t outlines = 0;
    for (std::size_t i = 0, at = 0; i < shapes.counts.size(); at += shapes.counts[i++]) {
        const std::span<const CPoint> pts(shapes.points.data() + at, shapes.counts[i]);
        if (shapes.flags[i] == CFillShapes::kFill)
            regionArea += polymath::RingArea2(pts);
        else
            ++outlines;
    }
    EXPECT_TRUE(regionArea == area);
    EXPECT_EQ(outlines, rings);
    const CFillShapes::Shapes again = CFillShapes::Compute(*set, true);
    EXPECT_EQ(again.points, shapes.points);
    EXPECT_EQ(again.counts, shapes.counts);
}

// A contour of many rings is checked in pieces and strips of x on several threads: one bad
// ring anywhere among them still refuses the contour, in both kinds of triangulation.
TEST(TriangulateTest, OneBadRingAmongManyIsRefused)
{
    // The hole whose square starts at x, y.
    const auto holeAt = [](const SPoly& set, std::int32_t x, std::int32_t y) {
        for (SPoly* h = set.FirstChild(); h; h = h->Next())
            for (const CPoint& p : h->Points())
                if (p.x == x && p.y == y)
                    return h;
        return static_cast<SPoly*>(nullptr);
    };
    struct Case {
        const char* what;
        std::int32_t x;
        Ring ring; // relative to the hole's corner, clockwise like the hole
    };
    const Case cases[] = {
        {"overlaps the next hole, left", 300, {{0, 0}, {0, 400}, {1100, 400}, {1100, 0}}},
        {"overlaps the next hole, middle", 100300, {{0, 0}, {0, 400}, {1100, 400}, {1100, 0}}},
        {"overlaps the last hole, right", 198300, {{0, 0}, {0, 400}, {1100, 400}, {1100, 0}}},
        {"crosses itself", 150300, {{0, 0}, {400, 400}, {400, 0}, {0, 400}}},
        {"a point twice", 199300, {{0, 0}, {0, 400}, {0, 400}, {400, 400}, {400, 0}}},
        {"no area", 60300, {{0, 0}, {200, 200}, {400, 400}}},
        {"runs along the next hole's edge", 120300, {{0, 0}, {0, 400}, {1000, 400}, {1000, 200}}},
        {"crosses the outline", 80300, {{0, -400}, {0, 400}, {400, 400}, {400, -400}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto set = PlaneOfSquareHoles();
        SPoly* hole = holeAt(*set, c.x, 300);
        ASSERT_NE(hole, nullptr);
        Ring ring;
        for (const CPoint& p : c.ring)
            ring.push_back({c.x + p.x, 300 + p.y});
        hole->SetPoints(ring);
        Collected triangles;
        Meshes meshes;
        EXPECT_EQ(TriangulatePolygons(*set, &Collect, &triangles), -1);
        EXPECT_EQ(TriangulateMeshes(*set, &CollectMesh, &meshes), -1);
        EXPECT_TRUE(triangles.triangles.empty());
        EXPECT_TRUE(meshes.triangles.empty());
    }
    // Many long edges among short ones, the last sliver crossing the one before or not.
    for (const bool cross : {false, true}) {
        SCOPED_TRACE(cross ? "long slivers crossing" : "long slivers apart");
        auto set = Set({{0, 0}, {100000, 0}, {100000, 100000}, {0, 100000}});
        auto slivers = std::make_unique<SPoly>();
        for (int i = 0; i < 100; ++i) {
            const std::int32_t x = 1000 + i * 700, y = 1000;
            slivers->AppendSet(Set({{x, y},
                                    {x + 100, y - 50},
                                    {x + 200, y},
                                    {x + 300, y - 50},
                                    {x + 20300, y + 90000},
                                    {x + 20200, y + 90050},
                                    {x + 20100, y + 90000},
                                    {x + 20000, y + 90050}}));
        }
        set->Subtract(*slivers);
        if (cross) {
            SPoly* hole = holeAt(*set, 1000 + 99 * 700, 1000);
            ASSERT_NE(hole, nullptr);
            Ring ring(hole->Points().begin(), hole->Points().end());
            for (CPoint& p : ring)
                p.x -= 1000;
            hole->SetPoints(ring);
        }
        Meshes meshes;
        EXPECT_EQ(TriangulateMeshes(*set, &CollectMesh, &meshes), cross ? -1 : 0);
        EXPECT_EQ(meshes.triangles.empty(), cross);
    }
    // A sliver 99 mm long among the pad clearances: between two rows of them, or rising across
    // the next row from 40 mm along its length on.
    for (const bool cross : {false, true}) {
        SCOPED_TRACE(cross ? "sliver crossing a row" : "sliver between rows");
        auto set = PlaneOfSquareHoles();
        SPoly* hole = holeAt(*set, 50300, 300);
        ASSERT_NE(hole, nullptr);
        const std::int32_t rise = cross ? 1000 : 100;
        hole->SetPoints(
            Ring{{50300, 900}, {50300, 950}, {149300, 950 + rise}, {149300, 900 + rise}});
        Meshes meshes;
        EXPECT_EQ(TriangulateMeshes(*set, &CollectMesh, &meshes), cross ? -1 : 0);
        EXPECT_EQ(meshes.triangles.empty(), cross);
    }
}

} // namespace

// Refused memory, the triangulator library printed "Error: Out of memory." and ended the
// process, from whichever thread called it. Its allocator is the program's, which throws: a
// triangulation short of memory, wherever it runs out, fails with std::bad_alloc, gives back
// what it took, and the next one works. A plane of 20,000 pad clearances, triangulated with
// less and less room left.
TEST(TriangulateTest, ATriangulationShortOfMemoryThrowsAndTheProcessGoesOn)
{
    LIMITED_TEST_UNDER_AN_ADDRESS_LIMIT();
    const std::unique_ptr<SPoly> set = PlaneOfSquareHoles();
    const auto count = [&] {
        Meshes meshes;
        TriangulateMeshes(*set, &CollectMesh, &meshes);
        return meshes.triangles.size();
    };
    const std::size_t whole = count();
    ASSERT_GT(whole, 100000u);
    int refused = 0;
    for (std::size_t megabytes = 1; megabytes <= 64; megabytes *= 2) {
        SCOPED_TRACE(megabytes);
        limited::LimitAddressSpace(megabytes << 20);
        try {
            EXPECT_EQ(count(), whole);
        } catch (const std::bad_alloc&) {
            ++refused;
        }
        limited::LiftAddressSpaceLimit();
    }
    EXPECT_GT(refused, 0);
    EXPECT_EQ(count(), whole);
}
