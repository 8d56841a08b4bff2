#include "model/ArcSweep.h"

namespace {

std::int32_t OneTurn(std::int32_t angle)
{
    const std::int32_t a = angle % 3600;
    return a < 0 ? a + 3600 : a;
}

} // namespace

ArcSweep MakeArcSweep(std::int32_t startAngle, std::int32_t endAngle)
{
    // Taken as given, a start in the third quadrant (-1350) and an end straight down (2700)
    // would run 4050 tenths: a full turn too many.
    ArcSweep sweep{OneTurn(startAngle), OneTurn(endAngle)};
    if (sweep.end <= sweep.start)
        sweep.end += 3600;
    return sweep;
}
