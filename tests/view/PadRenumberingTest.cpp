#include "view/PadRenumbering.h"

#include "tests/model/PadTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Pads at the given centres, named by their index so an order reads as a list of indices.
class PadRow {
public:
    explicit PadRow(std::initializer_list<CPoint> centres)
    {
        for (const CPoint& c : centres) {
            m_pads.push_back(MakePad(cPad::kThroughHole, PadShape::kRound, c.x, c.y, 600, 600));
            m_pads.back()->SetPinName(QString::number(m_pads.size() - 1));
        }
    }
    std::vector<int> Order(bool radial, const PadSortSettings& settings) const
    {
        std::vector<cPad*> pads;
        for (const auto& p : m_pads)
            pads.push_back(p.get());
        SortPadsForRenumbering(pads, radial, settings);
        std::vector<int> order;
        for (const cPad* p : pads)
            order.push_back(p->GetPinName().toInt());
        return order;
    }

private:
    std::vector<std::unique_ptr<cPad>> m_pads;
};

TEST(PadRenumbering, LinearOrdersByPrimaryThenSecondaryAxis)
{
    const PadRow row{{2540, 0}, {0, 0}, {1270, 0}};
    EXPECT_EQ(row.Order(false, {}), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(row.Order(false, {.s1 = +1}), (std::vector<int>{0, 2, 1}));

    // Two rows, Y primary increasing, X secondary increasing: the lower row first.
    const PadRow rows{{0, 2540}, {1270, 2540}, {1270, 0}, {0, 0}};
    EXPECT_EQ(rows.Order(false, {.primaryIsFirstAxis = false}), (std::vector<int>{3, 2, 0, 1}));
    EXPECT_EQ(rows.Order(false, {.primaryIsFirstAxis = false, .s2 = +1}),
              (std::vector<int>{2, 3, 1, 0}));
}

TEST(PadRenumbering, RadialCountsFromTheStartAngle)
{
    // Around the origin at 90, 180, 270 and 0 degrees, radius 1000.
    const PadRow ring{{0, 1000}, {-1000, 0}, {0, -1000}, {1000, 0}};
    // Start 90, Increasing: straight up first, then counter-clockwise.
    EXPECT_EQ(ring.Order(true, {.start = 900}), (std::vector<int>{0, 1, 2, 3}));
    // Decreasing: the start pad counts as 3600 and comes first, then clockwise.
    EXPECT_EQ(ring.Order(true, {.s1 = +1, .start = 900}), (std::vector<int>{0, 3, 2, 1}));
    // A centre elsewhere moves every angle.
    EXPECT_EQ(ring.Order(true, {.centre = {0, -2000}, .start = 900}).front(), 0);

    // Radius primary and Increasing: the farthest pad first; Decreasing the nearest.
    const PadRow spread{{500, 0}, {3000, 0}, {0, 1500}};
    EXPECT_EQ(spread.Order(true, {.primaryIsFirstAxis = false}), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(spread.Order(true, {.primaryIsFirstAxis = false, .s1 = +1}),
              (std::vector<int>{0, 2, 1}));
    // Equal radii fall back to the angle.
    const PadRow same{{0, 1000}, {1000, 0}};
    EXPECT_EQ(same.Order(true, {.primaryIsFirstAxis = false}), (std::vector<int>{1, 0}));

    // Extreme positions neither overflow nor lose the order.
    const PadRow far{{2000000, 2000000}, {-2000000, -2000000}};
    EXPECT_EQ(far.Order(true, {.primaryIsFirstAxis = false}).size(), 2u);
    EXPECT_EQ(far.Order(false, {}), (std::vector<int>{1, 0}));
}

TEST(PadRenumbering, NamesCountDigitsOrStepLetters)
{
    struct Case {
        const char* start;
        std::vector<QString> names;
    };
    const Case cases[] = {
        {"1", {"1", "2", "3"}}, {"A1", {"A1", "A2", "A3"}}, {"P09", {"P9", "P10", "P11"}},
        {"A", {"A", "B", "C"}}, {"AZ", {"AZ", "BA", "BB"}}, {"z", {"z", "a", "b"}},
        {"Z", {"Z", "A", "B"}}, {"ZZ", {"ZZ", "AA", "AB"}}, {"a-", {"a-", "a.", "a/"}},
        {"", {"", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(RenumberNames(QString::fromLatin1(c.start), 3), c.names);
    }
}

} // namespace
