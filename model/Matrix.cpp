/*
 * Holds the transform operations that are not inline: building rotations and reflections, testing
 * for a reversed orientation, archiving, and mapping points back. Forward mapping is in the
 * header, and both directions round through RoundToInt.
 */
#include "model/Matrix.h"

#include "model/Geometry.h"
#include "platform/CArchive.h"

#include <cmath>

Matrix Matrix::Rotation(std::int32_t angle)
{
    const double rad = angle * 0.001745329251994;
    const double cs = std::cos(rad);
    const double sn = std::sin(rad);
    return {cs, -sn, 0.0, sn, cs, 0.0};
}

bool Matrix::IsMirroring(const Matrix* M)
{
    if (!M)
        return false;
    // The probes lie 1000 units out so that rounding hardly disturbs the directions. The identity
    // gives a cross product of 1000000, and negating a makes it -1000000.
    const CPoint p0 = M->Apply(0, 0);
    const CPoint p1 = M->Apply(1000, 0);
    const CPoint p2 = M->Apply(0, 1000);
    // The differences of saturated images span 33 bits and their products 66: in doubles.
    const double cross = double(std::int64_t{p2.y} - p0.y) * double(std::int64_t{p1.x} - p0.x) -
                         double(std::int64_t{p2.x} - p0.x) * double(std::int64_t{p1.y} - p0.y);
    return cross < 0;
}

Matrix Matrix::MirrorAboutLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    // The images of (1, 0), (0, 1) and (0, 0) are whole points, so the entries are whole numbers.
    CPoint p[3] = {{1, 0}, {0, 1}, {0, 0}};
    MirrorPoints(p, 3, x1, y1, x2, y2);
    return {double(p[0].x - p[2].x), double(p[1].x - p[2].x), double(p[2].x),
            double(p[0].y - p[2].y), double(p[1].y - p[2].y), double(p[2].y)};
}

void Matrix::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << a << b << tx << c << d << ty;
    else
        ar >> a >> b >> tx >> c >> d >> ty;
}

void InverseTransformPoints(CPoint* points, int n, const Matrix* M)
{
    if (!M || n <= 0)
        return;
    const double det = M->d * M->a - M->c * M->b;
    if (std::fabs(det) < 0.00001)
        return;
    for (int i = 0; i < n; ++i) {
        // Cramer's rule on the offsets with their signs turned. With a = d = 2, tx = 10 and the
        // rest 0, the point (30, 0) gives u = -20, det = 4 and x = 40 / 4 = 10.
        const double u = M->tx - points[i].x;
        const double v = M->ty - points[i].y;
        points[i] = {RoundToInt((v * M->b - u * M->d) / det),
                     RoundToInt((u * M->c - v * M->a) / det)};
    }
}
