#pragma once

#include "model/BoardCoord.h"

#include <cstdint>

class cArc;
class cRect;

// What the Size and Position page shows of a box-shaped object: a reference point of its
// unrotated box mapped to the board, the box's size and the direction of its transformed
// lower edge (0..3599 tenths).
struct BoxMeasure {
    CPoint reference;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t rotation = 0;

    // anchor: x part 0 left, 1 centre, 2 right; plus 0 for the smaller y or 4 for the centre.
    static BoxMeasure Of(const cRect& object, int anchor);
};

// The arc page's values of an arc: angles of the radial points seen from the box centre
// (0..3599 tenths, on the unrotated box) and the line width.
struct ArcMeasure {
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::int32_t width = 0;

    static ArcMeasure Of(const cArc& arc);
};
