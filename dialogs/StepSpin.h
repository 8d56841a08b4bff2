#pragma once

#include <cstdint>

// The up-down steps of length fields in display units (0 mm, 1 mil, 2 inch). A change of 0 or
// less is the up arrow (an up-down control's reversed default range). Both clamp to 0 .. 100 mm
// and return whether the value changed.

// Track, pad and hole sizes: plus or minus 0.1 mm, 10 mil or 0.001 inch.
bool StepSpinFloat(float& value, std::int32_t units, int positionChange);
bool StepSpinFloat(double& value, std::int32_t units, int positionChange);
// Grid spacings: to the next multiple of 0.1 mm, 5 mil or 0.001 inch above or below.
bool StepSpinValue(double& value, std::int32_t units, int positionChange);
