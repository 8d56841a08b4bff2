/*
 * Checks which vertices cPoly and cTrack hold after edits, handle drags, cleanup and outline
 * building. The helpers build an object on layer 1 from a list of points and read its vertices
 * back as a vector, so input and expected result use the same notation. A drag addresses a vertex
 * by its 1-based number, and an edge or segment by the vertex count plus its own number. The tests
 * share only constant points, so their order does not matter.
 */
#include "model/DisplayUnits.h"
#include "model/SPoly.h"
#include "model/cPad.h"
#include "model/cPoly.h"
#include "model/cTrack.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Points = std::vector<CPoint>;

Points PointsOf(const cPoly& p)
{
    return {p.Points().begin(), p.Points().end()};
}

// The width goes in before RecalcBounds, because the rectangle is widened by half of it on each
// side. Layer 1 is also the layer passed in the outline tests.
std::unique_ptr<cPoly> Poly(const Points& points, std::int32_t width = 0)
{
    auto p = std::make_unique<cPoly>();
    p->SetLayer(1);
    p->SetWidth(width);
    p->SetPoints(points);
    p->RecalcBounds(nullptr);
    return p;
}

std::unique_ptr<cTrack> Track(const Points& points, std::int32_t width = 500)
{
    auto t = std::make_unique<cTrack>();
    t->SetLayer(1);
    t->SetWidth(width);
    t->SetPoints(points);
    t->RecalcBounds(nullptr);
    return t;
}

// Edge 0 closes the ring from the last corner to the first and edge 1 joins the first two corners.
// Handle 5, 4 vertices plus edge 1, is therefore the side along y = 0.
const Points kSquare = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};

TEST(PolyTest, VertexStorageGrowsByTenAndInsertLeavesTheRectangle)
{
    cPoly p;
    for (int i = 0; i < 10; ++i)
        p.AddPoint({i * 100, 0}, nullptr);
    EXPECT_EQ(p.GetCapacity(), 10);
    p.AddPoint({0, 500}, nullptr);
    EXPECT_EQ(p.GetCapacity(), 20);
    auto q = Poly({{0, 0}, {10, 0}, {20, 20}});
    const CRect before = q->GetRect();
    // The new point lies outside the old rectangle, so a recalculation inside InsertPoint would
    // show here. Code that needs fresh bounds must call RecalcBounds.
    q->InsertPoint(0, -500, -500);
    EXPECT_EQ(PointsOf(*q), (Points{{-500, -500}, {0, 0}, {10, 0}, {20, 20}}));
    EXPECT_EQ(q->GetRect(), before);
    // Copying a larger polygon's geometry makes room for all of its vertices.
    cPoly small;
    small.CopyGeometry(p);
    EXPECT_EQ(PointsOf(small), PointsOf(p));
}

TEST(PolyTest, BoundsOfAFlatRingAreAtLeastOneHigh)
{
    // Without width the height would be 0, so the bottom goes to 1. A width of 500 already gives a
    // height of 500.
    EXPECT_EQ(Poly({{0, 0}, {1000, 0}, {500, 0}})->GetRect(), (CRect{0, 0, 1000, 1}));
    EXPECT_EQ(Poly({{0, 0}, {1000, 0}, {500, 0}}, 500)->GetRect(), (CRect{-250, -250, 1250, 250}));
}

TEST(PolyTest, HandleDrags)
{
    struct Case {
        const char* name;
        Points ring;
        int handle;
        CPoint to;
        std::uint32_t keys;
        Points expected;
    };
    // With control held, the pointer's place decides which neighbouring edge gets the new vertex:
    // (-500, 500) is beside the closing edge, (500, -500) beside the next one. In the merge case
    // the corner lands one unit from (1000, 1000) and the two become one. In the edge case the
    // pointer's x of 500 has no effect.
    const Case cases[] = {
        {"control inserts before the vertex",
         kSquare,
         1,
         {-500, 500},
         cPoly::kKeyControl,
         {{-500, 500}, {0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}},
        {"control inserts after the vertex",
         kSquare,
         1,
         {500, -500},
         cPoly::kKeyControl,
         {{0, 0}, {500, -500}, {1000, 0}, {1000, 1000}, {0, 1000}}},
        {"a vertex dragged onto the next merges",
         kSquare,
         2,
         {1000, 999},
         0,
         {{0, 0}, {1000, 1000}, {0, 1000}}},
        {"an edge keeps its direction",
         kSquare,
         5,
         {500, -300},
         0,
         {{0, -300}, {1000, -300}, {1000, 1000}, {0, 1000}}},
        {"an edge of a two-vertex ring stays",
         {{0, 0}, {1000, 0}},
         3,
         {500, 400},
         0,
         {{0, 0}, {1000, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = Poly(c.ring);
        p->MoveHandle(c.handle, c.to.x, c.to.y, c.keys, nullptr);
        EXPECT_EQ(PointsOf(*p), c.expected);
    }
}

TEST(PolyTest, NearestEdgeAndSelfCrossingOutlineFallsBackToTheRectangle)
{
    EXPECT_EQ(cPoly().NearestEdge(0, 0), -1);
    EXPECT_EQ(Poly(kSquare)->NearestEdge(-10, 500), 0);
    EXPECT_EQ(Poly(kSquare)->NearestEdge(500, -10), 1);
    // Each corner lies 700 from the centre on its larger axis: half the side 500, half the width
    // 100 and the clearance 100.
    const auto outline =
        Poly(kSquare, 200)->MakeClearanceOutline(1, cPCBObject::kOutlineGrow, 100, nullptr);
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->GetCount(), 4);
    for (const CPoint& p : outline->Points())
        EXPECT_EQ(std::max(std::abs(p.x - 500), std::abs(p.y - 500)), 700);
    const auto bowTie = Poly({{0, 0}, {1000, 1000}, {1000, 0}, {0, 1000}}, 100)
                            ->MakeClearanceOutline(1, 0, 0, nullptr);
    ASSERT_TRUE(bowTie);
    Points corners(bowTie->Points().begin(), bowTie->Points().end());
    std::sort(corners.begin(), corners.end(),
              [](CPoint a, CPoint b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    EXPECT_EQ(corners, (Points{{-50, -50}, {-50, 1050}, {1050, -50}, {1050, 1050}}));
}

TEST(TrackTest, TracksWithoutASegmentHaveNoHandlesToDrag)
{
    for (const Points& points : {Points{}, Points{{100, 100}}}) {
        auto t = Track(points);
        EXPECT_EQ(t->NearestSegment(0, 0), -1);
        // The range includes count + 1, which would be the first segment's handle: 1 for the empty
        // track and 2 for the single point.
        for (int handle = -1; handle <= 3; ++handle)
            for (std::uint32_t keys : {0u, cPoly::kKeyControl, cPoly::kKeyShift})
                EXPECT_EQ(t->MoveHandle(handle, 5, 5, keys, nullptr), 0);
        EXPECT_EQ(PointsOf(*t), points);
    }
}

TEST(TrackTest, SegmentDrags)
{
    cTrack anchor; // stands for the pad or track an end is attached to
    struct Case {
        const char* name;
        Points track;
        bool attachedStart;
        int segment;
        CPoint to;
        std::uint32_t keys;
        Points expected;
    };
    // The segment moves only across its own direction: the first two tracks take y = 1000 from the
    // pointer, the third takes x = 7000. An attached start gets an extra corner and stays at x =
    // 0, unless shift lets it slide along. In the third case the horizontal neighbours change
    // length to meet the moved segment.
    const Case cases[] = {
        {"a jog at an attached start",
         {{0, 0}, {10000, 0}},
         true,
         1,
         {5000, 1000},
         0,
         {{0, 1}, {0, 1000}, {10000, 1000}}},
        {"shift slides the attached start",
         {{0, 0}, {10000, 0}},
         true,
         1,
         {5000, 1000},
         cPoly::kKeyShift,
         {{0, 1000}, {10000, 1000}}},
        {"a middle segment keeps its neighbours' directions",
         {{0, 0}, {5000, 0}, {5000, 5000}, {10000, 5000}},
         false,
         2,
         {7000, 2000},
         0,
         {{0, 0}, {7000, 0}, {7000, 5000}, {10000, 5000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = Track(c.track);
        if (c.attachedStart)
            t->SetStart(&anchor);
        t->MoveHandle(t->GetCount() + c.segment, c.to.x, c.to.y, c.keys, nullptr);
        EXPECT_EQ(PointsOf(*t), c.expected);
    }
}

TEST(TrackTest, RemoveLoopsKeepsOnlyTheFirstAndLastSegmentsCrossing)
{
    auto kept = Track({{0, 0}, {10000, 0}, {10000, 5000}, {5000, 5000}, {5000, -5000}});
    kept->RemoveLoops();
    EXPECT_EQ(kept->GetCount(), 5);
    // One more leg makes the crossing segment the last but one. The loop is now cut at (5000, 0),
    // and the three corners between the crossing segments go.
    auto cut =
        Track({{0, 0}, {10000, 0}, {10000, 5000}, {5000, 5000}, {5000, -5000}, {3000, -5000}});
    cut->RemoveLoops();
    EXPECT_EQ(PointsOf(*cut), (Points{{0, 0}, {5000, 0}, {5000, -5000}, {3000, -5000}}));
}

TEST(TrackTest, RectangleTestTolerance)
{
    struct Case {
        std::int32_t width;
        std::int32_t y;
        bool hit;
    };
    for (const Case& c : {Case{19, 9, true}, Case{19, 11, false}, Case{20, 9, true},
                          Case{20, 11, false}, Case{40, 19, true}, Case{40, 21, false}}) {
        SCOPED_TRACE(c.width * 1000 + c.y);
        auto t = Track({{0, 0}, {10000, 0}}, c.width);
        EXPECT_EQ(t->IntersectsRect({4000, c.y, 6000, c.y + 1000}) != 0, c.hit);
    }
}

TEST(TrackTest, PlaceLastSegmentInFortyFiveDegreeMode)
{
    struct Case {
        CPoint pointer;
        CPoint bend;
    };
    // The longer axis runs straight first and a diagonal covers the rest: to reach (3000, 1000)
    // the track goes 3000 - 1000 = 2000 along x, then 1000 on both axes. An exact diagonal puts
    // the bend on the fixed corner.
    for (const Case& c : {Case{{3000, 1000}, {2000, 0}}, Case{{1000, 1000}, {0, 0}},
                          Case{{3000, 0}, {3000, 0}}, Case{{-1000, 4000}, {0, 3000}}}) {
        SCOPED_TRACE(c.pointer.x);
        auto t = Track({{0, 0}, {10, 10}, {20, 20}});
        t->PlaceLastSegment(c.pointer.x, c.pointer.y, cTrack::kMode45, nullptr);
        EXPECT_EQ(PointsOf(*t), (Points{{0, 0}, c.bend, c.pointer}));
    }
}

TEST(TrackTest, CleanupTailMergesALegThatContinuesThePreviousSegment)
{
    // The bend lies on the line of the segment before it: the fixed corner goes.
    auto t = Track({{0, 0}, {1000, 0}, {2000, 0}, {3000, 1000}});
    t->CleanupTail();
    EXPECT_EQ(PointsOf(*t), (Points{{0, 0}, {2000, 0}, {3000, 1000}}));
    // The last leg runs parallel to the segment before the bend: the bend moves to the pointer.
    auto u = Track({{0, 0}, {1000, 0}, {1000, 0}, {3000, 0}});
    u->CleanupTail();
    EXPECT_EQ(PointsOf(*u), (Points{{0, 0}, {3000, 0}, {3000, 0}}));
}

TEST(TrackTest, OutlineToolTipAndPlaneSearchOfALoneTrack)
{
    auto t = Track({{0, 0}, {10000, 0}});
    const auto outline = t->MakeClearanceOutline(1, 0, 0, nullptr);
    ASSERT_TRUE(outline);
    for (const CPoint& p : outline->Points()) {
        EXPECT_GE(p.x, -250);
        EXPECT_LE(p.x, 10250);
        EXPECT_LE(std::abs(p.y), 250);
    }
    EXPECT_FALSE(Track({{5, 5}, {5, 5}})->MakeClearanceOutline(1, 0, 0, nullptr));
    EXPECT_EQ(t->GetToolTip(), FormatLength(500) + QStringLiteral(" Track"));
    EXPECT_FALSE(t->ReachesPlanePad(0x8));
    // A track reaching a pad joined to the plane on its layer leaves no hole in that plane.
    cPad pad;
    // This bit stands for layer 6: the outline is withheld there but still made on layer 5.
    // Without the plane flag, layer 6 gets its outline too.
    pad.SetPlaneConnections(cPad::kPlaneInner1 << 1);
    t->Attach(false, &pad);
    EXPECT_FALSE(t->MakeClearanceOutline(6, cPCBObject::kOutlineTrackPlanePad, 0, nullptr));
    EXPECT_TRUE(t->MakeClearanceOutline(5, cPCBObject::kOutlineTrackPlanePad, 0, nullptr));
    EXPECT_TRUE(t->MakeClearanceOutline(6, 0, 0, nullptr));
    EXPECT_EQ(t->GetFlags() & cPCBObject::kFlagMark, 0u);
}

} // namespace
