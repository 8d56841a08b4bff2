#include "dialogs/SpinSteps.h"

#include "model/DisplayUnits.h"

#include <algorithm>

bool StepSpinFloat(double& value, std::int32_t units, int change)
{
    const double step = units == kUnitsMil ? 10.0 : units == kUnitsInch ? 0.001 : 0.1;
    // 1000 tenths of a millimetre: the largest length a spin reaches.
    const double limit = ToDisplayUnits(1000, units);
    const double next = std::clamp(change <= 0 ? value + step : value - step, 0.0, limit);
    if (next == value)
        return false;
    value = next;
    return true;
}
