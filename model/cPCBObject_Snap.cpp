/*
 * Offers this object to the snap grid; point and bestSq change only when the result is
 * non-negative.
 */
#include "model/CSnapGrid.h"
#include "model/cPCBObject.h"

cPCBObject* cPCBObject::Snap(CPoint& point, const CSnapGrid& grid, std::int64_t& bestSq)
{
    CPoint candidate = point;
    const std::int64_t d = grid.SnapToRect(candidate, *this, bestSq);
    if (d < 0)
        return nullptr;
    point = candidate;
    bestSq = d;
    return this;
}
