#pragma once

#include "model/BoardCoord.h"

#include <cstdint>
#include <ostream>

// The checked conversion of outside file values to board micrometres and the layer check
// that every board import shares. A value that is not finite, or that lands beyond the
// board's coordinate limit, is refused: the caller drops its record, and Report says how many
// were dropped. Positions get the design origin added; lengths do not.
class CBoardConversion {
public:
    // Micrometres per mil as the display-unit conversion gives it (FromDisplayUnits x 100).
    static double MicrometresPerMil();

    explicit CBoardConversion(CPoint origin = {}) : m_origin(origin) {}

    const CPoint& Origin() const { return m_origin; }
    void SetOrigin(CPoint origin) { m_origin = origin; }

    // floor(value x factor + 0.5) micrometres.
    bool Length(double value, double factor, std::int32_t& out);
    // The same with the origin added to each coordinate.
    bool Position(double x, double y, double factor, CPoint& out);
    // Mils, the unit of the Autotrax, Protel and Tango files.
    bool MilLength(double mils, std::int32_t& out)
    {
        return Length(mils, MicrometresPerMil(), out);
    }
    bool MilPosition(double x, double y, CPoint& out)
    {
        return Position(x, y, MicrometresPerMil(), out);
    }

    // Records dropped for a refused value; a caller whose record holds several values counts
    // the record once.
    void CountRefusedRecord() { ++m_refusedRecords; }
    // Records dropped for a negative width, radius, hole or height, which no object can have.
    void CountNegativeSize() { ++m_negativeSizes; }
    // "N record(s) with values outside the board's limits were dropped." and "N record(s)
    // with negative sizes were dropped.", when there were.
    void Report(std::ostream& out) const;

    // Whether an object's box reaches no further than one built from values within the limits
    // can: a position and a size each within them, twice the limit from the origin. A text's
    // box grows with its string, which no limit on the record's values bounds.
    static bool WithinObjectLimits(const CRect& bounds);

    // The layers board objects may lie on: 0..31. The pseudo-layers (34 All Layers and the
    // other codes above 31) and negative numbers are no layer an object can be drawn, plotted
    // or saved on.
    static bool IsObjectLayer(std::int32_t layer);

private:
    bool Convert(double value, double factor, std::int64_t offset, std::int32_t& out) const;

    CPoint m_origin;
    std::int32_t m_refusedRecords = 0;
    std::int32_t m_negativeSizes = 0;
};
