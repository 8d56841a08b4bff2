#include "model/ArcSweep.h"

#include <gtest/gtest.h>

namespace {

TEST(ArcSweepTest, SweepsStayWithinOneTurn)
{
    // Directions as AngleOf reports them: -1800..1800, straight down 2700, straight up 900.
    const struct {
        std::int32_t from, to, start, end;
    } cases[] = {
        {0, 900, 0, 900},          // first quadrant
        {900, 0, 900, 3600},       // the long way round
        {-1350, 2700, 2250, 2700}, // third quadrant to straight down: 45 degrees, not 405
        {2700, -1350, 2700, 5850}, // straight down to the third quadrant: 315 degrees
        {2700, 0, 2700, 3600},
        {0, 2700, 0, 2700},
        {1800, -1800, 1800, 5400}, // both ends at 180 degrees: a whole turn
        {-450, 450, 3150, 4050},   // across the positive x axis
        {1350, -1350, 1350, 2250}, // second to third quadrant
        {-900, 900, 2700, 4500},
        {450, 450, 450, 4050},     // one direction: the whole turn
        {7200, -3600, 0, 3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        const ArcSweep s = MakeArcSweep(c.from, c.to);
        EXPECT_EQ(s.start, c.start);
        EXPECT_EQ(s.end, c.end);
        EXPECT_GT(s.Length(), 0);
        EXPECT_LE(s.Length(), 3600);
    }
    EXPECT_EQ(ArcSweep{}.Length(), 3600);
}

} // namespace
