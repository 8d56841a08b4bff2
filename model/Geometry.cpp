/*
 * Answers distance, hit and containment questions about board points, and moves point arrays in
 * place by rotation, offset or mirroring. Curves are first sampled into point arrays, so the
 * ellipse and arc distances run on the same edge loops as polygons and polylines. Those loops pass
 * pairs of edges to a segment distance or crossing test and stop at the first conclusive pair.
 * Outlines that do not cross may still contain one another, so the area tests also check a first
 * point for containment. Side and ray tests use widened integers, while distances and curve
 * equations mostly use doubles. The functions share no mutable state and need no order of calls.
 */
#include "model/Geometry.h"

#include "model/ArcSweep.h"

#include <algorithm>
#include <cmath>

namespace {

// __int128 is a GCC and Clang extension; __extension__ keeps pedantic builds from warning about
// it.
__extension__ using Int128 = __int128;

// The two factors differ only far behind the decimal point, but a coordinate close to a half
// micrometre can round differently with the other one.
constexpr double kRadPerTenth = 0.001745329251994; // rotations
constexpr double kRadPerTenthArc = 0.001745329252; // arc sampling

// Exact for differences of 32-bit coordinates, whose products need more than 64 bits.
Int128 Cross(std::int64_t ux, std::int64_t uy, std::int64_t vx, std::int64_t vy)
{
    // Widening the first operand makes the whole multiplication 128-bit; the difference of two
    // 32-bit values takes up to 33 bits, so a product can take 65 or more.
    return Int128(ux) * vy - Int128(uy) * vx;
}

// Q lies left of the directed line P1P2; a point on the line counts as right.
bool LeftOf(CPoint p1, CPoint p2, CPoint q)
{
    // Coordinates are widened before subtracting, since the difference of two 32-bit values may
    // not fit in 32 bits.
    return Cross(std::int64_t(p2.x) - p1.x, std::int64_t(p2.y) - p1.y, std::int64_t(q.x) - p1.x,
                 std::int64_t(q.y) - p1.y) > 0;
}

// Two edges cross when each one separates the other's end points. A point on the line counts as
// right, so touching depends on the side: edge (0,0)-(10,0) crosses (5,0)-(5,5) but not
// (5,0)-(5,-5). Collinear edges never cross here, even when they overlap.
bool EdgesCross(CPoint p1, CPoint p2, CPoint q1, CPoint q2)
{
    return LeftOf(p1, p2, q1) != LeftOf(p1, p2, q2) && LeftOf(q1, q2, p1) != LeftOf(q1, q2, p2);
}

// Visits the edges of a polygon from the closing edge (last point to first) onward, or of
// a polyline between consecutive points; stops when f returns true.
template <class F> bool ForEachEdge(const CPoint* pts, int n, bool closed, F f)
{
    // Guards pts[n - 1] below. A single point still gives a closed outline one zero-length edge,
    // while an open polyline of one point has no edge.
    if (n <= 0)
        return false;
    if (closed && f(pts[n - 1], pts[0]))
        return true;
    for (int i = 0; i + 1 < n; ++i)
        if (f(pts[i], pts[i + 1]))
            return true;
    return false;
}

// Smallest squared distance over the edge pairs. The inner loop's true result is returned by the
// outer callback, so a distance of 0 ends both loops. If either side has no edge, the result stays
// kNoDistanceSq.
double EdgesDistSq(const CPoint* A, int na, bool closedA, const CPoint* B, int nb, bool closedB)
{
    double best = kNoDistanceSq;
    ForEachEdge(A, na, closedA, [&](CPoint a1, CPoint a2) {
        return ForEachEdge(B, nb, closedB, [&](CPoint b1, CPoint b2) {
            best = std::min(best,
                            SegmentSegmentDistSq(a1.x, a1.y, a2.x, a2.y, b1.x, b1.y, b2.x, b2.y));
            return best == 0.0;
        });
    });
    return best;
}

// Testing one point is enough when the outlines do not cross, because then the whole of the other
// outline is on the same side; callers find crossings through the edges.
bool FirstPointInside(const CPoint* polygon, int np, const CPoint* other, int no)
{
    return no > 0 && PointInPolygon(polygon, np, other[0].x, other[0].y, nullptr);
}

} // namespace

// Works from the slope dy / dx and then corrects for the half-plane that atan cannot tell apart.
// Near-axis directions snap to the axis, and a zero vector takes the first branch and gives 2700.
std::int32_t AngleOf(double dy, double dx)
{
    if (std::fabs(dx) < 0.000001)
        return dy > 0 ? 900 : 2700;
    const double r = dy / dx;
    // 0.001 is about 0.57 tenths of a degree, which would otherwise round to 1. After this test v
    // below cannot be 0, so its sign reliably tells up from down.
    if (std::fabs(r) < 0.001)
        return dx >= 0 ? 0 : 1800;
    if (std::fabs(r) > 1000)
        return dy > 0 ? 900 : 2700;
    // The factor is 1800 / pi, radians to tenths of a degree.
    const auto v = static_cast<std::int32_t>(std::floor(std::atan(r) * 572.9577951289617 + 0.5));
    if (dx > 0)
        return v;
    // With dx negative, a negative slope means the vector points up. (dx, dy) = (-1, 1) gives v =
    // -450 and so 1350; (-1, -1) gives v = 450 and so -1350.
    return v < 0 ? v + 1800 : v - 1800;
}

SampleBuffer SampleEllipse(const CRect& box, const Matrix* M)
{
    SampleBuffer s;
    const double hw = (double(box.right) - box.left) * 0.5;
    const double hh = (double(box.bottom) - box.top) * 0.5;
    const double cx = (double(box.left) + box.right) * 0.5;
    const double cy = (double(box.top) + box.bottom) * 0.5;
    // The angle is accumulated step by step (not computed from the index), which gives
    // exactly 73 samples; outlines and distances built from them rely on that count.
    for (double t = 0.0; t <= 6.2831853072 && s.count < SampleBuffer::kCapacity;
         t += 0.0872664626) {
        s.points[s.count++] = {RoundToInt(std::cos(t) * hw + cx),
                               RoundToInt(std::sin(t) * hh + cy)};
    }
    // The samples are already rounded to whole micrometres when the matrix is applied, and the
    // transformed points are what callers measure against.
    TransformPoints(s.points, s.count, M);
    return s;
}

// Samples the arc by ellipse parameter in the box's own axes and applies the matrix last, so start
// and end are given in untransformed coordinates.
SampleBuffer SampleArc(const CRect& box, CPoint start, CPoint end, const Matrix* M)
{
    SampleBuffer s;
    const double rx = (double(box.right) - box.left) * 0.5;
    const double ry = (double(box.bottom) - box.top) * 0.5;
    const double cx = (double(box.left) + box.right) * 0.5;
    const double cy = (double(box.top) + box.bottom) * 0.5;
    // A flat box has no direction along its zero axis; the raw offset stands in for the
    // normalised one there, so the samples still lie on the collapsed ellipse.
    const double nx = rx != 0.0 ? rx : 1.0;
    const double ny = ry != 0.0 ? ry : 1.0;
    ArcSweep sweep; // equal points: the whole ellipse
    // Dividing by the half axes turns a direction into the ellipse parameter the sampler needs.
    // With half axes 2000 and 1000, an offset of (2000, 1000) becomes (1, 1) and 450, whose sample
    // (1414, 707) lies in that same direction; the raw offset would give 266 and miss it.
    if (!(start == end))
        sweep = MakeArcSweep(AngleOf((start.y - cy) / ny, (start.x - cx) / nx),
                             AngleOf((end.y - cy) / ny, (end.x - cx) / nx));
    // Appends without a bounds check; the loop below leaves the last slot free for the final call.
    auto sample = [&](std::int32_t a) {
        const double rad = a * kRadPerTenthArc;
        s.points[s.count++] = {RoundToInt(std::cos(rad) * rx + cx),
                               RoundToInt(std::sin(rad) * ry + cy)};
    };
    // Steps of 50 tenths are 5 degrees. A sweep of 3600 tenths yields 73 steps plus the end,
    // exactly the 74 slots. If the stepping hits the end, the last edge has zero length, which the
    // distance functions accept.
    for (std::int32_t a = sweep.start; a <= sweep.end && s.count < SampleBuffer::kCapacity - 1;
         a += 50)
        sample(a);
    sample(sweep.end); // the end is always sampled, even when the stepping reached it
    TransformPoints(s.points, s.count, M);
    return s;
}

// Turns the points about the origin, counter-clockwise for positive angles with y up: 900 takes
// (1000, 0) to (0, 1000). Results are rounded on each call, so many small turns drift where one
// large turn would not.
void RotatePoints(CPoint* points, int n, std::int32_t angle)
{
    const double rad = angle * kRadPerTenth;
    const double cs = std::cos(rad);
    const double sn = std::sin(rad);
    for (int i = 0; i < n; ++i) {
        // Both old coordinates are needed for both new ones, so they are read before the point is
        // overwritten.
        const double x = points[i].x;
        const double y = points[i].y;
        points[i] = {RoundToInt(x * cs - y * sn), RoundToInt(x * sn + y * cs)};
    }
}

void RotatePointsAbout(CPoint* points, int n, std::int32_t angle, std::int32_t cx, std::int32_t cy)
{
    // Moves the centre to the origin, turns, and moves back. The points relative to the centre
    // must fit in 32 bits.
    OffsetPoints(points, n, -cx, -cy);
    RotatePoints(points, n, angle);
    OffsetPoints(points, n, cx, cy);
}

void OffsetPoints(CPoint* points, int n, std::int32_t dx, std::int32_t dy)
{
    // Plain 32-bit sums, so the caller must keep the moved points within the coordinate range.
    for (int i = 0; i < n; ++i)
        points[i] = {points[i].x + dx, points[i].y + dy};
}

void MirrorPoints(CPoint* points, int n, double x1, double y1, double x2, double y2)
{
    // (y1 - y2, x2 - x1) is the normal of the mirror line and L its squared length. In the loop, s
    // is the point's offset along that normal, and twice that offset is subtracted. For the line
    // (0,0)-(10,10), L is 200; the point (10, 0) has s = -100, is displaced by 10 and -10, and
    // lands on (0, 10).
    const double L = (y1 - y2) * (y1 - y2) + (x2 - x1) * (x2 - x1);
    for (int i = 0; i < n; ++i) {
        const double x = points[i].x;
        const double y = points[i].y;
        const double s = (y - y1) * (x2 - x1) + (x - x1) * (y1 - y2);
        points[i] = {RoundToInt(x - std::floor(2.0 * s * (y1 - y2) / L + 0.5)),
                     RoundToInt(y - std::floor(2.0 * s * (x2 - x1) / L + 0.5))};
    }
}

namespace {

// Shared by IntersectLines and IntersectSegments: false for parallel lines.
bool LineParameters(std::int32_t ax, std::int32_t ay, std::int32_t adx, std::int32_t ady,
                    std::int32_t bx, std::int32_t by, std::int32_t bdx, std::int32_t bdy, double& t,
                    double& s)
{
    // An integer determinant makes the parallel test exact. It is also 0 when either direction
    // vector is zero, so such input is reported as parallel.
    const std::int64_t den = std::int64_t(ady) * bdx - std::int64_t(bdy) * adx;
    if (den == 0)
        return false;
    const std::int64_t ex = std::int64_t(bx) - ax;
    const std::int64_t ey = std::int64_t(by) - ay;
    // t is the position along the first line and s along the second, in units of their vectors.
    // For (0,0) along (10,0) and (4,-5) along (0,10), den is -100, t is 0.4 and s is 0.5, so the
    // lines meet at (4, 0).
    t = double(ey * bdx - ex * bdy) / double(den);
    s = double(adx * ey - ady * ex) / double(den);
    return true;
}

CPoint PointAlong(std::int32_t ax, std::int32_t ay, std::int32_t adx, std::int32_t ady, double t)
{
    // The displacement is rounded with halves upward and added to the integer start, so RoundToInt
    // only has to convert a whole number.
    return {RoundToInt(ax + std::floor(adx * t + 0.5)), RoundToInt(ay + std::floor(ady * t + 0.5))};
}

} // namespace

int IntersectLines(CPoint& out, std::int32_t ax, std::int32_t ay, std::int32_t adx,
                   std::int32_t ady, std::int32_t bx, std::int32_t by, std::int32_t bdx,
                   std::int32_t bdy)
{
    double t, s;
    if (!LineParameters(ax, ay, adx, ady, bx, by, bdx, bdy, t, s))
        return 0;
    // s is not needed here: infinite lines meet wherever t falls, also at negative values or
    // beyond 1.
    out = PointAlong(ax, ay, adx, ady, t);
    return 1;
}

int IntersectSegments(CPoint& out, std::int32_t ax, std::int32_t ay, std::int32_t adx,
                      std::int32_t ady, std::int32_t bx, std::int32_t by, std::int32_t bdx,
                      std::int32_t bdy)
{
    double t, s;
    if (!LineParameters(ax, ay, adx, ady, bx, by, bdx, bdy, t, s))
        return 0;
    // Both ends are included. Collinear segments that overlap have already left through the
    // parallel case and give 0.
    if (t < 0.0 || t > 1.0 || s < 0.0 || s > 1.0)
        return 0;
    out = PointAlong(ax, ay, adx, ady, t);
    return 1;
}

int ClosestPointOnSegment(CPoint& point, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                          std::int32_t y2)
{
    const std::int64_t dx = std::int64_t(x2) - x1;
    const std::int64_t dy = std::int64_t(y2) - y1;
    const std::int64_t L = dx * dx + dy * dy;
    if (L == 0)
        return 0;
    // The dot product runs from the point to the first end, hence the minus sign in t. For the
    // segment (0,0)-(10,0) and the point (3, 4), num is -30 and t is 0.3, so the point becomes (3,
    // 0). Beyond either end the exact end point is used.
    const std::int64_t num = (std::int64_t(x1) - point.x) * dx + (std::int64_t(y1) - point.y) * dy;
    const double t = -double(num) / double(L);
    if (t < 0.0)
        point = {x1, y1};
    else if (t > 1.0)
        point = {x2, y2};
    else
        point = {RoundToInt(t * dx + x1), RoundToInt(t * dy + y1)};
    return 1;
}

int CircleSegmentIntersections(double xs[2], double ys[2])
{
    // The start is copied first, because the arrays are overwritten with the crossings while it is
    // still in use.
    const double x0 = xs[0];
    const double y0 = ys[0];
    const double dx = xs[1] - x0;
    const double dy = ys[1] - y0;
    const double A = dx * dx + dy * dy;
    // Keeps the division by 2A meaningful: a segment shorter than about 0.003 of the radius
    // reports no crossing.
    if (A < 0.00001)
        return 0;
    // Puts the point at parameter t into x² + y² = 1 and solves A t² + B t + C = 0. A segment
    // wholly inside the circle has real roots, but both lie outside 0..1.
    const double B = 2.0 * (x0 * dx + y0 * dy);
    const double C = x0 * x0 + y0 * y0 - 1.0;
    const double D = B * B - 4.0 * A * C;
    if (D < 0.0)
        return 0;
    const double root = std::sqrt(D);
    int n = 0;
    // The larger root comes first, so with two crossings slot 0 holds the one nearer the segment's
    // end: (-2,0)-(2,0) gives t = 0.75 and 0.25, that is x = 1 and then -1. A tangent has two
    // equal roots and can count as 2.
    for (double t : {(root - B) / (2.0 * A), (-B - root) / (2.0 * A)}) {
        if (t >= 0.0 && t <= 1.0) {
            xs[n] = x0 + t * dx;
            ys[n] = y0 + t * dy;
            ++n;
        }
    }
    return n;
}

double PointSegmentDistSq(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax;
    const double dy = by - ay;
    const double L = dx * dx + dy * dy;
    // A segment of practically no length is treated as its first point, which avoids dividing by
    // zero.
    if (L < 1e-24)
        return (px - ax) * (px - ax) + (py - ay) * (py - ay);
    // Clamping moves a projection beyond an end back to that end. For (0,0)-(10,0) and the point
    // (13, 4), t is 1.3, becomes 1, and the result is 9 + 16 = 25.
    const double t = std::clamp(-((ax - px) * dx + (ay - py) * dy) / L, 0.0, 1.0);
    const double qx = ax + t * dx - px;
    const double qy = ay + t * dy - py;
    return qx * qx + qy * qy;
}

std::int64_t PointSegmentDistSq64(std::int32_t px, std::int32_t py, std::int32_t ax,
                                  std::int32_t ay, std::int32_t bx, std::int32_t by)
{
    const std::int64_t ux = std::int64_t(px) - ax;
    const std::int64_t uy = std::int64_t(py) - ay;
    const std::int64_t dx = std::int64_t(bx) - ax;
    const std::int64_t dy = std::int64_t(by) - ay;
    const std::int64_t L = dx * dx + dy * dy;
    if (L == 0)
        return ux * ux + uy * uy;
    // t stays multiplied by L, so the range 0..L stands for 0..1 and no fraction is lost before
    // the division below.
    const std::int64_t t = std::clamp<std::int64_t>(ux * dx + uy * dy, 0, L);
    // t * dx can exceed 64 bits at the edges of the board; the quotient always fits.
    const auto qx = static_cast<std::int64_t>(Int128(t) * dx / L);
    const auto qy = static_cast<std::int64_t>(Int128(t) * dy / L);
    // The quotients are cut towards zero, so the foot of the perpendicular can be off by under a
    // micrometre per axis. With d = (3, 1) and u = (1, 1), the foot becomes (1, 0) and the result
    // 1, where the exact value is 0.4.
    const std::int64_t rx = ux - qx;
    const std::int64_t ry = uy - qy;
    return rx * rx + ry * ry;
}

double SegmentSegmentDistSq(double x1, double y1, double x2, double y2, double x3, double y3,
                            double x4, double y4)
{
    const double den = (x4 - x3) * (y2 - y1) - (y4 - y3) * (x2 - x1);
    // Only non-parallel segments can be solved for a crossing. Parallel ones fall through to the
    // end-point distances, which also cover overlap, since an end of one then lies on the other.
    if (std::fabs(den) > 1e-8) {
        const double t1 = ((y3 - y1) * (x4 - x3) - (x3 - x1) * (y4 - y3)) / den;
        const double t2 = ((y3 - y1) * (x2 - x1) - (x3 - x1) * (y2 - y1)) / den;
        if (t1 >= 0.0 && t1 <= 1.0 && t2 >= 0.0 && t2 <= 1.0)
            return 0.0;
    }
    // Segments that do not cross are nearest at an end point of one of them, so four point
    // distances are enough.
    return std::min(
        {PointSegmentDistSq(x1, y1, x3, y3, x4, y4), PointSegmentDistSq(x2, y2, x3, y3, x4, y4),
         PointSegmentDistSq(x3, y3, x1, y1, x2, y2), PointSegmentDistSq(x4, y4, x1, y1, x2, y2)});
}

double PolylineSegmentDistSq(const CPoint* points, int n, double x1, double y1, double x2,
                             double y2)
{
    // Stays at kNoDistanceSq for fewer than two points, since a polyline then has no edge.
    double best = kNoDistanceSq;
    ForEachEdge(points, n, false, [&](CPoint a, CPoint b) {
        best = std::min(best, SegmentSegmentDistSq(a.x, a.y, b.x, b.y, x1, y1, x2, y2));
        return best == 0.0;
    });
    return best;
}

double PolygonSegmentDistSq(const CPoint* points, int n, bool inside, double x1, double y1,
                            double x2, double y2)
{
    // Only the first end is tested, rounded to whole micrometres for the integer test. If just the
    // second end is inside, the segment crosses the outline and the edge loop finds that.
    if (inside && n > 0) {
        const CPoint p{RoundToInt(x1), RoundToInt(y1)};
        if (PointInPolygon(points, n, p.x, p.y, nullptr))
            return 0.0;
    }
    double best = kNoDistanceSq;
    ForEachEdge(points, n, true, [&](CPoint a, CPoint b) {
        best = std::min(best, SegmentSegmentDistSq(a.x, a.y, b.x, b.y, x1, y1, x2, y2));
        return best == 0.0;
    });
    return best;
}

double PolygonPolygonDistSq(const CPoint* A, int na, const CPoint* B, int nb, bool inside)
{
    // Checked both ways, because either polygon may contain the other with their outlines far
    // apart. Without inside, the result is the distance between the outlines alone.
    if (inside && (FirstPointInside(A, na, B, nb) || FirstPointInside(B, nb, A, na)))
        return 0.0;
    return EdgesDistSq(A, na, true, B, nb, true);
}

double PolygonPolylineDistSq(const CPoint* polygon, int np, const CPoint* polyline, int nl,
                             bool inside)
{
    // One direction is enough: an open polyline has no interior that could contain the polygon.
    if (inside && FirstPointInside(polygon, np, polyline, nl))
        return 0.0;
    return EdgesDistSq(polygon, np, true, polyline, nl, false);
}

double PolylinePolylineDistSq(const CPoint* A, int na, const CPoint* B, int nb)
{
    return EdgesDistSq(A, na, false, B, nb, false);
}

// Treats the ellipse as filled. Its outline is made of 5-degree chords, which for a circle run up
// to about 0.1 percent of the radius inside the true curve, so a distance measured from outside
// can come out slightly too large.
double EllipseSegmentDistSq(double x1, double y1, double x2, double y2, const CRect& box,
                            const Matrix* M)
{
    const SampleBuffer e = SampleEllipse(box, M);
    return PolygonSegmentDistSq(e.points, e.count, true, x1, y1, x2, y2);
}

double EllipsePolygonDistSq(const CPoint* points, int n, const CRect& box, const Matrix* M,
                            bool inside)
{
    // The flag works both ways here: it also decides whether a polygon lying inside the ellipse
    // counts as distance 0.
    const SampleBuffer e = SampleEllipse(box, M);
    return PolygonPolygonDistSq(e.points, e.count, points, n, inside);
}

double EllipsePolylineDistSq(const CPoint* points, int n, const CRect& box, const Matrix* M)
{
    const SampleBuffer e = SampleEllipse(box, M);
    return PolygonPolylineDistSq(e.points, e.count, points, n, true);
}

double EllipseEllipseDistSq(const CRect& box1, const Matrix* M1, const CRect& box2,
                            const Matrix* M2)
{
    const SampleBuffer e1 = SampleEllipse(box1, M1);
    const SampleBuffer e2 = SampleEllipse(box2, M2);
    return PolygonPolygonDistSq(e1.points, e1.count, e2.points, e2.count, true);
}

// The arc is an open line, so a segment lying in the hollow of the arc still has a positive
// distance.
double ArcSegmentDistSq(const CRect& box, CPoint start, CPoint end, const Matrix* M, double x1,
                        double y1, double x2, double y2)
{
    const SampleBuffer a = SampleArc(box, start, end, M);
    return PolylineSegmentDistSq(a.points, a.count, x1, y1, x2, y2);
}

double ArcPolygonDistSq(const CRect& box, CPoint start, CPoint end, const Matrix* M,
                        const CPoint* points, int n, bool inside)
{
    const SampleBuffer a = SampleArc(box, start, end, M);
    // The polygon goes first here; the sampled arc takes the place of the polyline, and inside
    // refers to the polygon's area.
    return PolygonPolylineDistSq(points, n, a.points, a.count, inside);
}

double ArcPolylineDistSq(const CRect& box, CPoint start, CPoint end, const Matrix* M,
                         const CPoint* points, int n)
{
    const SampleBuffer a = SampleArc(box, start, end, M);
    return PolylinePolylineDistSq(a.points, a.count, points, n);
}

double EllipseArcDistSq(const CRect& ellipseBox, const Matrix* ellipseM, const CRect& arcBox,
                        CPoint start, CPoint end, const Matrix* arcM)
{
    const SampleBuffer e = SampleEllipse(ellipseBox, ellipseM);
    const SampleBuffer a = SampleArc(arcBox, start, end, arcM);
    // The ellipse counts as filled and the arc as a line, so an arc wholly inside the ellipse
    // gives 0.
    return PolygonPolylineDistSq(e.points, e.count, a.points, a.count, true);
}

double ArcArcDistSq(const CRect& box1, CPoint start1, CPoint end1, const Matrix* M1,
                    const CRect& box2, CPoint start2, CPoint end2, const Matrix* M2)
{
    const SampleBuffer a1 = SampleArc(box1, start1, end1, M1);
    const SampleBuffer a2 = SampleArc(box2, start2, end2, M2);
    return PolylinePolylineDistSq(a1.points, a1.count, a2.points, a2.count);
}

int PointInPolygonBounds(const CPoint* points, int n, std::int32_t x, std::int32_t y,
                         const CRect* bounds)
{
    // An empty point list has no box to compute; with bounds given, the points are not looked at.
    if (!bounds && n <= 0)
        return 0;
    return (bounds ? *bounds : BoundsOf(points, n)).Contains(x, y) ? 1 : 0;
}

// The ray runs from the point towards larger x. The codes depend on the edge's direction, so edges
// must be passed in outline order.
int RayCrossing(std::int32_t px, std::int32_t py, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                std::int32_t y2)
{
    if (py < std::min(y1, y2) || py > std::max(y1, y2))
        return 0;
    if (y1 != y2) {
        // The product can need 65 bits; the quotient lies between x1 and x2.
        const auto xc = static_cast<std::int64_t>(
            x1 + Int128(std::int64_t(py) - y1) * (std::int64_t(x2) - x1) / (std::int64_t(y2) - y1));
        // xc is cut to a whole micrometre, so on the edge means equal at that resolution: for the
        // edge (0,0)-(3,10) at py = 5, xc is 1 and px = 1 counts as on it.
        if (px == xc)
            return -1;
        if (py == y1 && px < xc)
            return -2;
        // A ray through the second point gives 0, because the next edge begins there and reports
        // that vertex; counting it here too would spoil the parity.
        return (py != y2 && px < xc) ? 1 : 0;
    }
    if (px >= std::min(x1, x2) && px <= std::max(x1, x2))
        return -1;
    // A horizontal edge to the right counts once. PointInPolygon relies on this when it judges the
    // vertex at the end of that edge.
    return px < x1 ? 1 : 0;
}

int PointInPolygon(const CPoint* points, int n, std::int32_t x, std::int32_t y, const CRect* bounds)
{
    const int count = static_cast<std::uint16_t>(n);
    // The count test is still needed after the box test, since given bounds can contain the point
    // even when there are no points.
    if (!PointInPolygonBounds(points, count, x, y, bounds) || count == 0)
        return 0;
    int crossings = 0;
    for (int i = 0; i < count; ++i) {
        const CPoint a = points[i];
        const CPoint b = points[(i + 1) % count];
        const int r = RayCrossing(x, y, a.x, a.y, b.x, b.y);
        if (r == -1)
            return 0;
        if (r == -2) {
            // The ray passes through vertex i: it crosses when the outline goes on through the
            // vertex, not when it turns back.
            const std::int64_t e = a.y;
            const CPoint prev = points[(i + count - 1) % count];
            // Positive when the previous and the next point lie on opposite sides of the ray, so
            // the outline passes through. It is 0 only when the previous edge is horizontal, as
            // this code is not returned for a horizontal edge itself.
            const Int128 g = Int128(e - prev.y) * (std::int64_t(b.y) - e);
            if (g > 0)
                ++crossings;
            else if (g == 0) {
                // The horizontal edge before this vertex has already added 1, so the point before
                // that edge decides. If the outline goes on in the same vertical direction,
                // nothing is added and the total is 1; if it turns back, a second crossing makes
                // it even.
                const CPoint s = points[(i + count - 2) % count];
                if (Int128(e - s.y) * (std::int64_t(b.y) - e) < 0)
                    ++crossings;
            }
        } else {
            crossings += r;
        }
    }
    // Odd means inside, so an area that the outline winds around twice counts as outside.
    return crossings & 1;
}

int PolygonsOverlap(const CPoint* A, int na, const CPoint* B, int nb)
{
    if (na <= 0 || nb <= 0)
        return 0;
    // Containment is tested first, since a polygon wholly inside the other has no crossing edges
    // to find.
    if (FirstPointInside(A, na, B, nb) || FirstPointInside(B, nb, A, na))
        return 1;
    return ForEachEdge(A, na, true,
                       [&](CPoint a1, CPoint a2) {
                           return ForEachEdge(B, nb, true, [&](CPoint b1, CPoint b2) {
                               return EdgesCross(a1, a2, b1, b2);
                           });
                       })
               ? 1
               : 0;
}

int PolygonHitsRect(const CPoint* points, int n, std::int32_t left, std::int32_t top,
                    std::int32_t right, std::int32_t bottom)
{
    if (n <= 0)
        return 0;
    const CRect r{left, top, right, bottom};
    // Covers a polygon wholly inside the rect; the corner test after it covers a rect wholly
    // inside the polygon. What remains is outlines that cross, left to the edge loop.
    if (r.Contains(points[0].x, points[0].y))
        return 1;
    if (PointInPolygon(points, n, left, top, nullptr))
        return 1;
    const CPoint corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    return ForEachEdge(points, n, true,
                       [&](CPoint p1, CPoint p2) {
                           return ForEachEdge(corners, 4, true, [&](CPoint q1, CPoint q2) {
                               return EdgesCross(p1, p2, q1, q2);
                           });
                       })
               ? 1
               : 0;
}

int SegmentHitsRect(const CRect& rect, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                    std::int32_t y2)
{
    const CRect r = rect.Normalized();
    // Vertical and horizontal segments are settled here and below, which also handles a
    // zero-length segment and leaves dx and dy nonzero for the slab test.
    if (x1 == x2)
        return (x1 >= r.left && x1 <= r.right && std::min(y1, y2) <= r.bottom &&
                std::max(y1, y2) >= r.top)
                   ? 1
                   : 0;
    if (y1 == y2)
        return (y1 >= r.top && y1 <= r.bottom && std::min(x1, x2) <= r.right &&
                std::max(x1, x2) >= r.left)
                   ? 1
                   : 0;
    // The segment's parameter ranges inside the two slabs, compared without division.
    auto slab = [](std::int64_t a1, std::int64_t a2, std::int64_t lo, std::int64_t hi,
                   std::int64_t& d, std::int64_t& s0, std::int64_t& s1) {
        // Gives the range s0/d to s1/d of the segment's parameter between lo and hi. A falling
        // segment is mirrored so that d is positive.
        d = a2 - a1;
        s0 = lo - a1;
        s1 = hi - a1;
        if (d < 0) {
            d = -d;
            s0 = a1 - hi;
            s1 = a1 - lo;
        }
    };
    std::int64_t dx, X0, X1, dy, Y0, Y1;
    slab(x1, x2, r.left, r.right, dx, X0, X1);
    slab(y1, y2, r.top, r.bottom, dy, Y0, Y1);
    // The two ranges must reach 0..1 and overlap; multiplying by dx and dy keeps the inequalities
    // because both are positive. For (0,10)-(10,0) and the rect 0..4 by 0..4, X1 is 4 and Y0 is 6,
    // so 60 <= 40 fails and the segment misses.
    return (X1 >= 0 && Y1 >= 0 && X0 <= dx && Y0 <= dy && X0 * dy <= Y1 * dx && Y0 * dx <= X1 * dy)
               ? 1
               : 0;
}

int PointInEllipse(std::int32_t px, std::int32_t py, std::int32_t left, std::int32_t top,
                   std::int32_t right, std::int32_t bottom)
{
    // The absolute value accepts a box with swapped edges; a flat one contains no point.
    const double rx = std::fabs((double(right) - left) * 0.5);
    const double ry = std::fabs((double(bottom) - top) * 0.5);
    if (rx <= 0.00001 || ry <= 0.00001)
        return 0;
    const double u = (px - (double(left) + right) * 0.5) / rx;
    const double v = (py - (double(top) + bottom) * 0.5) / ry;
    return u * u + v * v <= 1.0 ? 1 : 0;
}

int PointInCircle(std::int32_t px, std::int32_t py, std::int32_t cx, std::int32_t cy,
                  double diameter)
{
    if (diameter <= 0.00001)
        return 0;
    const double dx = double(px) - cx;
    const double dy = double(py) - cy;
    // Comparing four times the squared distance with the squared diameter needs no root, and the
    // boundary is included: a point 5 away with diameter 10 gives 100 <= 100.
    return 4.0 * (dx * dx + dy * dy) <= diameter * diameter ? 1 : 0;
}

int PolygonHitsCircle(const CPoint* points, int n, std::int32_t cx, std::int32_t cy,
                      double diameter)
{
    const double r = diameter / 2.0;
    if (r < 0.00001)
        return 0;
    return ForEachEdge(points, n, true,
                       [&](CPoint a, CPoint b) {
                           // Moving the centre to the origin and dividing by the radius turns the
                           // circle into the unit circle the solver expects.
                           double xs[2] = {(a.x - double(cx)) / r, (b.x - double(cx)) / r};
                           double ys[2] = {(a.y - double(cy)) / r, (b.y - double(cy)) / r};
                           return CircleSegmentIntersections(xs, ys) > 0;
                       })
               ? 1
               : 0;
}

int SegmentHitsArc(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                   const CRect& box, std::int32_t sx, std::int32_t sy, std::int32_t ex,
                   std::int32_t ey)
{
    const double rx = (double(box.right) - box.left) / 2.0;
    const double ry = (double(box.bottom) - box.top) / 2.0;
    // The half axes are divisors below, so a flat box reports no hit.
    if (rx == 0.0 || ry == 0.0)
        return 0;
    const double cx = (double(box.left) + box.right) / 2.0;
    const double cy = (double(box.top) + box.bottom) / 2.0;
    double xs[2] = {(x1 - cx) / rx, (x2 - cx) / rx};
    double ys[2] = {(y1 - cy) / ry, (y2 - cy) / ry};
    const int n = CircleSegmentIntersections(xs, ys);
    if (n == 0)
        return 0;
    // Start and end are scaled like the segment. They need not lie on the ellipse, because only
    // the signs of the cross products matter.
    const double Sx = (sx - cx) / rx, Sy = (sy - cy) / ry;
    const double Ex = (ex - cx) / rx, Ey = (ey - cy) / ry;
    const double w = Sx * Ey - Sy * Ex; // positive when the arc spans less than 180 degrees
    for (int i = 0; i < n; ++i) {
        const bool afterStart = Sx * ys[i] - Sy * xs[i] >= 0.0;
        const bool beforeEnd = xs[i] * Ey - ys[i] * Ex >= 0.0;
        // A short arc needs both conditions; a longer one is missed only if both fail. Equal start
        // and end give w = 0, where one of the two conditions holds for each crossing, so the
        // whole ellipse counts.
        if (w > 0.0 ? (afterStart && beforeEnd) : (afterStart || beforeEnd))
            return 1;
    }
    return 0;
}

int PolygonHitsArc(const CPoint* points, int n, const CRect& box, std::int32_t sx, std::int32_t sy,
                   std::int32_t ex, std::int32_t ey)
{
    return ForEachEdge(points, n, true,
                       [&](CPoint a, CPoint b) {
                           return SegmentHitsArc(a.x, a.y, b.x, b.y, box, sx, sy, ex, ey) != 0;
                       })
               ? 1
               : 0;
}

int VectorInSector(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by,
                   std::int64_t cx, std::int64_t cy)
{
    const bool afterB = Cross(bx, by, ax, ay) >= 0;
    const bool beforeC = Cross(ax, ay, cx, cy) >= 0;
    // Below 180 degrees A must satisfy both bounds, otherwise one is enough. For B = (1,0) and C =
    // (0,1), A = (-1,1) fails the second bound and is out; with C = (0,-1) it is in. Equal B and C
    // accept every direction, as does a zero A.
    if (Cross(bx, by, cx, cy) > 0)
        return afterB && beforeC ? 1 : 0;
    return afterB || beforeC ? 1 : 0;
}

int PointInArcSector(std::int32_t ox, std::int32_t oy, std::int32_t px, std::int32_t py,
                     std::int32_t sx, std::int32_t sy, std::int32_t ex, std::int32_t ey)
{
    // (ox, oy) is the apex. Only the direction is tested, so the distance from the apex has no
    // influence.
    return VectorInSector(std::int64_t(px) - ox, std::int64_t(py) - oy, std::int64_t(sx) - ox,
                          std::int64_t(sy) - oy, std::int64_t(ex) - ox, std::int64_t(ey) - oy);
}

std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    // Working on magnitudes makes rounding symmetric: 5 * 1 / 2 gives (5 + 1) / 2 = 3, and -5 * 1
    // / 2 gives -3. c is widened before it is negated, because the lowest 32-bit value has no
    // positive counterpart.
    const std::int64_t divisor = c < 0 ? -static_cast<std::int64_t>(c) : c;
    const std::int64_t magnitude = ((product < 0 ? -product : product) + divisor / 2) / divisor;
    const std::int64_t quotient = ((product < 0) != (c < 0)) ? -magnitude : magnitude;
    // The -1 returned here is also a valid quotient, so a caller cannot tell failure from a true
    // result of -1 by the value alone.
    if (quotient > INT32_MAX || quotient < INT32_MIN)
        return -1;
    return static_cast<std::int32_t>(quotient);
}
