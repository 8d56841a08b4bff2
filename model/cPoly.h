#pragma once

#include "model/cPCBObject.h"
#include "resources/CommandIds.h"

#include <cstdint>
#include <span>
#include <vector>

// A copper or drawing polygon: a closed ring of vertices (board micrometres, y up) on one
// layer, drawn filled and outlined with a pen of the line width. Edge k (1..count) runs from
// vertex k-1 to vertex k mod count. Power planes and tracks build on its vertex storage.
//
// After RecalcBounds the rect is the vertices' box grown by width / 2 on every side and at
// least 1 wide and 1 high.
class cPoly : public cPCBObject {
    TAVO_DECLARE_SERIAL(cPoly)

public:
    // Appending to a full array grows it by this many vertices.
    static constexpr std::int32_t kGrowBy = 10;
    // How far outside the document extents a dragged vertex may go (micrometres).
    static constexpr std::int32_t kDragMargin = 50000;
    // Key flag of MoveHandle that inserts a vertex instead of moving one.
    static constexpr std::uint32_t kKeyControl = 8;
    static constexpr std::uint32_t kKeyShift = 4;
    // Commands of the context menu popup.
    static constexpr int kCmdInsertCorner = kIdInsertCorner;
    static constexpr int kCmdDefineBoardOutline = kIdDefineBoardOutline;
    static constexpr std::uint32_t kContextMenu = 363;
    static constexpr COLORREF kErrorColour = 0x00FFFF;

    cPoly() = default;
    // The base part, exactly count vertices (capacity = count) and the width.
    cPoly(const cPoly& source, IBoardDocument* pDocument);

    // Base record, count, the vertices as one block, width.
    void Serialize(CArchive& ar) override;
    std::unique_ptr<cPCBObject> Clone(IBoardDocument* pDocument) const override;
    int Export(CObjectExporter& exporter) const override;
    // Counter-clockwise ring grown by half the width (and the clearance with kOutlineGrow);
    // the rect's corners when the grown ring would cross itself.
    std::unique_ptr<SPoly> MakeClearanceOutline(std::int32_t layer, std::uint32_t flags,
                                                std::int32_t clearance,
                                                const cNet* pNet) const override;
    // Rect, vertices and width of another polygon; the array grows to hold them.
    void CopyGeometry(const cPCBObject& source) override;
    // Handles 1..count move a vertex (with control: insert one next to it), count+1..2 count
    // drag an edge parallel to itself.
    int MoveHandle(int handle, std::int32_t x, std::int32_t y, std::uint32_t keyFlags,
                   IBoardView* pView) override;
    void SetRect(const CRect& rect, IBoardView* pView) override;
    void Offset(std::int32_t dx, std::int32_t dy) override;
    void Transform(const Matrix& matrix) override;
    void Rotate(std::int32_t angle, std::int32_t cx, std::int32_t cy, IBoardView* pView) override;
    void Mirror(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
    void Draw(CDrawContext& dc) override;
    bool DrawsBesideOthers() const override { return true; }
    void DrawSelected(CDrawContext& dc, int mode) override;
    int GetHandleCount() const override;
    CPoint GetHandlePoint(int handle) const override;
    Qt::CursorShape GetHandleCursor(int handle) const override;
    int GetAnchorCount() const override;
    cPCBObject* Snap(CPoint& point, const CSnapGrid& grid, std::int64_t& bestSq) override;
    CPoint GetAnchorPoint(int index) const override;
    std::int32_t NearestOutlinePoint(CPoint& point, int handle, const CSnapGrid* pGrid) override;
    int HitTest(std::int32_t x, std::int32_t y, const IBoardView* pView,
                bool selected) const override;
    std::uint32_t IntersectsRect(const CRect& rect) const override;
    std::uint32_t IntersectsPolygon(const CPoint* points, int n) const override;
    std::int32_t GetType() const override;
    // The polygon sheet through the installed object UI (the track sheet for tracks).
    bool EditProperties(IBoardView* pView) override;
    // "Polygon Object": Insert Corner, Define as Board Outline.
    void AppendContextMenu(QMenu* pMenu) override;
    int CheckDRC(const DesignRuleValues& rules, CDRCErrorList& errors, const Matrix* pPlacement,
                 bool bottomSide) override;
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
    bool IsConnectedTo(const cPCBObject& other, const Matrix* pOtherPlacement,
                       const Matrix* pOwnPlacement, bool bottomSide) const override;

    // Appended to the virtual operations: the edge (or, for tracks, segment) nearest a point.
    virtual int NearestEdge(std::int32_t x, std::int32_t y) const;

    // Appends a vertex; redraws when the rectangle did not change.
    void AddPoint(CPoint point, IBoardView* pView);
    // Puts (x, y) at index (0: first); the rectangle is left for RecalcBounds.
    void InsertPoint(int index, std::int32_t x, std::int32_t y);
    void RemovePoint(int index);
    void RemovePoints(int index, int n);
    // 1 when the rectangle changed (both old and new are redrawn).
    int RecalcBounds(IBoardView* pView);
    // Drops near-duplicate and collinear vertices (rings of 3 or more).
    void Normalize();

    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_points.size()); }
    std::int32_t GetCapacity() const { return m_capacity; }
    std::span<const CPoint> Points() const { return m_points; }
    CPoint& PointAt(int i) { return m_points[static_cast<std::size_t>(i)]; }
    const CPoint& PointAt(int i) const { return m_points[static_cast<std::size_t>(i)]; }
    // Replaces the vertices (the rectangle is left for RecalcBounds).
    void SetPoints(std::span<const CPoint> points);
    // Hands the vertex array to the caller; the polygon keeps none.
    std::vector<CPoint> TakePoints();
    std::int32_t GetWidth() const { return m_width; }
    void SetWidth(std::int32_t width) { m_width = width; }

protected:
    // The vertices through the placement, or the own array without one.
    std::span<const CPoint> PlacedPoints(const Matrix* pPlacement,
                                         std::vector<CPoint>& scratch) const;
    // (x, y) clamped into the document extents grown by kDragMargin.
    CPoint ClampToExtents(std::int64_t x, std::int64_t y) const;
    // max(0, sqrt(distSq) - width / 2).
    double CopperDistance(double distSq) const;
    // -1 off the layer, else the copper distance of distSq(points, count) over the placed
    // outline.
    template <class DistSq>
    double PlacedDistance(std::int32_t layer, const Matrix* pPlacement, DistSq distSq) const
    {
        if (!IsOnLayer(layer))
            return -1.0;
        std::vector<CPoint> scratch;
        const auto pts = PlacedPoints(pPlacement, scratch);
        return CopperDistance(distSq(pts.data(), static_cast<int>(pts.size())));
    }
    // Control-drag of a vertex handle: a copy of vertex handle-1 is put before or after it.
    void InsertNextTo(int handle, std::int32_t x, std::int32_t y);

    std::vector<CPoint> m_points; // micrometres; the count is its size
    std::int32_t m_capacity = 0;  // vertices the array holds
    std::int32_t m_width = 0;     // micrometres
};
