/*
 * Checks pad and hole sizes one after another, pad before hole and width before height, and
 * returns the first refusal with the field to blame. Comparisons stay in micrometres; the limits
 * are converted to display units just for the message.
 */
#include "dialogs/PadSizeRules.h"

#include "model/DisplayUnits.h"
#include "platform/CNumber.h"

namespace {

constexpr std::int32_t kMin = 100; // micrometres
constexpr std::int32_t kMax = 30000;

const char* UnitName(std::int32_t units)
{
    return units == kUnitsMil ? "mil" : units == kUnitsInch ? "inches" : "mm";
}

} // namespace

PadSizeRefusal CheckPadSizes(std::int32_t kind, bool roundPad, bool roundHole, std::int32_t padX,
                             std::int32_t& padY, std::int32_t holeX, std::int32_t& holeY,
                             std::int32_t units)
{
    const char* name = UnitName(units);
    // ToDisplayUnits takes tenths of a millimetre, so 1.0 and 300.0 are kMin and kMax: 100 and
    // 30000 micrometres.
    const double lo = ToDisplayUnits(1.0, units);
    const double hi = ToDisplayUnits(300.0, units);
    auto outside = [](std::int32_t v) { return v < kMin || v > kMax; };
    auto range = [&](PadSizeRefusal::Field field, const char* what) {
        return PadSizeRefusal{
            field, FormatCString("Please enter a %s between %f and %f %s.", what, lo, hi, name)};
    };
    if (outside(padX))
        return range(PadSizeRefusal::kPadX, "pad width");
    if (roundPad)
        padY = padX;
    else if (outside(padY))
        return range(PadSizeRefusal::kPadY, "pad height");
    // Done before the kind is looked at, so a surface-mount call with roundHole set also gets its
    // holeY overwritten.
    if (roundHole)
        holeY = holeX;
    if (kind == 3)
        return {};
    if (kind == 0) {
        if (outside(holeX))
            return range(PadSizeRefusal::kHoleX, "hole width");
        if (outside(holeY))
            return range(PadSizeRefusal::kHoleY, "hole height");
        return {};
    }
    // A hole as wide as the pad is refused too. No kMax test is needed, since the pad sides are
    // already held to 30000.
    if (holeX >= padX)
        return {PadSizeRefusal::kHoleX, QStringLiteral("Hole width must be less than pad width.")};
    if (holeX < kMin)
        return {PadSizeRefusal::kHoleX,
                FormatCString("Hole width cannot be less than %f %s.", lo, name)};
    if (holeY >= padY)
        return {PadSizeRefusal::kHoleY,
                QStringLiteral("Hole height must be less than pad height.")};
    if (holeY < kMin)
        return {PadSizeRefusal::kHoleY,
                FormatCString("Hole height cannot be less than %f %s.", lo, name)};
    return {};
}
