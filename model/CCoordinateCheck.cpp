/*
 * Checks an object by posing as an exporter: the object hands its values to one of the Export
 * methods, which writes nothing and answers with a verdict. The static InRange() for objects
 * drives this, calling Check() on the object and then on whatever the work list holds.
 * ExportFootprint() feeds that list with its children, so nesting is followed by a loop and not by
 * recursion. The first value out of range ends the check.
 */
#include "model/CCoordinateCheck.h"

#include "model/FontRecord.h"
#include "model/Matrix.h"
#include "model/SPoly.h"
#include "model/ThermalRecord.h"
#include "model/cPoly.h"

#include <algorithm>
#include <cmath>

namespace {

// What the export methods return; an object whose class exports nothing gives 0.
constexpr int kInside = 1;
// Only this value refuses an object. A class that exports nothing is therefore judged by the tests
// Check() makes itself.
constexpr int kOutside = 2;

int Verdict(bool inside)
{
    return inside ? kInside : kOutside;
}

// The values are widened to 64 bits, so both ends of the 32-bit range compare correctly with the
// limit.
bool All(std::initializer_list<std::int64_t> values)
{
    for (std::int64_t v : values)
        if (!CCoordinateCheck::InRange(v))
            return false;
    return true;
}

bool FontInRange(const FontRecord& font)
{
    return All({font.lfHeight, font.lfWidth, font.lfWeight});
}

// Walks the whole tree of polygons, siblings through Next() and holes or islands through
// FirstChild(), with a list of its own, so that a long chain or deep nesting in a damaged file
// does not use up the call stack.
bool FillInRange(const SPoly& fill)
{
    std::vector<const SPoly*> work{&fill};
    while (!work.empty()) {
        const SPoly* p = work.back();
        work.pop_back();
        if (!CCoordinateCheck::InRange(p->Points()))
            return false;
        if (p->Next())
            work.push_back(p->Next());
        if (p->FirstChild())
            work.push_back(p->FirstChild());
    }
    return true;
}

} // namespace

// The work list borrows pointers to children their footprints own, so the object must stay
// unchanged until this returns.
bool CCoordinateCheck::InRange(const cPCBObject& object)
{
    CCoordinateCheck check;
    if (!check.Check(object))
        return false;
    while (!check.m_work.empty()) {
        const cPCBObject* p = check.m_work.back();
        // Taken off before the check, because checking a footprint appends its children to this
        // same list.
        check.m_work.pop_back();
        if (!check.Check(*p))
            return false;
    }
    return true;
}

bool CCoordinateCheck::Check(const cPCBObject& object)
{
    // A plane's outline and width are its polygon's, which its own export leaves out.
    if (const auto* pPoly = ObjectCast<const cPoly>(&object);
        pPoly && (!InRange(pPoly->Points()) || !InRange(pPoly->GetWidth())))
        return false;
    const CRect& rect = object.GetRect();
    // The rect is tested first, so an object with a bad one is refused without being exported.
    // Comparing with kOutside, not kInside, lets the 0 of a class without export pass.
    return All({rect.left, rect.top, rect.right, rect.bottom}) && object.Export(*this) != kOutside;
}

bool CCoordinateCheck::InRange(std::span<const CPoint> points)
{
    for (const CPoint& p : points)
        if (!InRange(p.x) || !InRange(p.y))
            return false;
    return true;
}

bool CCoordinateCheck::InRange(const Matrix& m)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, is
    // refused. The test of tx and ty below refuses it likewise.
    for (double v : {m.a, m.b, m.c, m.d})
        if (!(std::fabs(v) <= kCoefficientLimit))
            return false;
    return std::fabs(m.tx) <= kLimit && std::fabs(m.ty) <= kLimit;
}

bool CCoordinateCheck::Box(std::int32_t left, std::int32_t top, std::int32_t right,
                           std::int32_t bottom, const Matrix& matrix) const
{
    // A move takes the board displacement through the inverse into the box's own coordinates:
    // its coefficients keep within the limit too, or moving a box of a nearly flat Matrix
    // would throw its rect far past every limit.
    const double det = matrix.a * matrix.d - matrix.b * matrix.c;
    // The inverse holds these same four values, some with changed sign, divided by det, so largest
    // / |det| is its largest coefficient.
    const double largest = std::max(std::max(std::fabs(matrix.a), std::fabs(matrix.b)),
                                    std::max(std::fabs(matrix.c), std::fabs(matrix.d)));
    // With a = 1, d = 0.1 and b = c = 0, det is 0.1 and 1 <= 0.4 fails: the inverse would hold a
    // 10. With d = 0.25 the inverse holds 4, which just passes. The separate test of det is needed
    // because an all-zero Matrix would otherwise pass as 0 <= 0.
    return All({left, top, right, bottom}) && InRange(matrix) && det != 0 &&
           largest <= kCoefficientLimit * std::fabs(det);
}

int CCoordinateCheck::ExportRect(std::int32_t left, std::int32_t top, std::int32_t right,
                                 std::int32_t bottom, const Matrix& matrix, std::int32_t,
                                 std::uint32_t, std::int32_t)
{
    return Verdict(Box(left, top, right, bottom, matrix));
}

int CCoordinateCheck::ExportArc(std::int32_t left, std::int32_t top, std::int32_t right,
                                std::int32_t bottom, const Matrix& matrix, std::int32_t startX,
                                std::int32_t startY, std::int32_t endX, std::int32_t endY,
                                std::int32_t width, std::uint32_t, std::int32_t)
{
    return Verdict(Box(left, top, right, bottom, matrix) &&
                   All({startX, startY, endX, endY, width}));
}

int CCoordinateCheck::ExportTrack(const CPoint* points, int count, std::int32_t width,
                                  std::uint32_t, std::int32_t)
{
    // The count must not be negative, as it becomes the unsigned size of the span. No points at
    // all pass, leaving the width to decide.
    return Verdict(InRange(width) && InRange({points, static_cast<std::size_t>(count)}));
}

int CCoordinateCheck::ExportPolygon(const CPoint* points, int count, std::int32_t width,
                                    std::uint32_t, std::int32_t)
{
    return Verdict(InRange(width) && InRange({points, static_cast<std::size_t>(count)}));
}

int CCoordinateCheck::ExportDimLine(std::int32_t left, std::int32_t top, std::int32_t right,
                                    std::int32_t bottom, std::int32_t startX, std::int32_t startY,
                                    std::int32_t endX, std::int32_t endY, std::int32_t offset,
                                    const FontRecord& font, std::uint32_t, std::int32_t)
{
    // A dimension line comes without a Matrix, so its sides, end points and offset are compared
    // directly.
    return Verdict(All({left, top, right, bottom, startX, startY, endX, endY, offset}) &&
                   FontInRange(font));
}

int CCoordinateCheck::ExportPlane(std::int32_t width, std::int32_t clearance, const QString&,
                                  const ThermalRecord* thermals, int thermalCount,
                                  const SPoly& fill, std::uint32_t, std::int32_t)
{
    if (!All({width, clearance}))
        return kOutside;
    // With a count of 0 the thermals pointer is not read, so it may then be null.
    for (int i = 0; i < thermalCount; ++i) {
        const ThermalRecord& t = thermals[i];
        if (!All({t.centreX, t.centreY, t.ax, t.ay, t.bx, t.by}))
            return kOutside;
    }
    return Verdict(FillInRange(fill));
}

int CCoordinateCheck::ExportText(std::int32_t left, std::int32_t top, std::int32_t right,
                                 std::int32_t bottom, const Matrix& matrix, const QString&,
                                 const FontRecord& font, std::uint32_t, std::int32_t)
{
    return Verdict(Box(left, top, right, bottom, matrix) && FontInRange(font));
}

int CCoordinateCheck::ExportPad(std::int32_t left, std::int32_t top, std::int32_t right,
                                std::int32_t bottom, const Matrix& matrix, const QString&,
                                std::int32_t, std::int32_t holeWidth, std::int32_t holeHeight,
                                std::uint32_t, std::int32_t)
{
    return Verdict(Box(left, top, right, bottom, matrix) && All({holeWidth, holeHeight}));
}

int CCoordinateCheck::ExportFootprint(std::int32_t left, std::int32_t top, std::int32_t right,
                                      std::int32_t bottom, const Matrix& matrix,
                                      const std::vector<std::unique_ptr<cPCBObject>>& children,
                                      const QString&, const QString&, const QString&, const cText*,
                                      const cText*, const cText*, std::uint32_t, std::int32_t,
                                      std::int32_t originX, std::int32_t originY)
{
    // The Matrix is held to the forward limits only; the test of the inverse in Box() is not
    // applied to footprints.
    if (!All({left, top, right, bottom, originX, originY}) || !InRange(matrix))
        return kOutside;
    // Grown as push_back grows it: a chain of nested footprints keeps every level's other
    // children on the list, and a reserve by the few of each level would copy it at each.
    for (const auto& pChild : children)
        m_work.push_back(pChild.get());
    // This answers for the footprint's own values. Its children are judged later, by the loop in
    // InRange() that empties the work list.
    return kInside;
}
