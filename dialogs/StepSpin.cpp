#include "dialogs/StepSpin.h"

#include "model/DisplayUnits.h"

#include <algorithm>
#include <cmath>

bool StepSpinFloat(float& value, std::int32_t units, int positionChange)
{
    const float step = units == kUnitsMil ? 10.0f : units == kUnitsInch ? 0.001f : 0.1f;
    const float top = static_cast<float>(ToDisplayUnits(1000.0, units));
    float stepped = positionChange <= 0 ? value + step : value - step;
    stepped = std::clamp(stepped, 0.0f, top);
    if (stepped == value)
        return false;
    value = stepped;
    return true;
}

bool StepSpinValue(double& value, std::int32_t units, int positionChange)
{
    const double k = units == kUnitsMil ? 0.2 : units == kUnitsInch ? 1000.0 : 10.0;
    double stepped = positionChange <= 0 ? std::floor(k * (value + 1.0 / k)) / k
                                         : std::ceil(k * (value - 1.0 / k)) / k;
    stepped = std::clamp(stepped, 0.0, ToDisplayUnits(1000.0, units));
    if (stepped == value)
        return false;
    value = stepped;
    return true;
}
