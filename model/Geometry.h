#pragma once

#include "model/BoardCoord.h"
#include "model/Matrix.h"

#include <cstdint>

// Geometry on board points (signed 32-bit micrometres, y up; angles in tenths of a degree).
// Doubles become micrometres with floor(v + 0.5); orientation, crossing and containment tests
// use exact integer products. A polygon is closed (last point back to the first), a polyline
// open. The ellipse of a box is the one inscribed in it; an elliptic arc runs counter-clockwise
// from the direction of its start point to that of its end point, seen from the box centre
// (equal points: the whole ellipse). Optional Matrix arguments (null) mean the identity.

// Squared distances are square micrometres; kNoDistanceSq means that no pair was compared.
constexpr double kNoDistanceSq = 1e56;

// The samples of an ellipse (73, the last at the first one's place) or an arc (at most 74: every
// 5 degrees and the end once more). A value, so callers can hold two at a time.
struct SampleBuffer {
    static constexpr int kCapacity = 74;
    CPoint points[kCapacity];
    int count = 0;
};
SampleBuffer SampleEllipse(const CRect& box, const Matrix* M);
SampleBuffer SampleArc(const CRect& box, CPoint start, CPoint end, const Matrix* M);

// a * b / c in 64 bits, rounded to the nearest integer with halves away from zero, as the
// window system's MulDiv; -1 when c is 0 or the quotient does not fit.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c);

// Direction of the vector (dx, dy): -1800..1800, except that straight down gives 2700.
std::int32_t AngleOf(double dy, double dx);

void RotatePoints(CPoint* points, int n, std::int32_t angle);
void RotatePointsAbout(CPoint* points, int n, std::int32_t angle, std::int32_t cx, std::int32_t cy);
void OffsetPoints(CPoint* points, int n, std::int32_t dx, std::int32_t dy);
// Reflection about the line through the two (different) points, displacements rounded.
void MirrorPoints(CPoint* points, int n, double x1, double y1, double x2, double y2);

// Lines through (ax, ay) along (adx, ady) and through (bx, by) along (bdx, bdy): 1 and the
// crossing, or 0 for parallel lines (out untouched).
int IntersectLines(CPoint& out, std::int32_t ax, std::int32_t ay, std::int32_t adx,
                   std::int32_t ady, std::int32_t bx, std::int32_t by, std::int32_t bdx,
                   std::int32_t bdy);
// The same for the segments from each point along its vector; 1 only when the crossing lies on
// both (touching counts).
int IntersectSegments(CPoint& out, std::int32_t ax, std::int32_t ay, std::int32_t adx,
                      std::int32_t ady, std::int32_t bx, std::int32_t by, std::int32_t bdx,
                      std::int32_t bdy);
// point := the point of the segment nearest it; 0 (point untouched) for a zero-length segment.
int ClosestPointOnSegment(CPoint& point, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                          std::int32_t y2);
// Crossings of the segment (xs[0], ys[0])-(xs[1], ys[1]) with the unit circle, written back
// into the arrays from slot 0; returns how many (0..2).
int CircleSegmentIntersections(double xs[2], double ys[2]);

double PointSegmentDistSq(double px, double py, double ax, double ay, double bx, double by);
std::int64_t PointSegmentDistSq64(std::int32_t px, std::int32_t py, std::int32_t ax,
                                  std::int32_t ay, std::int32_t bx, std::int32_t by);
double SegmentSegmentDistSq(double x1, double y1, double x2, double y2, double x3, double y3,
                            double x4, double y4);
double PolylineSegmentDistSq(const CPoint* points, int n, double x1, double y1, double x2,
                             double y2);
// With inside set, the segment's first point inside the polygon gives 0.
double PolygonSegmentDistSq(const CPoint* points, int n, bool inside, double x1, double y1,
                            double x2, double y2);
// With inside set, B's first point inside A or A's first point inside B gives 0.
double PolygonPolygonDistSq(const CPoint* A, int na, const CPoint* B, int nb, bool inside);
// With inside set, the polyline's first point inside the polygon gives 0.
double PolygonPolylineDistSq(const CPoint* polygon, int np, const CPoint* polyline, int nl,
                             bool inside);
double PolylinePolylineDistSq(const CPoint* A, int na, const CPoint* B, int nb);
double EllipseSegmentDistSq(double x1, double y1, double x2, double y2, const CRect& box,
                            const Matrix* M);
double EllipsePolygonDistSq(const CPoint* points, int n, const CRect& box, const Matrix* M,
                            bool inside);
double EllipsePolylineDistSq(const CPoint* points, int n, const CRect& box, const Matrix* M);
double EllipseEllipseDistSq(const CRect& box1, const Matrix* M1, const CRect& box2,
                            const Matrix* M2);
double ArcSegmentDistSq(const CRect& box, CPoint start, CPoint end, const Matrix* M, double x1,
                        double y1, double x2, double y2);
double ArcPolygonDistSq(const CRect& box, CPoint start, CPoint end, const Matrix* M,
                        const CPoint* points, int n, bool inside);
double ArcPolylineDistSq(const CRect& box, CPoint start, CPoint end, const Matrix* M,
                         const CPoint* points, int n);
double EllipseArcDistSq(const CRect& ellipseBox, const Matrix* ellipseM, const CRect& arcBox,
                        CPoint start, CPoint end, const Matrix* arcM);
double ArcArcDistSq(const CRect& box1, CPoint start1, CPoint end1, const Matrix* M1,
                    const CRect& box2, CPoint start2, CPoint end2, const Matrix* M2);

// Strictly inside (a point on the boundary is not). n is taken as 16-bit unsigned. bounds, when
// given, replaces the points' bounding box in the prefilter.
int PointInPolygon(const CPoint* points, int n, std::int32_t x, std::int32_t y,
                   const CRect* bounds);
// In bounds (or the points' bounding box), right and bottom edges excluded.
int PointInPolygonBounds(const CPoint* points, int n, std::int32_t x, std::int32_t y,
                         const CRect* bounds);
// One edge of PointInPolygon's ray test: 0 or 1 crossings, -1 on the edge, -2 through its
// first point.
int RayCrossing(std::int32_t px, std::int32_t py, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                std::int32_t y2);
int PolygonsOverlap(const CPoint* A, int na, const CPoint* B, int nb);
int PolygonHitsRect(const CPoint* points, int n, std::int32_t left, std::int32_t top,
                    std::int32_t right, std::int32_t bottom);
// The segment touches the closed rect.
int SegmentHitsRect(const CRect& rect, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                    std::int32_t y2);
int PointInEllipse(std::int32_t px, std::int32_t py, std::int32_t left, std::int32_t top,
                   std::int32_t right, std::int32_t bottom);
int PointInCircle(std::int32_t px, std::int32_t py, std::int32_t cx, std::int32_t cy,
                  double diameter);
// An edge crosses the circle's boundary (a polygon wholly inside or around it does not).
int PolygonHitsCircle(const CPoint* points, int n, std::int32_t cx, std::int32_t cy,
                      double diameter);
int SegmentHitsArc(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                   const CRect& box, std::int32_t sx, std::int32_t sy, std::int32_t ex,
                   std::int32_t ey);
int PolygonHitsArc(const CPoint* points, int n, const CRect& box, std::int32_t sx, std::int32_t sy,
                   std::int32_t ex, std::int32_t ey);
// A lies in the counter-clockwise sweep from B to C, both bounds included.
int VectorInSector(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by,
                   std::int64_t cx, std::int64_t cy);
int PointInArcSector(std::int32_t ox, std::int32_t oy, std::int32_t px, std::int32_t py,
                     std::int32_t sx, std::int32_t sy, std::int32_t ex, std::int32_t ey);
