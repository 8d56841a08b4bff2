#pragma once

#include "model/cRect.h"

// A stroked elliptic arc of a line width on any layer; on copper it connects and is checked
// like a conductor. The ellipse is the one inscribed in the box (a box shape, placed by its
// Matrix); the arc runs counter-clockwise from the direction of the start point to that of the
// end point, seen from the box centre. Equal points are the whole ellipse. The radial points
// are local coordinates and need not lie on the ellipse (a handle drag puts them there). The
// kind word of the box shape is stored but not used.
class cArc : public cRect {
    TAVO_DECLARE_SERIAL(cArc)

public:
    // The radial handles after the eight box handles.
    static constexpr int kStartHandle = 9;
    static constexpr int kEndHandle = 10;
    // While the error mark is set the arc draws in yellow.
    static constexpr COLORREF kErrorColour = 0x00FFFF;
    // Fill of the radial handles of the dominant selected object.
    static constexpr COLORREF kDominantRadialFill = 0x00C0C0;

    cArc() = default;
    // The box shape, both radial points and the width.
    cArc(const cArc& source, IBoardDocument* pDocument);

    // The box shape's record, then end x, end y, start x, start y and width (int32 each).
    void Serialize(CArchive& ar) override;
    std::unique_ptr<cPCBObject> Clone(IBoardDocument* pDocument) const override;
    int Export(CObjectExporter& exporter) const override;
    // Box, Matrix, width and radial points, not the kind.
    void CopyGeometry(const cPCBObject& source) override;
    // Handles 1..8 resize the box; 9 moves the start point onto the ellipse in the pointer's
    // direction, 10 (and any higher) the end point.
    int MoveHandle(int handle, std::int32_t x, std::int32_t y, std::uint32_t keyFlags,
                   IBoardView* pView) override;
    // Carries the radial points with the box (moved, scaled, or exchanged when the box is
    // reflected in one direction) and puts them on the new ellipse.
    void SetRect(const CRect& rect, IBoardView* pView) override;
    void Offset(std::int32_t dx, std::int32_t dy) override;
    void Draw(CDrawContext& dc) override;
    void DrawSelected(CDrawContext& dc, int mode) override;
    // The box shape's bounding rectangle grown by half the width.
    CRect GetBoundingRect() const override;
    int GetHandleCount() const override;
    CPoint GetHandlePoint(int handle) const override;
    Qt::CursorShape GetHandleCursor(int handle) const override;
    int GetAnchorCount() const override;
    // The box's snap points and the two radial points, whichever lies nearest the pointer.
    cPCBObject* Snap(CPoint& point, const CSnapGrid& grid, std::int64_t& bestSq) override;
    // 1..9 as a box, 10 the start point, 11 the end point, higher ones the start point.
    CPoint GetAnchorPoint(int index) const override;
    std::uint32_t IntersectsRect(const CRect& rect) const override;
    std::uint32_t IntersectsPolygon(const CPoint* points, int n) const override;
    std::int32_t GetType() const override;
    // Overlays: the width against the Line/Text Width rule. Copper: each partner near the arc
    // either touches it (connectivity merged) or lies at least the clearance away.
    int CheckDRC(const DesignRuleValues& rules, CDRCErrorList& errors, const Matrix* pPlacement,
                 bool bottomSide) override;
    // Copper distances: from the other shape to the centre line, less half the width.
    double DistanceToSegment(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                             std::int32_t layer, const Matrix* pPlacement) const override;
    double DistanceToPolygon(const CPoint* points, int n, std::int32_t layer,
                             const Matrix* pPlacement, bool insideTest) const override;
    double DistanceToPolyline(const CPoint* points, int n, std::int32_t layer,
                              const Matrix* pPlacement) const override;
    double DistanceToArc(const CRect& box, CPoint start, CPoint end, const Matrix& arcMatrix,
                         std::int32_t layer, const Matrix* pPlacement) const override;
    double DistanceToShape(const CRect& box, const Matrix& ellipseMatrix, std::int32_t layer,
                           const Matrix* pPlacement) const override;
    // On copper: the other's distance to this arc's centre line is exactly 0.
    bool IsConnectedTo(const cPCBObject& other, const Matrix* pOtherPlacement,
                       const Matrix* pOwnPlacement, bool bottomSide) const override;

    CPoint GetStart() const { return m_start; }
    CPoint GetEnd() const { return m_end; }
    std::int32_t GetWidth() const { return m_width; }
    // Set without redrawing (for creators filling in a new object); local coordinates.
    void SetStart(CPoint start) { m_start = start; }
    void SetEnd(CPoint end) { m_end = end; }
    void SetWidth(std::int32_t width) { m_width = width; }

private:
    // max(0, sqrt(distSq) - width / 2).
    double CopperDistance(double distSq) const;

    CPoint m_start;           // local coordinates, micrometres
    CPoint m_end;             // local coordinates, micrometres
    std::int32_t m_width = 0; // micrometres
};
