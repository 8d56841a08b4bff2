#include "model/DisplayUnits.h"

#include "platform/CNumber.h"

#include <cmath>
#include <cstdint>

// The factors are the program's own: 3.93701 and 0.253999863 are not exact reciprocals, and
// stored values depend on them.

double ToDisplayUnits(double value, std::int32_t units)
{
    switch (units) {
    case kUnitsMM:
        return value * 0.1;
    case kUnitsMil:
        return value * 3.93701;
    case kUnitsInch:
        return value * 0.00393701;
    default:
        return -1.0;
    }
}

double FromDisplayUnits(double value, std::int32_t units)
{
    switch (units) {
    case kUnitsMM:
        return value * 10.0;
    case kUnitsMil:
        return value * 0.253999863;
    case kUnitsInch:
        return value * 253.999863;
    default:
        return -1.0;
    }
}

std::int32_t MicrometresFromDisplayUnits(double value, std::int32_t units)
{
    const double um = std::floor(FromDisplayUnits(value, units) * 100.0 + 0.5);
    // Dialogs check their ranges; the clamp only keeps absurd input defined, and a value that
    // is no number is no length.
    if (std::isnan(um))
        return 0;
    if (um < -2147483648.0)
        return INT32_MIN;
    if (um > 2147483647.0)
        return INT32_MAX;
    return static_cast<std::int32_t>(um);
}

QString DisplayUnitsName(std::int32_t units)
{
    switch (units) {
    case kUnitsMM:
        return QStringLiteral("mm");
    case kUnitsMil:
        return QStringLiteral("mil");
    case kUnitsInch:
        return QStringLiteral("inches");
    default:
        return {};
    }
}

QString FormatLength(std::int32_t micrometres, std::int32_t units)
{
    const double v = micrometres * 0.01;
    switch (units) {
    case kUnitsMM:
        return FormatCString("%.3fmm", v * 0.1);
    case kUnitsMil:
        return FormatCString("%.1fmil", v * 3.93701);
    case kUnitsInch:
        return FormatCString("%.4f\"", v * 0.00393701);
    default:
        return {};
    }
}

QString FormatLength(std::int32_t micrometres)
{
    return FormatLength(micrometres, CurrentDisplayUnits());
}
