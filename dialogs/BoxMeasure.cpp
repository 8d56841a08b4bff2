/*
 * Derives a box's reference point, size and rotation, and an arc's end angles and line width. Both
 * paths normalise the rectangle first and get their angles from Direction, but only the box is
 * taken through its matrix.
 */
#include "dialogs/BoxMeasure.h"

#include "model/Geometry.h"
#include "model/cArc.h"

namespace {

std::int32_t Direction(double dy, double dx)
{
    // A negative angle gains one full turn, so -900 becomes 2700.
    std::int32_t angle = AngleOf(dy, dx);
    if (angle < 0)
        angle += 3600;
    return angle;
}

} // namespace

BoxMeasure BoxMeasure::Of(const cRect& object, int anchor)
{
    const CRect box = object.GetRect().Normalized();
    const Matrix& m = object.GetMatrix();
    // The sum is formed in 64 bits because two large 32-bit coordinates could overflow before the
    // halving.
    const std::int64_t cx = (std::int64_t{box.left} + box.right) / 2;
    const std::int64_t cy = (std::int64_t{box.top} + box.bottom) / 2;
    CPoint local{box.left, box.top};
    // The low two bits choose x and bit 4 chooses y: anchor 6 is the right edge at centre height.
    switch (anchor & 3) {
    case 1:
        local.x = static_cast<std::int32_t>(cx);
        break;
    case 2:
        local.x = box.right;
        break;
    default:
        break;
    }
    if (anchor & 4)
        local.y = static_cast<std::int32_t>(cy);
    BoxMeasure result;
    result.reference = m.Apply(local);
    result.width = box.right - box.left;
    result.height = box.bottom - box.top;
    const CPoint a = m.Apply(CPoint{box.left, box.top});
    const CPoint b = m.Apply(CPoint{box.right, box.top});
    // The direction is read off the mapped corners, so it reflects whatever the matrix does to
    // that edge.
    result.rotation = Direction(double(b.y) - a.y, double(b.x) - a.x);
    return result;
}

ArcMeasure ArcMeasure::Of(const cArc& arc)
{
    const CRect box = arc.GetRect().Normalized();
    const double cx = (double(box.left) + box.right) / 2;
    const double cy = (double(box.top) + box.bottom) / 2;
    ArcMeasure result;
    result.start = Direction(arc.GetStart().y - cy, arc.GetStart().x - cx);
    result.end = Direction(arc.GetEnd().y - cy, arc.GetEnd().x - cx);
    result.width = arc.GetWidth();
    return result;
}
