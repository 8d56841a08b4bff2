/*
 * Checks the conversion between stored lengths and the units shown to the user, and the text made
 * from them. The plain conversions work in tenths of a millimetre, whereas typed values and
 * formatted lengths use whole micrometres, so the two must not be mixed.
 */
#include "model/DisplayUnits.h"

#include "model/CAppSettings.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(DisplayUnits, ConversionsUseTheProgramsOwnFactors)
{
    EXPECT_DOUBLE_EQ(ToDisplayUnits(10, kUnitsMM), 1.0);
    // The factor is 3.93701 mils to a tenth of a millimetre, hence the small excess over 10. The
    // expected numbers depend on it, and an exact 25.4 would fail here.
    EXPECT_DOUBLE_EQ(ToDisplayUnits(2.54, kUnitsMil), 10.0000054);
    EXPECT_DOUBLE_EQ(ToDisplayUnits(254, kUnitsInch), 1.00000054);
    EXPECT_DOUBLE_EQ(ToDisplayUnits(-10, kUnitsMM), -1.0);
    EXPECT_DOUBLE_EQ(FromDisplayUnits(2, kUnitsMM), 20.0);
    EXPECT_DOUBLE_EQ(FromDisplayUnits(1, kUnitsMil), 0.253999863);
    EXPECT_DOUBLE_EQ(FromDisplayUnits(1, kUnitsInch), 253.999863);
}

TEST(DisplayUnits, UnknownUnitCodesGiveMinusOneAndAnEmptyText)
{
    for (int units : {-1, kUnitsPoints, 99}) {
        SCOPED_TRACE(units);
        // The same -1.0 is a proper result for -10 in millimetres, so the value alone does not
        // reveal an unknown unit.
        EXPECT_EQ(ToDisplayUnits(5, units), -1.0);
        EXPECT_EQ(FromDisplayUnits(5, units), -1.0);
        EXPECT_EQ(FormatLength(1000, units), QString());
    }
}

TEST(DisplayUnits, TypedValuesRoundToMicrometresAtHalvesUpwards)
{
    struct Case {
        double value;
        int units;
        std::int32_t um;
    };
    const Case cases[] = {
        {1, kUnitsInch, 25400},
        {1, kUnitsMil, 25}, // 25.3999863
        // Exact halves of a micrometre round upwards, also below zero.
        {0.0625, kUnitsMM, 63},
        {-0.0625, kUnitsMM, -62},
        {0.1875, kUnitsMM, 188},
        {-0.1875, kUnitsMM, -187},
        {-1, kUnitsMil, -25},
        {-2.5, kUnitsMM, -2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Adding a half and rounding down gives these results: 62.5 becomes 63 and -62.5 becomes
        // -62. Rounding halves away from zero would give -63.
        EXPECT_EQ(MicrometresFromDisplayUnits(c.value, c.units), c.um);
    }
    // Values beyond 32 bits stop at the nearest limit instead of wrapping round.
    EXPECT_EQ(MicrometresFromDisplayUnits(1e12, kUnitsMM), INT32_MAX);
    EXPECT_EQ(MicrometresFromDisplayUnits(-1e12, kUnitsMM), INT32_MIN);
    // No number was the most negative length.
    EXPECT_EQ(MicrometresFromDisplayUnits(std::nan(""), kUnitsMM), 0);
    EXPECT_EQ(MicrometresFromDisplayUnits(-std::numeric_limits<double>::infinity(), kUnitsMil),
              INT32_MIN);
}

TEST(DisplayUnits, FormatLengthFollowsTheApplicationsUnits)
{
    // FormatLength is called without a unit below and takes it from this object, which must
    // therefore exist and have its unit set first.
    CAppSettings app;
    struct Case {
        int units;
        std::int32_t um;
        const char* text;
    };
    const Case cases[] = {
        {kUnitsMM, 1000, "1.000mm"},       {kUnitsMil, 254, "10.0mil"},
        {kUnitsInch, 25400, "1.0000\""},   {kUnitsMM, -1500, "-1.500mm"},
        {kUnitsMil, -2540, "-100.0mil"},   {kUnitsMM, 0, "0.000mm"},
        {kUnitsMM, 2000000, "2000.000mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        app.m_nUnits = c.units;
        EXPECT_EQ(FormatLength(c.um), QString::fromLatin1(c.text));
    }
    app.m_nUnits = 7;
    EXPECT_EQ(FormatLength(1000), QString());
}
