#include "model/SPolyLocator.h"

#include "model/SPoly.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

using Ring = std::vector<CPoint>;

std::unique_ptr<SPoly> Set(const Ring& r)
{
    auto p = std::make_unique<SPoly>();
    p->SetPoints(r);
    p->Orient(1);
    return p;
}

Ring Regular(CPoint c, double radius, int corners, double turn)
{
    Ring r;
    for (int k = 0; k < corners; ++k) {
        const double a = turn + k * 2 * M_PI / corners;
        r.push_back({c.x + static_cast<std::int32_t>(std::floor(radius * std::cos(a) + 0.5)),
                     c.y + static_cast<std::int32_t>(std::floor(radius * std::sin(a) + 0.5))});
    }
    return r;
}

// Every vertex, the points a unit around it, edge midpoints and random points: boundary,
// corner and interior cases of every contour.
std::vector<CPoint> Probes(const SPoly& set, std::mt19937& rng, CPoint lo, CPoint hi)
{
    std::vector<CPoint> probes;
    if (set.Points().empty() && !set.Next())
        return probes;
    for (const SPoly* c = &set; c; c = c->NextPreorder()) {
        const auto pts = c->Points();
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const CPoint a = pts[i], b = pts[(i + 1) % pts.size()];
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    probes.push_back({a.x + dx, a.y + dy});
            probes.push_back({a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2});
        }
    }
    std::uniform_int_distribution<std::int32_t> x(lo.x, hi.x), y(lo.y, hi.y);
    for (int k = 0; k < 2000; ++k)
        probes.push_back({x(rng), y(rng)});
    return probes;
}

void ExpectSameAnswers(const SPoly& set, const std::vector<CPoint>& probes)
{
    const SPolyLocator locator(set);
    for (const CPoint& p : probes) {
        SPoly* pWalk = nullptr;
        SPoly* pGrid = nullptr;
        const int walk = set.Locate(p.x, p.y, &pWalk);
        const int grid = locator.Locate(p.x, p.y, &pGrid);
        ASSERT_EQ(grid, walk) << p.x << ", " << p.y;
        ASSERT_EQ(pGrid, pWalk) << p.x << ", " << p.y;
    }
}

// Plane-like sets from the boolean engine: a board cut by rotated polygons at arbitrary
// angles, some sharing vertices and edges with their neighbours, with islands put back into
// the holes and spokes across the cuts.
TEST(SPolyLocatorTest, AgreesWithTheWalkOnRandomSets)
{
    std::mt19937 rng(20261219);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const std::int32_t pitch = 1000 + static_cast<std::int32_t>(unit(rng) * 3000);
        const int n = 6;
        const CPoint lo{-pitch, -pitch}, hi{n * pitch, n * pitch};
        auto plane = Set({lo, {hi.x, lo.y}, hi, {lo.x, hi.y}});
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const CPoint c{i * pitch, j * pitch};
                // Radius of half the pitch: neighbours share vertices or touch.
                const double radius =
                    round % 3 == 0 ? pitch / 2.0 : pitch * (0.3 + 0.5 * unit(rng));
                auto cut =
                    Set(Regular(c, radius, 3 + static_cast<int>(rng() % 8), unit(rng) * M_PI));
                plane->Subtract(*cut);
                if (rng() % 3 == 0) {
                    auto island = Set(Regular(c, radius * 0.4, 4 + static_cast<int>(rng() % 4),
                                              unit(rng) * M_PI));
                    plane->Union(*island);
                }
                if (rng() % 4 == 0) {
                    auto spoke = Set({{c.x, c.y - pitch / 20},
                                      {c.x + pitch, c.y - pitch / 20},
                                      {c.x + pitch, c.y + pitch / 20},
                                      {c.x, c.y + pitch / 20}});
                    plane->Union(*spoke);
                }
            }
        ExpectSameAnswers(*plane, Probes(*plane, rng, lo, hi));
    }
}

// Hand-made trees the engine does not make: siblings touching at a vertex, an island
// touching its hole, an empty ring among the contours, an empty set.
TEST(SPolyLocatorTest, AgreesOnTouchingAndEmptyContours)
{
    std::mt19937 rng(7);
    auto set = Set({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    set->Subtract(*Set({{10, 10}, {90, 10}, {90, 90}, {10, 90}}));
    set->Union(*Set({{10, 10}, {50, 10}, {50, 50}, {10, 50}})); // shares the hole's corner
    ExpectSameAnswers(*set, Probes(*set, rng, {-10, -10}, {210, 210}));
    // A square touching at a corner and an empty ring, appended without any operation.
    set->AppendSet(Set({{100, 100}, {200, 100}, {200, 200}, {100, 200}}));
    set->AppendSet(Set({{150, 0}, {250, 0}, {250, 90}, {150, 90}}));
    set->AppendSet(std::make_unique<SPoly>());
    ExpectSameAnswers(*set, Probes(*set, rng, {-10, -10}, {260, 210}));

    const SPoly none;
    const SPolyLocator locator(none);
    SPoly dummy;
    SPoly* pContour = &dummy;
    EXPECT_EQ(locator.Locate(0, 0, &pContour), 0);
    EXPECT_EQ(pContour, nullptr);
}

} // namespace
