#pragma once

#include <cstdint>

// The up-down step of a float length shown in display units: 0.1 mm, 10 mil or 0.001 inch;
// a change of 0 or less steps up (the arrow of an up-down control with its default reversed
// range), a positive one down; the result stays within 0 .. 100 mm. True when it changed.
bool StepSpinFloat(double& value, std::int32_t units, int change);
