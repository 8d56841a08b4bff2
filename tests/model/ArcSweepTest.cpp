#include "model/ArcSweep.h"

#include "model/Geometry.h"

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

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
        {2700, 0, 2700, 3600},     {0, 2700, 0, 2700},
        {1800, -1800, 1800, 5400},                        // both ends at 180 degrees: a whole turn
        {-450, 450, 3150, 4050},                          // across the positive x axis
        {1350, -1350, 1350, 2250},                        // second to third quadrant
        {-900, 900, 2700, 4500},   {450, 450, 450, 4050}, // one direction: the whole turn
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

namespace {

constexpr double kPi = 3.14159265358979323846;

// The arc by brute force: its centre line every 0.1 degree of the ellipse's parameter.
struct DenseArc {
    std::vector<QPointF> points;
    double sweepDegrees = 0;
};

DenseArc Dense(double cx, double cy, double rx, double ry, int from, int to)
{
    DenseArc arc;
    arc.sweepDegrees = std::fmod((to - from) / 10.0 + 720.0, 360.0);
    if (arc.sweepDegrees == 0)
        arc.sweepDegrees = 360;
    for (double t = 0; t <= arc.sweepDegrees * 10 + 1e-9; t += 1) {
        const double a = (from + t) / 10.0 * kPi / 180;
        arc.points.emplace_back(cx + rx * std::cos(a), cy + ry * std::sin(a));
    }
    return arc;
}

double Dist(QPointF p, const std::vector<QPointF>& line)
{
    double best = 1e300;
    for (const QPointF& q : line)
        best = std::min(best, std::hypot(p.x() - q.x(), p.y() - q.y()));
    return best;
}

} // namespace

TEST(ArcSweepTest, ArcSamplingMatchesDenseSamplingInEveryQuadrantCombination)
{
    const CRect box{-3000, -2000, 3000, 2000}; // an ellipse, rx 3000 and ry 2000
    // Directions of the radial points: each quadrant, the axes, a start between 180 and 270
    // degrees and an end straight down.
    const int angles[] = {0, 300, 900, 1200, 1800, 2100, 2700, 3300};
    for (int from : angles) {
        for (int to : angles) {
            if (from == to)
                continue;
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            // Radial points at half the radius: only their direction counts.
            auto radial = [](int a) {
                const double r = a / 10.0 * kPi / 180;
                return CPoint{static_cast<std::int32_t>(std::lround(1500 * std::cos(r))),
                              static_cast<std::int32_t>(std::lround(1000 * std::sin(r)))};
            };
            const SampleBuffer s = SampleArc(box, radial(from), radial(to), nullptr);
            const DenseArc dense = Dense(0, 0, 3000, 2000, from, to);

            // The sampled sweep: the parameter angle walked from sample to sample.
            double walked = 0;
            for (int i = 1; i < s.count; ++i) {
                const double a0 =
                    std::atan2(s.points[i - 1].y / 2000.0, s.points[i - 1].x / 3000.0);
                const double a1 = std::atan2(s.points[i].y / 2000.0, s.points[i].x / 3000.0);
                walked += std::remainder(a1 - a0, 2 * kPi);
            }
            EXPECT_NEAR(walked * 180 / kPi, dense.sweepDegrees, 0.2);
            EXPECT_LE(s.count, 74);

            // The same extent and the same distances, within the chord of a 5-degree step.
            double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
            for (const QPointF& p : dense.points) {
                minX = std::min(minX, p.x());
                maxX = std::max(maxX, p.x());
                minY = std::min(minY, p.y());
                maxY = std::max(maxY, p.y());
            }
            int sMinX = 1 << 30, sMaxX = -(1 << 30), sMinY = 1 << 30, sMaxY = -(1 << 30);
            for (int i = 0; i < s.count; ++i) {
                sMinX = std::min(sMinX, s.points[i].x);
                sMaxX = std::max(sMaxX, s.points[i].x);
                sMinY = std::min(sMinY, s.points[i].y);
                sMaxY = std::max(sMaxY, s.points[i].y);
            }
            const double chord = 3000 * (1 - std::cos(2.5 * kPi / 180)) + 1;
            EXPECT_NEAR(sMinX, minX, chord);
            EXPECT_NEAR(sMaxX, maxX, chord);
            EXPECT_NEAR(sMinY, minY, chord);
            EXPECT_NEAR(sMaxY, maxY, chord);
            for (int px = -4000; px <= 4000; px += 1000) {
                for (int py = -3000; py <= 3000; py += 1000) {
                    const double d =
                        std::sqrt(PolylineSegmentDistSq(s.points, s.count, px, py, px, py));
                    EXPECT_NEAR(d, Dist(QPointF(px, py), dense.points), chord) << px << "," << py;
                }
            }
        }
    }
}
