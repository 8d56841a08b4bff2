/*
 * Checks the arithmetic between board units and logical units, 100 board units to one logical unit
 * at zoom 1, and the scroll area and zoom derived from a board's extents. The extents are first
 * grown by a margin of 5000 on each side, then scaled, and the zoom is lowered where the result
 * would pass the logical range. Expected values are worked out by hand, so a change in rounding
 * shows up as a difference of one.
 */
#include "view/ViewMapping.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace ViewMapping;

TEST(ViewMapping, BoardToLogicalTruncatesTowardsZeroAfterAddingAHalf)
{
    struct Case {
        std::int32_t um;
        double zoom;
        std::int32_t logical;
    };
    const Case cases[] = {
        {-250, 1.0, -2},         {250, 1.0, 3},          {-249, 1.0, -1},
        {-350, 1.0, -3},         {149, 1.0, 1},          {2000000, 1.0, 20000},
        {-2000000, 1.0, -19999}, {-2000000, 0.4, -7999}, {2000000, 30.0, 600000},
        {123456, 2.5, 3086},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.um << " at " << c.zoom);
        EXPECT_EQ(BoardToLogical(c.um, c.zoom), c.logical);
    }
    EXPECT_EQ(LogicalToBoard(-3, 1.0), -299); // trunc(-300 + 0.5)
    EXPECT_EQ(LogicalToBoard(3, 1.0), 300);
    EXPECT_EQ(LogicalToBoard(1, 0.75), 133); // trunc(133.83)
    EXPECT_EQ(LogicalToBoard(-20000, 1.0), -1999999);
    EXPECT_EQ(LogicalToBoard(8000, 0.4), 2000000);
}

TEST(ViewMapping, ScaledOriginIsTheTopLeftOfTheGrownExtents)
{
    // A new board's extents.
    const CRect extents{5000, -75000, 105000, -5000};
    EXPECT_EQ(ScaledOrigin(extents, 1.0), (CPoint{0, 0}));
    const CRect other{-12345, -70000, 50000, 33333};
    // Left: -12345 - 5000 = -17345, and trunc(-173.45 + 0.5) = -172. The y comes from the largest
    // y: 33333 + 5000 = 38333, giving trunc(383.83) = 383.
    EXPECT_EQ(ScaledOrigin(other, 1.0), (CPoint{-172, 383}));
    // A board point at the left edge of the grown extents maps to the area's left edge.
    EXPECT_EQ(BoardToLogical(other.left - kExtentsMargin, 1.0), ScaledOrigin(other, 1.0).x);
}

TEST(ViewMapping, ExtremeBoxesAndZoomsSaturateAtTheCoordinateLimits)
{
    const CRect whole{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    // Adding the margin already passes the 32-bit range here, so the sum must not wrap:
    // -2147488648 / 100 + 0.5 truncates to -21474885.
    EXPECT_EQ(ScaledOrigin(whole, 1.0), (CPoint{-21474885, 21474886}));
    EXPECT_EQ(ScaledOrigin(whole, 1e9), (CPoint{INT32_MIN, INT32_MAX}));
    EXPECT_EQ(LogicalToBoard(INT32_MAX, 0.4), INT32_MAX);
    EXPECT_EQ(LogicalToBoard(INT32_MIN, kMinZoom), INT32_MIN);
    EXPECT_EQ(LogicalToBoard(CPoint{INT32_MIN, INT32_MAX}, 1.0), (CPoint{INT32_MIN, INT32_MAX}));
    EXPECT_EQ(BoardToLogical(INT32_MAX, 1e9), INT32_MAX);
    const ScrollLayout layout = LayoutFor(1.0, whole);
    EXPECT_LE(layout.width, kMaxLogical);
    EXPECT_LE(layout.height, kMaxLogical);
}

TEST(ViewMapping, ZoomIsClampedToItsLimitsAndToTheLogicalRange)
{
    const CRect small{0, -10000, 10000, 0};
    EXPECT_EQ(LayoutFor(31.0, small).zoom, 30.0);
    EXPECT_EQ(LayoutFor(30.0 * 1.25, small).zoom, 30.0);
    EXPECT_EQ(LayoutFor(0.4 * 0.75, small).zoom, 0.4);
    // A new board's extents at zoom 30 pass 32700 to the right of the axis.
    const CRect board{5000, -75000, 105000, -5000};
    // The right edge with its margin is 110000, and 32700 logical units are 3270000 board units at
    // zoom 1, so the zoom stops near 29.73 instead of 30.
    EXPECT_DOUBLE_EQ(LayoutFor(30.0, board).zoom, 3270000.0 / 110000.0);
    const ScrollLayout one = LayoutFor(1.0, board);
    EXPECT_EQ(one.zoom, 1.0);
    EXPECT_EQ(one.width, 1100);
    EXPECT_EQ(one.height, 800);
    EXPECT_EQ(one.origin, (CPoint{0, 0}));

    // 400 mm of extents plus the two 5 mm margins: at most 3270000 / 410000.
    const CRect wide{0, -1000, 400000, 0};
    // Here the full width of 410000 is the tighter limit, as the right edge lies only 405000 from
    // the axis.
    const ScrollLayout w = LayoutFor(30.0, wide);
    EXPECT_NEAR(w.zoom, 7.9756, 0.00005);
    EXPECT_DOUBLE_EQ(w.zoom, 3270000.0 / 410000.0);
    EXPECT_LE(w.width, kMaxLogical);

    // The program's coordinate limits.
    const CRect limits{-2000000, -2000000, 2000000, 2000000};
    const ScrollLayout l = LayoutFor(30.0, limits);
    EXPECT_DOUBLE_EQ(l.zoom, 3270000.0 / 4010000.0);
    EXPECT_EQ(l.width, 32700);
    EXPECT_EQ(l.height, 32700);
    // The left edge scales to -16350 and the added half makes it -16349, while the upper edge
    // stays at 16350.
    EXPECT_EQ(l.origin, (CPoint{-16349, 16350}));
    const ScrollLayout lmin = LayoutFor(0.1, limits);
    EXPECT_EQ(lmin.zoom, 0.4);
    EXPECT_EQ(lmin.width, 16040);
    EXPECT_EQ(lmin.origin, (CPoint{-8019, 8020}));

    // Extents wholly below the axis are limited by their lower edge.
    const CRect low{0, -1990000, 1000, -1900000};
    const ScrollLayout b = LayoutFor(30.0, low);
    // 1895000 is the -1900000 edge moved 5000 towards the axis, the same edge that gives the
    // origin's y.
    EXPECT_DOUBLE_EQ(b.zoom, 3270000.0 / 1895000.0);
}

TEST(ViewMapping, ZoomToFitTakesTheSmallerDirectionAndTenForAnEmptyOne)
{
    // A client area of 500 x 300 tenths of a millimetre.
    EXPECT_DOUBLE_EQ(ZoomToFit(500, 300, {0, 0, 100000, 100000}), 0.3);
    EXPECT_DOUBLE_EQ(ZoomToFit(500, 300, {100000, 0, 0, 10000}), 0.5); // not normalised
    // The empty width counts as 10, so the height decides: 300 / (10000 / 100) = 3.
    EXPECT_DOUBLE_EQ(ZoomToFit(500, 300, {0, 0, 0, 10000}), 3.0);
    EXPECT_DOUBLE_EQ(ZoomToFit(500, 300, {5, 5, 5, 5}), 10.0);
    // The result, 0.0075, is not raised to the minimum zoom here; LayoutFor() does the clamping.
    EXPECT_DOUBLE_EQ(ZoomToFit(500, 300, {-2000000, -2000000, 2000000, 2000000}), 300.0 / 40000);
    // The halves truncate towards zero: -3 / 2 gives -1.
    EXPECT_EQ(Centre({-3, -3, 0, 0}), (CPoint{-1, -1}));
    EXPECT_EQ(Centre({-2000000, 0, 2000000, 2000000}), (CPoint{0, 1000000}));
}

} // namespace
