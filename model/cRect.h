#pragma once

#include "model/cPCBObject.h"

// A box shape: a box in local coordinates placed on the board by its own Matrix, so it can
// be rotated by any angle and mirrored without losing its shape. Filled rectangles,
// obrounds and ellipses are cRect itself; arcs, bitmaps, texts and pads build on it.
//
// The Matrix's translation stays 0 after every operation: the placement lives in the box.
// The box is not kept normalised: after mirroring its top may be greater than its bottom,
// which is how the reflection is kept (the Matrix stays a rotation).
class cRect : public cPCBObject {
    TAVO_DECLARE_SERIAL(cRect)

public:
    // The kind word; drawing looks at its low 12 bits, measuring at all of it.
    static constexpr std::int32_t kRectangle = 0;
    static constexpr std::int32_t kObround = 1;
    static constexpr std::int32_t kEllipse = 2;
    static constexpr std::int32_t kDrawKindMask = 0xFFF;

    cRect() = default;
    cRect(const cRect& source, IBoardDocument* pDocument);

    void Serialize(CArchive& ar) override;
    std::unique_ptr<cPCBObject> Clone(IBoardDocument* pDocument) const override;
    int Export(CObjectExporter& exporter) const override;
    // The box and the Matrix, not the kind.
    void CopyGeometry(const cPCBObject& source) override;
    void Transform(const Matrix& matrix) override;
    // Counter-clockwise about the board point (cx, cy); angle in tenths of a degree.
    void Rotate(std::int32_t angle, std::int32_t cx, std::int32_t cy, IBoardView* pView) override;
    // Reflection about the board line through the two points.
    void Mirror(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
    void Draw(CDrawContext& dc) override;
    // A box whose kind word names no shape (a damaged file may hold any) is drawn on the
    // painting thread alone.
    bool DrawsBesideOthers() const override { return ClassType() != kTypeBase; }
    void DrawSelected(CDrawContext& dc, int mode) override;
    // The smallest rectangle holding the four box corners on the board.
    CRect GetBoundingRect() const override;
    // Final: GetBoundingRect maps the corners through m_matrix itself.
    void LocalToWorld(CPoint* points, int n) const final;
    void WorldToLocal(CPoint* points, int n) const override;
    std::uint32_t IntersectsRect(const CRect& rect) const override;
    std::uint32_t IntersectsPolygon(const CPoint* points, int n) const override;
    std::int32_t GetType() const override;
    // The rectangle (or, for arcs, the arc) sheet through the installed object UI.
    bool EditProperties(IBoardView* pView) override;
    // Overlay layers: the legend width rule; copper layers: clearance to every partner
    // nearby, merging connectivity with partners the copper touches.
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

    const Matrix& GetMatrix() const { return m_matrix; }
    void SetMatrix(const Matrix& matrix) { m_matrix = matrix; }
    std::int32_t GetKind() const { return m_kind; }
    void SetKind(std::int32_t kind) { m_kind = kind; }
    // Sets the box without redrawing (for creators that fill in a new object).
    void SetBox(const CRect& box) { m_rect = box; }

    // The shape as a copper probe on the board, with an optional placement after the own
    // Matrix (a footprint child).
    void GetCorners(CPoint corners[4], const Matrix* pPlacement) const;
    // The obround's axis ends and its radius (micrometres).
    std::int32_t GetObroundAxis(CPoint axis[2], const Matrix* pPlacement) const;
    // The ellipse's Matrix: placement x own Matrix, or the own Matrix alone.
    Matrix GetShapeMatrix(const Matrix* pPlacement) const;

protected:
    // The partner's distance to this shape's copper as a probe on the layer, or -1.0 when
    // the partner is not on it.
    double ProbeDistance(const cPCBObject& partner, std::int32_t layer,
                         const Matrix* pProbePlacement, const Matrix* pPartnerPlacement) const;

    Matrix m_matrix;
    std::int32_t m_kind = kRectangle;
};
