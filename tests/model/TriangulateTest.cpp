#include "model/Triangulate.h"

#include <cstdlib>
#include <gtest/gtest.h>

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

} // namespace
