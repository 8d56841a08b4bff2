/*
 * Moves the Gerber number format between the profile and the struct, and turns it into the
 * writer's option bits and a report line. Load clamps the indices it reads, while Save writes the
 * fields as they stand under the same keys, so a saved set loads back unchanged if it is in range.
 */
#include "interchange/CCamOptions.h"

#include "interchange/CGerberWriter.h"
#include "platform/CProfile.h"

#include <algorithm>

namespace {

// The combo boxes offer 2 to 7 digits: indices 0 to 5.
constexpr std::int32_t kLastDigitsIndex = 5;

} // namespace

CCamOptions CCamOptions::Load()
{
    const QString s = QLatin1String(kSection);
    CCamOptions o;
    // The defaults 1 and 2 mean 3 integer and 4 fraction digits, since each index counts from 2.
    o.integerDigitsIndex =
        std::clamp(CProfile::GetInt(s, QStringLiteral("Int"), 1), 0, kLastDigitsIndex);
    o.fractionDigitsIndex =
        std::clamp(CProfile::GetInt(s, QStringLiteral("Fract"), 2), 0, kLastDigitsIndex);
    o.modal = CProfile::GetInt(s, QStringLiteral("Modal"), 1) != 0;
    o.strokePolygons = CProfile::GetInt(s, QStringLiteral("StrokePolys"), 0) != 0;
    o.zeroSuppression = std::clamp(CProfile::GetInt(s, QStringLiteral("ZeroSupp"), 0), 0, 2);
    o.units = std::clamp(CProfile::GetInt(s, QStringLiteral("Units"), 0), 0, 1);
    return o;
}

void CCamOptions::Save() const
{
    const QString s = QLatin1String(kSection);
    CProfile::WriteInt(s, QStringLiteral("Int"), integerDigitsIndex);
    CProfile::WriteInt(s, QStringLiteral("Fract"), fractionDigitsIndex);
    CProfile::WriteInt(s, QStringLiteral("Units"), units);
    CProfile::WriteInt(s, QStringLiteral("StrokePolys"), strokePolygons ? 1 : 0);
    CProfile::WriteInt(s, QStringLiteral("ZeroSupp"), zeroSuppression);
    CProfile::WriteInt(s, QStringLiteral("Modal"), modal ? 1 : 0);
}

std::uint32_t CCamOptions::OptionWord() const
{
    std::uint32_t word = CGerberWriter::kOctagonPolygons;
    if (modal)
        word |= CGerberWriter::kModal;
    if (!strokePolygons)
        word |= CGerberWriter::kRegions;
    // "None" (2) sets neither bit, so the two suppression bits are never set together.
    if (zeroSuppression == 0)
        word |= CGerberWriter::kLeadingZeros;
    else if (zeroSuppression == 1)
        word |= CGerberWriter::kTrailingZeros;
    // Inches have no bit of their own: they are the absence of kMetric.
    if (units == 0)
        word |= CGerberWriter::kMetric;
    return word;
}

QString CCamOptions::FormatLine() const
{
    // Indexed by zeroSuppression; the clamp below keeps the index inside the table even for a
    // field set without Load.
    static const char* const kZeros[] = {"leading", "trailing", "no"};
    return QStringLiteral("%1.%2, %3, %4 zero suppression")
        .arg(IntegerDigits())
        .arg(FractionDigits())
        .arg(units == 0 ? QStringLiteral("mm") : QStringLiteral("inches"))
        .arg(QLatin1String(kZeros[std::clamp(zeroSuppression, 0, 2)]));
}
