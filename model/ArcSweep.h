#pragma once

#include <cstdint>

// The angular run of an elliptic arc, tenths of a degree counter-clockwise: start lies in
// 0..3599 and start < end <= start + 3600, so an arc never covers more than one turn.
struct ArcSweep {
    std::int32_t start = 0;
    std::int32_t end = 3600;

    std::int32_t Length() const { return end - start; }
};

// The sweep from the start direction to the end direction, each an angle of any turn (as
// AngleOf gives them, -1800..2700). Both are brought into one turn before the sweep is taken;
// equal directions give the whole turn. Equal start and end points are the whole ellipse too,
// which callers express as ArcSweep{} without asking for directions.
ArcSweep MakeArcSweep(std::int32_t startAngle, std::int32_t endAngle);
