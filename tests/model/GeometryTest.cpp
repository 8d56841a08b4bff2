/*
 * Checks the geometry helpers against shapes small enough to work out by hand, then against
 * coordinates at the board limits and the ends of the 32-bit range. The tests share no state and
 * can run in any order. Angles are in tenths of a degree, distances are squared, and boxes are
 * given as left, top, right, bottom. The intersection functions take each line as a point and a
 * direction, while the distance and rect tests take two end points, so arguments can't be copied
 * from one kind of call to the other.
 */
#include "model/Geometry.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>

// The axes give 0, 900, 1800 and 2700, but oblique directions keep the signed range of atan2, so
// straight down is 2700 while down-right is -450. Callers that compare angles have to normalise
// them first.
TEST(Geometry, AngleOfGivesTheDirectionWithItsUnnormalisedRange)
{
    struct Case {
        double dy, dx;
        std::int32_t angle;
    };
    // The near-axis rows fix which branch wins. (-2000, -1) lies at about -90.03 degrees, which
    // would round to -900, yet it must count as straight down and give 2700. Likewise (-0.0005,
    // -1) must give 1800 and not -1800.
    const Case cases[] = {
        {0, 1, 0},       {1, 0, 900},
        {-1, 0, 2700},   {0, -1, 1800},
        {1, 1, 450},     {-1, 1, -450},
        {-1, -1, -1350}, {1, -1, 1350},
        {0.0005, 1, 0},  {-0.0005, -1, 1800},
        {2000, 1, 900},  {-2000, -1, 2700},
        {1, -1e-7, 900}, {std::sqrt(3.0), 1, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dy << " " << c.dx);
        EXPECT_EQ(AngleOf(c.dy, c.dx), c.angle);
    }
}

TEST(Geometry, RotateOffsetAndMirrorPointsRoundToWholeMicrometres)
{
    CPoint p[] = {{2000000, -2000000}, {-1, 0}};
    // A quarter turn takes (x, y) to (-y, x), so (2000000, -2000000) becomes (2000000, 2000000)
    // with no rounding error.
    RotatePoints(p, 2, 900);
    EXPECT_EQ(p[0], (CPoint{2000000, 2000000}));
    EXPECT_EQ(p[1], (CPoint{0, -1}));
    CPoint q[] = {{110, 100}};
    RotatePointsAbout(q, 1, 1800, 100, 100);
    EXPECT_EQ(q[0], (CPoint{90, 100}));
    // Continues from the rotated point: 90 - 2000090 = -2000000 and 100 + 1999900 = 2000000.
    OffsetPoints(q, 1, -2000090, 1999900);
    EXPECT_EQ(q[0], (CPoint{-2000000, 2000000}));
    CPoint m[] = {{0, 0}, {-3, 7}};
    MirrorPoints(m, 2, 5, -1, 5, 1); // the vertical line x = 5
    EXPECT_EQ(m[0], (CPoint{10, 0}));
    EXPECT_EQ(m[1], (CPoint{13, 7}));
    CPoint d[] = {{3, -8}};
    MirrorPoints(d, 1, 0, 0, 1, 1); // the diagonal swaps the coordinates
    EXPECT_EQ(d[0], (CPoint{-8, 3}));
}

TEST(Geometry, IntersectionsOfParallelTouchingAndCrossingSegments)
{
    // The odd start value shows that a call returning 0 leaves the output point untouched.
    CPoint out{77, 77};
    // The last two numbers of each line are a direction, not an end point: (0, 5) with direction
    // (-20, 0) is parallel to the x axis, whereas a line from (0, 5) to (-20, 0) would not be.
    EXPECT_EQ(IntersectLines(out, 0, 0, 10, 0, 0, 5, -20, 0), 0);   // parallel
    EXPECT_EQ(IntersectSegments(out, 0, 0, 10, 10, 5, 5, 2, 2), 0); // collinear
    EXPECT_EQ(out, (CPoint{77, 77}));
    // Touching at an end point counts.
    EXPECT_EQ(IntersectSegments(out, -10, -10, 10, 0, 0, -10, 0, 10), 1);
    EXPECT_EQ(out, (CPoint{0, -10}));
    // The lines cross beyond the segments.
    EXPECT_EQ(IntersectSegments(out, 0, 0, 10, 0, 20, -5, 0, 10), 0);
    EXPECT_EQ(IntersectLines(out, 0, 0, 10, 0, 20, -5, 0, 10), 1);
    EXPECT_EQ(out, (CPoint{20, 0}));
    // A crossing at x = 0.5 rounds up, at x = -0.5 also up (to 0).
    EXPECT_EQ(IntersectLines(out, 0, 0, 1, 0, 0, -1, 1, 2), 1);
    EXPECT_EQ(out, (CPoint{1, 0}));
    EXPECT_EQ(IntersectLines(out, 0, 0, 1, 0, 0, -1, -1, 2), 1);
    EXPECT_EQ(out, (CPoint{0, 0}));
    // Board-sized lines do not overflow.
    EXPECT_EQ(IntersectLines(out, -2000000, -2000000, 4000000, 4000000, -2000000, 2000000, 4000000,
                             -4000000),
              1);
    EXPECT_EQ(out, (CPoint{0, 0}));
}

TEST(Geometry, ClosestPointOnSegmentClampsToTheEnds)
{
    CPoint p{5, 5};
    // A segment of no length returns 0 and leaves the point as it was, so a caller has to look at
    // the result before using the point as a foot.
    EXPECT_EQ(ClosestPointOnSegment(p, 3, 3, 3, 3), 0);
    EXPECT_EQ(p, (CPoint{5, 5}));
    struct Case {
        CPoint in, out;
    };
    // The feet fall before the start, past the end and within the segment: x = -50 clamps to 0,
    // 150 clamps to 100, and 40 stays.
    const Case cases[] = {{{-50, 7}, {0, 0}}, {{150, -7}, {100, 0}}, {{40, -9}, {40, 0}}};
    for (const Case& c : cases) {
        CPoint q = c.in;
        EXPECT_EQ(ClosestPointOnSegment(q, 0, 0, 100, 0), 1);
        EXPECT_EQ(q, c.out);
    }
    CPoint h{0, 1}; // foot at (0.5, 0.5) rounds to (1, 1)
    ClosestPointOnSegment(h, 0, 0, 1, 1);
    EXPECT_EQ(h, (CPoint{1, 1}));
}

TEST(Geometry, PointSegmentDistancesAgreeAndStayExactAtTheBoardLimits)
{
    // The cross product here is 4000000 x 4000000 = 1.6e13, and its square, 2.56e26, is far beyond
    // 64 bits. The distance is still expected to the last unit.
    EXPECT_EQ(PointSegmentDistSq64(2000000, 2000000, -2000000, -2000000, 2000000, -2000000),
              16000000000000);
    EXPECT_EQ(PointSegmentDistSq64(-2000000, 2000000, -2000000, -2000000, 2000000, 2000000),
              8000000000000);
    // With both ends equal the result is the plain point distance, 3 x 3 + 4 x 4 = 25.
    EXPECT_EQ(PointSegmentDistSq64(3, 4, 0, 0, 0, 0), 25);
    EXPECT_EQ(PointSegmentDistSq64(-5, 3, 0, 0, 10, 0), 34); // before the start
    EXPECT_DOUBLE_EQ(PointSegmentDistSq(2e6, 2e6, -2e6, -2e6, 2e6, -2e6), 1.6e13);
    EXPECT_DOUBLE_EQ(PointSegmentDistSq(3, 4, 1, 1, 1, 1), 13.0);
    EXPECT_DOUBLE_EQ(PointSegmentDistSq(15, 3, 0, 0, 10, 0), 34.0);
}

TEST(Geometry, SegmentDistancesOfCrossingCollinearParallelAndTouchingSegments)
{
    // Exact comparison of doubles works here because the expected values are whole numbers below
    // 2^53.
    EXPECT_EQ(SegmentSegmentDistSq(0, 0, 10, 10, 0, 10, 10, 0), 0.0);
    EXPECT_EQ(SegmentSegmentDistSq(0, 0, 10, 0, 5, 0, 15, 0), 0.0);  // collinear, overlapping
    EXPECT_EQ(SegmentSegmentDistSq(0, 0, 10, 0, 12, 0, 15, 0), 4.0); // collinear, apart
    EXPECT_EQ(SegmentSegmentDistSq(0, 0, 10, 0, 0, 3, 10, 3), 9.0);
    EXPECT_EQ(SegmentSegmentDistSq(0, 0, 10, 0, 10, 0, 10, 10), 0.0);
    EXPECT_EQ(SegmentSegmentDistSq(-2e6, -2e6, 2e6, -2e6, -2e6, 2e6, 2e6, 2e6), 1.6e13);
    const CPoint one[] = {{0, 0}};
    // One point makes no segment, so nothing is measured and the sentinel comes back instead of 0,
    // which would read as touching.
    EXPECT_EQ(PolylineSegmentDistSq(one, 1, 0, 0, 10, 10), kNoDistanceSq);
    EXPECT_EQ(PolylinePolylineDistSq(one, 1, one, 1), kNoDistanceSq);
}

TEST(Geometry, PolygonDistancesVisitTheClosingEdgeAndHonourTheInsideFlag)
{
    const CPoint square[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    // Only the closing edge (0,100)-(0,0) is near the segment.
    EXPECT_EQ(PolygonSegmentDistSq(square, 4, false, -10, 50, -10, 60), 100.0);
    // Without the closing edge the nearest spot is the corner (0, 100), seen from (-10, 60): 10 x
    // 10 + 40 x 40 = 1700.
    EXPECT_EQ(PolylineSegmentDistSq(square, 4, -10, 50, -10, 60), 1700.0); // no closing edge
    // The segment lies inside, 40 from the left and right sides. With the flag off only the
    // outline is measured, giving 1600; with it on, being inside means distance 0.
    EXPECT_EQ(PolygonSegmentDistSq(square, 4, false, 40, 50, 60, 50), 1600.0);
    EXPECT_EQ(PolygonSegmentDistSq(square, 4, true, 40, 50, 60, 50), 0.0);
    const CPoint inner[] = {{40, 40}, {60, 40}, {60, 60}};
    // Containment has to be found whichever polygon comes first, hence the same pair in both
    // orders.
    EXPECT_EQ(PolygonPolygonDistSq(square, 4, inner, 3, true), 0.0);
    EXPECT_EQ(PolygonPolygonDistSq(inner, 3, square, 4, true), 0.0);
    EXPECT_EQ(PolygonPolygonDistSq(square, 4, inner, 3, false), 1600.0);
    EXPECT_EQ(PolygonPolylineDistSq(square, 4, inner, 3, true), 0.0);
    EXPECT_EQ(PolygonPolylineDistSq(square, 4, inner, 3, false), 1600.0);
}

TEST(Geometry, SamplingGivesTheFixedNumberOfSamples)
{
    const CRect box{-100, -100, 100, 100};
    const SampleBuffer e = SampleEllipse(box, nullptr);
    // One sample every 5 degrees with the first repeated to close the outline: 360 / 5 + 1 = 73.
    // Index 18 is therefore 90 degrees.
    ASSERT_EQ(e.count, 73);
    EXPECT_EQ(e.points[0], (CPoint{100, 0}));
    EXPECT_EQ(e.points[72], e.points[0]);
    EXPECT_EQ(e.points[18], (CPoint{0, 100}));

    // Start and end only give directions from the centre and need not lie on the ellipse. An arc
    // appends its exact end after the regular samples, so a full turn has 73 + 1 points and a
    // quarter 19 + 1.
    const SampleBuffer whole = SampleArc(box, {5, 5}, {5, 5}, nullptr);
    EXPECT_EQ(whole.count, 74);
    EXPECT_EQ(whole.points[73], whole.points[72]);
    const SampleBuffer quarter = SampleArc(box, {100, 0}, {0, 100}, nullptr);
    EXPECT_EQ(quarter.count, 20);
    EXPECT_EQ(quarter.points[19], (CPoint{0, 100}));
    // From 270 degrees to 0: the end angle wraps to 360.
    const SampleBuffer wrap = SampleArc(box, {0, -100}, {100, 0}, nullptr);
    EXPECT_EQ(wrap.count, 20);
    EXPECT_EQ(wrap.points[0], (CPoint{0, -100}));
    EXPECT_EQ(wrap.points[19], (CPoint{100, 0}));

    // The entries run a, b, tx, c, d, ty, so this moves points by (1000, -1000).
    const Matrix shift{1, 0, 1000, 0, 1, -1000};
    EXPECT_EQ(SampleEllipse(box, &shift).points[0], (CPoint{1100, -1000}));
    // A flat box keeps its samples on the collapsed ellipse.
    const SampleBuffer flat = SampleArc({0, -100, 0, 100}, {0, -100}, {0, 100}, nullptr);
    // Stops the test if there are no samples, since the loop below would then pass without
    // checking anything.
    ASSERT_GT(flat.count, 0);
    for (int i = 0; i < flat.count; ++i)
        EXPECT_EQ(flat.points[i].x, 0);
}

TEST(Geometry, EllipseAndArcDistancesMeasureTheirSamples)
{
    const CRect box{-100, -100, 100, 100};
    EXPECT_EQ(EllipseSegmentDistSq(200, -50, 200, 50, box, nullptr), 10000.0);
    EXPECT_EQ(EllipseSegmentDistSq(0, 0, 1, 1, box, nullptr), 0.0); // inside counts
    const CRect far{300, -100, 500, 100};
    // The nearest samples are (100, 0) and (300, 0), both on a 5 degree step, so the gap of 200
    // comes out exactly.
    EXPECT_EQ(EllipseEllipseDistSq(box, nullptr, far, nullptr), 40000.0);
    // The quarter arc in the first quadrant ends at (0, 100); the segment lies left of it.
    EXPECT_EQ(ArcSegmentDistSq(box, {100, 0}, {0, 100}, nullptr, -200, 100, -200, 110), 40000.0);
    // The reflex arc from (0, 100) round to (100, 0) passes (-100, 0).
    EXPECT_EQ(ArcSegmentDistSq(box, {0, 100}, {100, 0}, nullptr, -200, -5, -200, 5), 10000.0);
    EXPECT_EQ(EllipseArcDistSq(box, nullptr, far, {400, -100}, {400, -100}, nullptr), 40000.0);
    // The same point (1, 1) gives different start angles: 45 degrees from the first centre but
    // nearly 180 from (400, 0). Equal ends still mean a full turn for both.
    EXPECT_EQ(ArcArcDistSq(box, {1, 1}, {1, 1}, nullptr, far, {1, 1}, {1, 1}, nullptr), 40000.0);
}

TEST(Geometry, PointInPolygonExcludesTheBoundaryAndCountsVerticesByTheOutlinesCourse)
{
    const CPoint square[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    struct Case {
        CPoint p;
        int inside;
    };
    const Case cases[] = {
        {{50, 50}, 1},  {{0, 50}, 0},   {{50, 0}, 0},  {{0, 0}, 0},
        {{100, 50}, 0}, {{50, 100}, 0}, {{-1, 50}, 0}, {{99, 99}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(PointInPolygon(square, 4, c.p.x, c.p.y, nullptr), c.inside);
    }
    // The ray from (-5, 0) passes the vertex (10, 0), where the outline goes straight on.
    const CPoint diamond[] = {{0, -10}, {10, 0}, {0, 10}, {-10, 0}};
    EXPECT_EQ(PointInPolygon(diamond, 4, -5, 0, nullptr), 1);
    EXPECT_EQ(PointInPolygon(diamond, 4, 5, 0, nullptr), 1);
    // Here it passes the bottom of a notch, where the outline turns back.
    const CPoint notch[] = {{-10, -10}, {30, -10}, {30, 10}, {20, 10}, {10, 0}, {0, 10}, {-10, 10}};
    EXPECT_EQ(PointInPolygon(notch, 7, 0, 0, nullptr), 1);
    // This point is in the open notch: its ray meets the slanted edge at x = 15 and the right side
    // at x = 30, and two crossings mean outside.
    EXPECT_EQ(PointInPolygon(notch, 7, 10, 5, nullptr), 0);
    EXPECT_EQ(PointInPolygon(notch, 7, 25, 0, nullptr), 1);
    // Negative coordinates and a bounding rect that excludes the point.
    const CPoint neg[] = {{-2000000, -2000000}, {-1000000, -2000000}, {-1000000, -1000000}};
    EXPECT_EQ(PointInPolygon(neg, 3, -1100000, -1900000, nullptr), 1);
    const CRect bounds{0, 0, 10, 10};
    // The same point was inside one call earlier. A bounding rect that excludes it decides the
    // result, so a stale rect would hide real hits.
    EXPECT_EQ(PointInPolygon(neg, 3, -1100000, -1900000, &bounds), 0);
    EXPECT_EQ(PointInPolygon(square, 0, 50, 50, nullptr), 0);
}

// Coordinates a damaged object can hold: edges spanning the whole 32-bit range need products
// beyond 64 bits.
TEST(Geometry, PointAndOverlapTestsAreExactAcrossTheWhole32BitRange)
{
    constexpr std::int32_t lo = INT32_MIN, hi = INT32_MAX;
    const CPoint lower[] = {{lo, lo}, {hi, lo}, {hi, hi}}; // y <= x
    const CPoint apex[] = {{lo, hi}, {0, lo}, {hi, hi}};   // one point at the top
    struct Case {
        const CPoint* polygon;
        CPoint p;
        int inside;
    };
    // Points one unit either side of the diagonal y = x must get different answers, which rounded
    // products could not guarantee. (0, 0) and (0, lo) lie on edges and count as outside.
    const Case cases[] = {
        {lower, {lo + 2, lo + 1}, 1},
        {lower, {hi - 1, hi - 2}, 1},
        {lower, {hi - 2, hi - 1}, 0},
        {lower, {0, 0}, 0},
        {lower, {1, 0}, 1},
        {lower, {0, lo}, 0},
        {apex, {0, 0}, 1},
        {apex, {-5, lo}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.polygon == lower ? "lower " : "apex ") << c.p.x << "," << c.p.y);
        EXPECT_EQ(PointInPolygon(c.polygon, 3, c.p.x, c.p.y, nullptr), c.inside);
    }
    // Slivers along the diagonals cross in the middle; one beside the diagonal does not.
    const CPoint diagonal[] = {{lo, lo}, {hi, hi - 1}, {hi, hi}};
    const CPoint antiDiagonal[] = {{lo, hi}, {hi, lo}, {hi, lo + 1}};
    // Its long edge is y = x + 10, so it runs 10 units from the other sliver along nearly the full
    // range.
    const CPoint beside[] = {{lo, lo + 10}, {hi - 10, hi}, {lo, hi}};
    EXPECT_EQ(PolygonsOverlap(diagonal, 3, antiDiagonal, 3), 1);
    EXPECT_EQ(PolygonsOverlap(diagonal, 3, beside, 3), 0);
}

TEST(Geometry, RayCrossingCases)
{
    EXPECT_EQ(RayCrossing(0, 5, 10, 0, 10, 10), 1);
    EXPECT_EQ(RayCrossing(20, 5, 10, 0, 10, 10), 0);
    EXPECT_EQ(RayCrossing(10, 5, 10, 0, 10, 10), -1);
    // A vertex shared by two edges is reported by the edge that starts there and ignored by the
    // one that ends there, so it isn't counted twice.
    EXPECT_EQ(RayCrossing(0, 0, 10, 0, 10, 10), -2); // through the first point
    EXPECT_EQ(RayCrossing(0, 10, 10, 0, 10, 10), 0); // through the second point
    EXPECT_EQ(RayCrossing(5, 3, 0, 3, 10, 3), -1);   // on a horizontal edge
    EXPECT_EQ(RayCrossing(-5, 3, 0, 3, 10, 3), 1);
    EXPECT_EQ(RayCrossing(0, 11, 10, 0, 10, 10), 0);
}

TEST(Geometry, OverlapAndRectTestsOnTouchingAndMissingShapes)
{
    const CPoint a[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const CPoint crossing[] = {{5, -5}, {20, -5}, {5, 5}};
    const CPoint cornerOnly[] = {{5, -5}, {15, -5}, {15, 5}}; // touches the corner (10, 0)
    const CPoint inside[] = {{2, 2}, {3, 2}, {3, 3}};
    const CPoint apart[] = {{20, 20}, {30, 20}, {30, 30}};
    EXPECT_EQ(PolygonsOverlap(a, 4, crossing, 3), 1);
    EXPECT_EQ(PolygonsOverlap(a, 4, inside, 3), 1);
    EXPECT_EQ(PolygonsOverlap(inside, 3, a, 4), 1);
    EXPECT_EQ(PolygonsOverlap(a, 4, apart, 3), 0);
    // Touching at a corner is not an overlap for polygons, although the segment and rect test
    // further down does count a touch.
    EXPECT_EQ(PolygonsOverlap(a, 4, cornerOnly, 3), 0);
    // A rect inside a large triangle: its (left, top) corner is inside.
    const CPoint big[] = {{-100, -100}, {100, -100}, {0, 100}};
    EXPECT_EQ(PolygonHitsRect(big, 3, -5, -5, 5, 5), 1);
    EXPECT_EQ(PolygonHitsRect(apart, 3, 0, 0, 10, 10), 0);
    EXPECT_EQ(PolygonHitsRect(crossing, 3, 0, 0, 10, 10), 1);

    const CRect r{0, 0, 10, 10};
    EXPECT_EQ(SegmentHitsRect(r, 10, -5, 10, 20), 1); // along the right side
    EXPECT_EQ(SegmentHitsRect(r, 11, -5, 11, 20), 0);
    EXPECT_EQ(SegmentHitsRect(r, -5, 10, 0, 10), 1); // horizontal, touching a corner
    EXPECT_EQ(SegmentHitsRect(r, 7, 13, 13, 7), 1);  // diagonal through the corner
    // The segment runs along x + y = 21 and the corner has 10 + 10 = 20, so it misses. The next
    // line repeats it with the ends swapped.
    EXPECT_EQ(SegmentHitsRect(r, 8, 13, 13, 8), 0);  // just past it
    EXPECT_EQ(SegmentHitsRect(r, 13, 8, 8, 13), 0);
    // A rect with its corners swapped must be treated as the same box.
    EXPECT_EQ(SegmentHitsRect({10, 10, 0, 0}, -3, -3, 3, 3), 1);
    // The line passes (0, -5) and crosses the rect's lower edge near x = 5, so a small slope error
    // over this length could lose the hit.
    EXPECT_EQ(SegmentHitsRect(r, -2000000, -2000000, 2000000, 1999990), 1);
}

TEST(Geometry, CircleAndEllipseTests)
{
    EXPECT_EQ(PointInCircle(0, 0, 0, 0, 0), 0);
    EXPECT_EQ(PointInCircle(5, 0, 0, 0, 10), 1); // on the boundary
    // The last argument is a diameter: the radius is 5, and 5 x 5 + 1 x 1 = 26 exceeds 25.
    EXPECT_EQ(PointInCircle(5, 1, 0, 0, 10), 0);
    EXPECT_EQ(PointInEllipse(100, 0, -100, -50, 100, 50), 1);
    EXPECT_EQ(PointInEllipse(0, -50, -100, -50, 100, 50), 1);
    EXPECT_EQ(PointInEllipse(0, 51, -100, -50, 100, 50), 0);
    EXPECT_EQ(PointInEllipse(0, 0, 0, -50, 0, 50), 0);
    const CPoint small[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const CPoint around[] = {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}};
    const CPoint across[] = {{0, 0}, {100, 0}, {100, 1}};
    // Only an outline that crosses the circle counts. A polygon wholly within it and one wholly
    // around it both give 0.
    EXPECT_EQ(PolygonHitsCircle(small, 4, 0, 0, 20), 0);
    EXPECT_EQ(PolygonHitsCircle(around, 4, 0, 0, 20), 0);
    EXPECT_EQ(PolygonHitsCircle(across, 3, 0, 0, 20), 1);
    EXPECT_EQ(PolygonHitsCircle(across, 3, 0, 0, 0), 0);
    // The arrays carry the segment in and the intersections out. The circle is the unit circle
    // about the origin, and the crossing nearer the second point comes first.
    double xs[2] = {-2, 2}, ys[2] = {0, 0};
    ASSERT_EQ(CircleSegmentIntersections(xs, ys), 2);
    EXPECT_DOUBLE_EQ(xs[0], 1.0);
    EXPECT_DOUBLE_EQ(xs[1], -1.0);
}

TEST(Geometry, ArcHitsAndSectorsIncludeTheirBounds)
{
    const CRect box{-100, -100, 100, 100};
    // First-quadrant arc from (100, 0) to (0, 100); its reflex partner from (0, 100) round to
    // (100, 0).
    EXPECT_EQ(SegmentHitsArc(50, 50, 150, 150, box, 100, 0, 0, 100), 1);
    // This segment meets the circle at 225 degrees, outside the quarter arc; swapping start and
    // end selects the other 270 degrees and makes it a hit.
    EXPECT_EQ(SegmentHitsArc(-50, -50, -150, -150, box, 100, 0, 0, 100), 0);
    EXPECT_EQ(SegmentHitsArc(-50, -50, -150, -150, box, 0, 100, 100, 0), 1);
    EXPECT_EQ(SegmentHitsArc(0, 0, 10, 10, box, 100, 0, 0, 100), 0); // inside, no crossing
    EXPECT_EQ(SegmentHitsArc(0, 0, 10, 10, {0, 0, 0, 10}, 0, 0, 1, 1), 0);
    const CPoint tri[] = {{0, 0}, {150, 150}, {0, 150}};
    EXPECT_EQ(PolygonHitsArc(tri, 3, box, 100, 0, 0, 100), 1);

    EXPECT_EQ(VectorInSector(1, 1, 1, 0, 0, 1), 1);
    EXPECT_EQ(VectorInSector(1, 0, 1, 0, 0, 1), 1); // on the start bound
    // Only the direction matters, so the vector's length of 5 against a bound of length 1 makes no
    // difference.
    EXPECT_EQ(VectorInSector(0, 5, 1, 0, 0, 1), 1); // on the end bound
    EXPECT_EQ(VectorInSector(-1, -1, 1, 0, 0, 1), 0);
    EXPECT_EQ(VectorInSector(-1, -1, 0, 1, 1, 0), 1); // reflex sweep
    EXPECT_EQ(VectorInSector(1, 1, 0, 1, 1, 0), 0);
    // The centre comes first, then the point. Relative to (-2000000, -2000000) the bounds point
    // along 0 and 90 degrees and the point along 45, so it is inside.
    EXPECT_EQ(PointInArcSector(-2000000, -2000000, -1000000, -1000000, 2000000, -2000000, -2000000,
                               2000000),
              1);
}
