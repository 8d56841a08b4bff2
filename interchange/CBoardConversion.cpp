/*
 * Rounds and range-checks outside numbers before they become 32-bit board coordinates. Length and
 * Position both go through Convert, Position with the origin as offset, and return false on a
 * refused value. They count nothing themselves: the caller calls the Count methods, and Report
 * prints the totals.
 */
#include "interchange/CBoardConversion.h"

#include "document/CTavopcbDoc.h"
#include "model/DisplayUnits.h"
#include "model/LayerTable.h"

#include <cmath>

double CBoardConversion::MicrometresPerMil()
{
    return FromDisplayUnits(1.0, kUnitsMil) * 100.0;
}

bool CBoardConversion::Convert(double value, double factor, std::int64_t offset,
                               std::int32_t& out) const
{
    // The origin is added after rounding, so it has no influence on how a value rounds. The limit
    // applies to the sum and is checked before the cast, which is undefined for NaN or values
    // beyond 32 bits.
    const double scaled = std::floor(value * factor + 0.5) + static_cast<double>(offset);
    if (!std::isfinite(scaled) || std::fabs(scaled) > CTavopcbDoc::kCoordinateLimit)
        return false;
    out = static_cast<std::int32_t>(scaled);
    return true;
}

bool CBoardConversion::Length(double value, double factor, std::int32_t& out)
{
    return Convert(value, factor, 0, out);
}

bool CBoardConversion::Position(double x, double y, double factor, CPoint& out)
{
    // Filled first so that out keeps its old value when only y is refused.
    CPoint p;
    if (!Convert(x, factor, m_origin.x, p.x) || !Convert(y, factor, m_origin.y, p.y))
        return false;
    out = p;
    return true;
}

bool CBoardConversion::WithinObjectLimits(const CRect& bounds)
{
    const CRect r = bounds.Normalized();
    constexpr std::int64_t kReach = 2 * std::int64_t{CTavopcbDoc::kCoordinateLimit};
    return r.left >= -kReach && r.top >= -kReach && r.right <= kReach && r.bottom <= kReach;
}

void CBoardConversion::Report(std::ostream& out) const
{
    if (m_refusedRecords > 0)
        out << m_refusedRecords << (m_refusedRecords == 1 ? " record" : " records")
            << " with values outside the board's limits "
            << (m_refusedRecords == 1 ? "was" : "were") << " dropped.\n";
    if (m_negativeSizes > 0)
        out << m_negativeSizes
            << (m_negativeSizes == 1 ? " record with a negative size was"
                                     : " records with negative sizes were")
            << " dropped.\n";
}

bool CBoardConversion::IsObjectLayer(std::int32_t layer)
{
    return layer >= 0 && layer < kBoardLayerCount;
}
