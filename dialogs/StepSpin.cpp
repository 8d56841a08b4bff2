/*
 * Steps a length by a fixed amount, or to the next grid multiple, and clamps it to the range. The
 * value is written only when it changes, so a step against a limit returns false.
 */
#include "dialogs/StepSpin.h"

#include "model/DisplayUnits.h"

#include <algorithm>
#include <cmath>

namespace {

// Each caller steps in its own type (the popups keep floats, the sheets doubles), so the
// sums round as that type does.
template <class T> bool StepLength(T& value, std::int32_t units, int positionChange)
{
    const T step = units == kUnitsMil ? T(10) : units == kUnitsInch ? T(0.001) : T(0.1);
    const T top = static_cast<T>(ToDisplayUnits(1000.0, units));
    const T stepped = std::clamp(positionChange <= 0 ? value + step : value - step, T(0), top);
    if (stepped == value)
        return false;
    value = stepped;
    return true;
}

} // namespace

bool StepSpinFloat(float& value, std::int32_t units, int positionChange)
{
    return StepLength(value, units, positionChange);
}

bool StepSpinFloat(double& value, std::int32_t units, int positionChange)
{
    return StepLength(value, units, positionChange);
}

bool StepSpinValue(double& value, std::int32_t units, int positionChange)
{
    // k is the number of grid steps per unit; for mil 0.2 means one step every 5. From 12 mil, up
    // gives floor(0.2 * 17) / 0.2 = 15 and down gives ceil(0.2 * 7) / 0.2 = 10.
    const double k = units == kUnitsMil ? 0.2 : units == kUnitsInch ? 1000.0 : 10.0;
    double stepped = positionChange <= 0 ? std::floor(k * (value + 1.0 / k)) / k
                                         : std::ceil(k * (value - 1.0 / k)) / k;
    stepped = std::clamp(stepped, 0.0, ToDisplayUnits(1000.0, units));
    if (stepped == value)
        return false;
    value = stepped;
    return true;
}
