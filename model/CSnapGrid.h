#pragma once

#include "model/BoardCoord.h"
#include "model/COLORREF.h"
#include "model/DirectRaster.h"
#include "platform/CObject.h"

#include <cstdint>

class QPainter;
class cPCBObject;

// The snap grid of one view: spacing in the user's grid units, origin in micrometres. It
// snaps points to grid points, offers snap candidates on rectangles, segments and point lists
// (objects' Snap and the view's picking use them) and draws itself. Distances are squared
// micrometres in 64 bits; each snap operation takes the best distance so far and returns the
// new one, or -1 when it found nothing at least as near (the point is then left alone).
//
// Widget-free: the board objects call it from the core.
class CSnapGrid : public CObject {
public:
    static constexpr double kDefaultSpacing = 50.0;  // grid units
    static constexpr std::int32_t kDefaultUnits = 1; // mil
    static constexpr std::uint32_t kDefaultFlags = 7;
    static constexpr std::uint32_t kFlagSnap = 1; // snapping on; other bits are carried along

    // Reads "Settings" GridX, GridY, GridUnits and GridFlags; a spacing that is missing, zero,
    // negative or unreadable, and an unknown unit code, take the defaults. Origin (0, 0).
    CSnapGrid();
    // Writes GridFlags back (spacing and units are written by the commands that change them).
    ~CSnapGrid() override;
    CSnapGrid(const CSnapGrid&) = delete;
    CSnapGrid& operator=(const CSnapGrid&) = delete;

    // The nearest grid point; half-way goes to the larger coordinate.
    virtual CPoint SnapPoint(std::int32_t x, std::int32_t y) const;
    // Draws dots, major bands and the origin lines into the logical rectangle (any corner
    // order) of a painter whose transform maps logical units to the device; zoom is logical
    // units per 100 micrometres. Nothing on a printer or PDF device. With the painter's
    // image as a raster target (the painter's clip there), the bands go straight into its
    // pixels.
    virtual void Draw(QPainter& dc, std::int32_t left, std::int32_t top, std::int32_t right,
                      std::int32_t bottom, double zoom, COLORREF colour,
                      const DirectRaster::Target* pTarget = nullptr) const;
    // Corners, side midpoints, centre and the grid crossings of the sides of the object's rect,
    // taken in the object's local coordinates so rotated objects snap along their own edges.
    virtual std::int64_t SnapToRect(CPoint& point, const cPCBObject& object,
                                    std::int64_t best) const;
    // The end points and the crossings of the segment with the grid lines through the point's
    // grid point.
    virtual std::int64_t SnapToSegment(CPoint& point, std::int32_t x1, std::int32_t y1,
                                       std::int32_t x2, std::int32_t y2, std::int64_t best) const;
    // The nearest of the points; the grid plays no part.
    virtual std::int64_t SnapToPoints(CPoint& point, const CPoint* points, int count,
                                      std::int64_t best) const;

    // The spacing in micrometres (x, y).
    CPoint GetSpacing() const;
    // The crossing of segment (x1, y1)-(x2, y2) with the line through (x3, y3) and (x4, y4).
    // False for parallel lines (out untouched) and when the crossing lies off the segment (out
    // still written).
    static bool IntersectSegments(CPoint& out, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                  std::int32_t y2, std::int32_t x3, std::int32_t y3,
                                  std::int32_t x4, std::int32_t y4);

    double GetSpacingX() const { return m_spacingX; }
    double GetSpacingY() const { return m_spacingY; }
    std::int32_t GetUnits() const { return m_units; }
    // Spacings must be positive (the dialogs keep them at 0.1 mm or more); others are ignored.
    void SetSpacing(double x, double y, std::int32_t units);
    CPoint GetOrigin() const { return {m_originX, m_originY}; }
    void SetOrigin(CPoint origin)
    {
        m_originX = origin.x;
        m_originY = origin.y;
    }
    std::uint32_t GetGridFlags() const { return m_gridFlags; }
    void SetGridFlags(std::uint32_t flags) { m_gridFlags = flags; }
    bool IsSnapOn() const { return (m_gridFlags & kFlagSnap) != 0; }

private:
    double m_spacingX = kDefaultSpacing; // grid units
    double m_spacingY = kDefaultSpacing;
    std::int32_t m_originX = 0; // micrometres
    std::int32_t m_originY = 0;
    std::uint32_t m_gridFlags = kDefaultFlags;
    std::int32_t m_units = kDefaultUnits;
};
