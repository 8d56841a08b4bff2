/*
 * Exercises the polygon outline class on small hand-made rings: winding direction, clean-up,
 * self-intersection, offsetting, joining holes into the outline, and copying. Rings go in as plain
 * point lists through Make and come back through Pts, so whole outlines can be compared, including
 * their order and starting point. Most expected values can be worked out on paper from the
 * coordinates in each test.
 */
#include "model/CPointArray.h"

#include <gtest/gtest.h>

namespace {

using Ring = std::vector<CPoint>;

CPointArray Make(const Ring& r)
{
    return CPointArray(r.data(), static_cast<std::int32_t>(r.size()));
}

Ring Pts(const CPointArray& a)
{
    return Ring(a.Points().begin(), a.Points().end());
}

// The result is 0 for counter-clockwise, 1 for clockwise and -1 when there is no direction, either
// because the points are collinear or because there are fewer than three.
TEST(CPointArrayTest, Orientation)
{
    CPointArray cw = Make({{0, 0}, {0, 10}, {10, 0}});
    EXPECT_EQ(cw.Orientation(), 1);
    cw.Reverse();
    EXPECT_EQ(cw.Orientation(), 0);
    EXPECT_EQ(Make({{0, 0}, {5, 5}, {10, 10}}).Orientation(), -1);
    EXPECT_EQ(Make({{0, 0}, {5, 5}}).Orientation(), -1);
}

// The return codes are 0 for a usable outline, 1 for one that crosses itself and 2 when fewer than
// three distinct corners are left.
TEST(CPointArrayTest, CleanResults)
{
    // A repeated corner and a point in the middle of an edge.
    CPointArray a = Make({{0, 0}, {0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}});
    EXPECT_EQ(a.Clean(), 0);
    EXPECT_EQ(Pts(a), (Ring{{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
    // A spike that turns back is removed as well.
    CPointArray spike = Make({{0, 0}, {100, 0}, {150, 0}, {100, 0}, {100, 100}, {0, 100}});
    EXPECT_EQ(spike.Clean(), 0);
    // Dropping the tip (150, 0) leaves (100, 0) twice in a row, and one of the two must go as
    // well: six points become four.
    EXPECT_EQ(spike.GetCount(), 4);
    CPointArray bowtie = Make({{0, 0}, {100, 100}, {100, 0}, {0, 100}});
    EXPECT_EQ(bowtie.Clean(), 1);
    CPointArray two = Make({{0, 0}, {10, 10}, {10, 10}});
    EXPECT_EQ(two.Clean(), 2);
    CPointArray line = Make({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    EXPECT_EQ(line.Clean(), 2);
}

TEST(CPointArrayTest, SelfIntersectsIgnoresAdjacentEdges)
{
    EXPECT_FALSE(Make({{0, 0}, {10, 0}, {10, 10}, {0, 10}}).SelfIntersects());
    EXPECT_TRUE(Make({{0, 0}, {10, 10}, {10, 0}, {0, 10}}).SelfIntersects());
}

TEST(CPointArrayTest, OffsetMovesEdgesLeft)
{
    CPointArray a = Make({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    ASSERT_EQ(a.Orientation(), 0);
    // In a counter-clockwise ring the left of an edge is the inside, so a negative distance grows
    // the outline and a positive one shrinks it.
    a.Offset(-100);
    EXPECT_EQ(Pts(a), (Ring{{-100, -100}, {1100, -100}, {1100, 1100}, {-100, 1100}}));
    a.Offset(100);
    EXPECT_EQ(Pts(a), (Ring{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}));
}

TEST(CPointArrayTest, SegmentsIntersectExcludesBridgeEnd)
{
    struct Case {
        std::int32_t p[4], q[4];
        bool expected;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {0, 10, 10, 0}, true},  // crossing
        {{0, 0, 10, 0}, {5, 5, 5, 0}, false},    // meets at the bridge's end
        {{0, 0, 10, 0}, {5, 0, 5, 5}, true},     // meets at the bridge's start
        {{0, 0, 10, 0}, {0, 5, 10, 5}, false},   // parallel
        {{0, 0, 10, 0}, {10, 5, 10, -5}, true},  // at the edge's end point
        {{0, 0, 10, 0}, {20, 5, 20, -5}, false}, // beyond the edge
    };
    // The first four numbers are the edge and the last four the bridge; swapping them changes the
    // answer for touching ends.
    for (const Case& c : cases)
        EXPECT_EQ(SegmentsIntersect(c.p[0], c.p[1], c.p[2], c.p[3], c.q[0], c.q[1], c.q[2], c.q[3]),
                  c.expected);
}

TEST(CPointArrayTest, MergeHolesMakesOneKeyholeOutline)
{
    CPointArray outline = Make({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    auto hole = std::make_unique<CPointArray>(Make({{30, 30}, {30, 60}, {60, 60}, {60, 30}}));
    auto hole2 = std::make_unique<CPointArray>(Make({{70, 70}, {70, 80}, {80, 80}, {80, 70}}));
    outline.AddHole(std::move(hole));
    outline.AddHole(std::move(hole2));
    ASSERT_NE(outline.Next(), nullptr);
    EXPECT_EQ(outline.Next()->Next()->Prev(), outline.Next());
    outline.MergeHoles();
    EXPECT_EQ(outline.Next(), nullptr);
    // Each hole adds its own points plus two, because the outline corner and the hole corner
    // joined by the bridge are both visited twice.
    EXPECT_EQ(outline.GetCount(), 4 + 4 + 2 + 4 + 2);
    EXPECT_GE(outline.GetCapacity(), outline.GetCount());
    // The keyhole keeps the area of the outline less the holes.
    std::int64_t area2 = 0;
    const auto p = outline.Points();
    for (std::size_t i = 0; i < p.size(); ++i) {
        const CPoint& a = p[i];
        const CPoint& b = p[(i + 1) % p.size()];
        area2 += std::int64_t{a.x} * b.y - std::int64_t{b.x} * a.y;
    }
    // The holes run clockwise, so their areas of 900 and 100 count as negative, while the two
    // passes along a bridge cancel out. Twice the area is therefore 18000.
    EXPECT_EQ(area2, 2 * (10000 - 900 - 100));
    // No bridge crosses an edge: the keyhole outline does not cross itself.
    EXPECT_FALSE(outline.SelfIntersects());
}

TEST(CPointArrayTest, CopiesTakePointsNotLinks)
{
    CPointArray a = Make({{0, 0}, {10, 0}, {10, 10}});
    a.AddHole(std::make_unique<CPointArray>(Make({{1, 1}, {2, 1}, {2, 2}})));
    // The source has a hole linked here, so an empty Next() in the copy shows that holes are left
    // behind.
    CPointArray b(a);
    EXPECT_EQ(Pts(b), Pts(a));
    EXPECT_EQ(b.Next(), nullptr);
    CPointArray c;
    c = a;
    EXPECT_EQ(Pts(c), Pts(a));
    EXPECT_EQ(c.Next(), nullptr);
}

} // namespace
