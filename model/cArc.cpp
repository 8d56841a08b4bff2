/*
 * Keeps an elliptical arc as a box, two end points and a line width, and edits, draws, hit-tests
 * and rule-checks it. Box and points are in local coordinates; m_matrix, combined with a placement
 * where one is given, takes them to the board. The base class handles the box, while the overrides
 * here carry the end points along. The distance queries share one pattern: answer -1 for a foreign
 * layer, measure from the centre line, then let CopperDistance take off half the width. CheckDRC
 * and IsConnectedTo turn this round and ask the partner for its distance to this arc.
 */
#include "model/cArc.h"

#include "model/CCoordinateCheck.h"
#include "model/CDRCError.h"
#include "model/CDRCErrorList.h"
#include "model/CDrawContext.h"
#include "model/CObjectExporter.h"
#include "model/CSnapGrid.h"
#include "model/DesignRuleValues.h"
#include "model/Geometry.h"
#include "model/IBoardDocument.h"
#include "model/LayerTable.h"
#include "platform/CArchive.h"

#include <algorithm>
#include <cmath>
#include <utility>

TAVO_IMPLEMENT_SERIAL(cArc, cRect, 1)

namespace {

// The single-precision value of 0.00001: below it a semi-axis or a direction counts as none.
constexpr double kTiny = static_cast<double>(0.00001f);

} // namespace

cArc::cArc(const cArc& source, IBoardDocument* pDocument)
    : cRect(source, pDocument), m_start(source.m_start), m_end(source.m_end),
      m_width(source.m_width)
{
}

void cArc::Serialize(CArchive& ar)
{
    cRect::Serialize(ar);
    // The end point is stored before the start point.
    if (ar.IsStoring())
        ar << m_end.x << m_end.y << m_start.x << m_start.y << m_width;
    else
        ar >> m_end.x >> m_end.y >> m_start.x >> m_start.y >> m_width;
}

std::unique_ptr<cPCBObject> cArc::Clone(IBoardDocument* pDocument) const
{
    return std::make_unique<cArc>(*this, pDocument);
}

int cArc::Export(CObjectExporter& exporter) const
{
    return exporter.ExportArc(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, m_matrix,
                              m_start.x, m_start.y, m_end.x, m_end.y, m_width, m_flags, m_layer);
}

// The source must be a cArc: the cast below is unchecked.
void cArc::CopyGeometry(const cPCBObject& source)
{
    cRect::CopyGeometry(source);
    const auto& arc = static_cast<const cArc&>(source);
    m_width = arc.m_width;
    m_start = arc.m_start;
    m_end = arc.m_end;
}

// Takes a board position. Box handles go to the base; kStartHandle moves the start and any higher
// number the end. The result is 0, with nothing changed, when the position gives no usable
// direction from the centre.
int cArc::MoveHandle(int handle, std::int32_t x, std::int32_t y, std::uint32_t keyFlags,
                     IBoardView* pView)
{
    if (handle < kStartHandle)
        return cRect::MoveHandle(handle, x, y, keyFlags, pView);
    CPoint p{x, y};
    WorldToLocal(&p, 1);
    const double cx = (double(m_rect.left) + m_rect.right) * 0.5;
    const double cy = (double(m_rect.top) + m_rect.bottom) * 0.5;
    const double rx = (double(m_rect.right) - m_rect.left) * 0.5;
    const double ry = (double(m_rect.bottom) - m_rect.top) * 0.5;
    // At the centre there is no direction to project along, and a flat box would make the
    // divisions below divide by zero.
    if ((p.x == cx && p.y == cy) || std::abs(rx) < kTiny || std::abs(ry) < kTiny)
        return 0;
    // Scaling by the semi-axes turns the ellipse into a unit circle, where dividing by the length
    // projects onto it. With box 0,0 to 200,100 and the pointer at (220, 130), u = 1.2, v = 1.6
    // and l = 2, which gives (160, 90). A mirrored box has negative semi-axes, but each sign
    // cancels when multiplied back.
    const double u = (p.x - cx) / rx;
    const double v = (p.y - cy) / ry;
    const double l = std::sqrt(u * u + v * v);
    if (l < kTiny)
        return 0;
    const CPoint onEllipse{RoundToInt(u * rx / l + cx), RoundToInt(v * ry / l + cy)};
    (handle == kStartHandle ? m_start : m_end) = onEllipse;
    Invalidate(pView);
    return 1;
}

// Fits the end points to the new box in one of three ways: shifted with a pure move, collapsed to
// a corner if either box is flat, otherwise scaled in proportion. Everything is worked out from
// the old box before m_rect is assigned, because o refers to m_rect itself.
void cArc::SetRect(const CRect& rect, IBoardView* pView)
{
    if (rect == m_rect)
        return;
    const CRect& o = m_rect;
    const CRect& n = rect;
    CPoint start = m_start;
    CPoint end = m_end;
    if (n.left - o.left == n.right - o.right && n.top - o.top == n.bottom - o.bottom) {
        for (CPoint* p : {&start, &end})
            *p = {p->x + n.left - o.left, p->y + n.top - o.top};
    } else if (o.Width() == 0 || o.Height() == 0 || n.Width() == 0 || n.Height() == 0) {
        // A flat box leaves no proportion to scale by. If the new box is flat, the projection at
        // the end refuses too and both points stay at this corner.
        start = end = {n.left, n.top};
    } else {
        // Each point keeps its relative place in the box: with the left side at 0 and the width
        // going from 200 to 400, x = 160 becomes 320.
        for (CPoint* p : {&start, &end})
            *p = {MulDiv(p->x - o.left, n.right - n.left, o.right - o.left) + n.left,
                  MulDiv(p->y - o.bottom, n.top - n.bottom, o.top - o.bottom) + n.bottom};
        // A reflection in one direction turns the sense of the sweep: exchanging the points
        // keeps the arc on the same part of the shape.
        const bool flippedX = std::int64_t(o.Width()) * n.Width() < 0;
        // The widths and heights are signed, so a negative product means that the direction was
        // reversed. Reversing both is a half turn, which keeps the sense of the sweep and needs no
        // exchange.
        const bool flippedY = std::int64_t(o.Height()) * n.Height() < 0;
        if (flippedX != flippedY)
            std::swap(start, end);
    }
    // Called before and after the change, so that both the old and the new area are covered.
    Invalidate(pView);
    m_rect = rect;
    m_start = start;
    m_end = end;
    // Onto the new ellipse, radially.
    CPoint board[2] = {start, end};
    // MoveHandle expects board positions and converts them back. The projection is needed because
    // scaling rounds to whole units and can leave a point slightly off the ellipse.
    LocalToWorld(board, 2);
    MoveHandle(kStartHandle, board[0].x, board[0].y, 0, pView);
    MoveHandle(kEndHandle, board[1].x, board[1].y, 0, pView);
    Invalidate(pView);
}

void cArc::Offset(std::int32_t dx, std::int32_t dy)
{
    // A copy, since the base call changes m_rect and the shift is read from the difference. The
    // points thus follow what the box really did, even where that differs from dx and dy after
    // conversion or limiting.
    const CRect before = m_rect;
    cRect::Offset(dx, dy);
    // The base moved the box by the displacement in local coordinates; the points follow.
    const std::int64_t ldx = std::int64_t{m_rect.left} - before.left;
    const std::int64_t ldy = std::int64_t{m_rect.top} - before.top;
    // The sums are made in 64 bits, so they cannot wrap before being narrowed.
    m_start = {CCoordinateCheck::Saturate(m_start.x + ldx),
               CCoordinateCheck::Saturate(m_start.y + ldy)};
    m_end = {CCoordinateCheck::Saturate(m_end.x + ldx), CCoordinateCheck::Saturate(m_end.y + ldy)};
}

void cArc::Draw(CDrawContext& dc)
{
    if (dc.GetLayer() != m_layer)
        return;
    // The object's own matrix is combined with the context's on a copy, leaving the context
    // unchanged for the next object.
    Matrix m = dc.GetMatrix();
    Matrix::MultiplyInPlace(m, &m_matrix);
    dc.SelectPen(0, m_width, (m_flags & kFlagDRCError) ? kErrorColour : dc.GetColour());
    dc.Arc(m_rect, m_start, m_end, &m);
    dc.RestorePen();
}

void cArc::DrawSelected(CDrawContext& dc, int mode)
{
    // No pen is selected here, so the outline uses the one the context already holds. Mode 0 or a
    // hidden arc gets the outline without handle marks.
    Matrix m = dc.GetMatrix();
    Matrix::MultiplyInPlace(m, &m_matrix);
    dc.Arc(m_rect, m_start, m_end, &m);
    if (mode == 0 || (m_flags & kFlagHidden))
        return;
    for (int h = 1; h < kStartHandle; ++h)
        DrawHandleMark(dc, GetHandlePoint(h), mode, false);
    const COLORREF fill = kDominantRadialFill;
    for (int h : {kStartHandle, kEndHandle})
        DrawHandleMark(dc, GetHandlePoint(h), mode, true, mode == 2 ? &fill : nullptr);
}

CRect cArc::GetBoundingRect() const
{
    // Half the line lies outside the box. It is rounded up so that an odd width is covered: 5 adds
    // 3. The 64-bit sum keeps the largest width from overflowing.
    return cRect::GetBoundingRect().Inflated(
        static_cast<std::int32_t>((std::int64_t{m_width} + 1) >> 1));
}

int cArc::GetHandleCount() const
{
    return kEndHandle;
}

CPoint cArc::GetHandlePoint(int handle) const
{
    if (handle >= 1 && handle < kStartHandle)
        return cRect::GetHandlePoint(handle);
    // A number outside the handle range yields the local origin, taken to the board.
    CPoint p = handle == kStartHandle ? m_start : handle == kEndHandle ? m_end : CPoint{0, 0};
    LocalToWorld(&p, 1);
    return p;
}

Qt::CursorShape cArc::GetHandleCursor(int handle) const
{
    if (handle == kStartHandle || handle == kEndHandle)
        return Qt::SizeAllCursor;
    return cRect::GetHandleCursor(handle);
}

int cArc::GetAnchorCount() const
{
    // Anchors up to 9 belong to the base, 10 is the start point and 11 the end point.
    return 11;
}

cPCBObject* cArc::Snap(CPoint& point, const CSnapGrid& grid, std::int64_t& bestSq)
{
    // Both searches measure from the pointer, not from a box point the first one chose.
    const CPoint pointer = point;
    cPCBObject* result = cRect::Snap(point, grid, bestSq);
    CPoint radial[2] = {m_start, m_end};
    LocalToWorld(radial, 2);
    CPoint candidate = pointer;
    // bestSq already holds the base's result, so an end point has to beat the box points to be
    // taken. A negative return leaves the base's choice of point, distance and object in place.
    const std::int64_t d = grid.SnapToPoints(candidate, radial, 2, bestSq);
    if (d < 0)
        return result;
    point = candidate;
    bestSq = d;
    return this;
}

CPoint cArc::GetAnchorPoint(int index) const
{
    if (index <= 9)
        return cRect::GetAnchorPoint(index);
    CPoint p = index == 11 ? m_end : m_start;
    LocalToWorld(&p, 1);
    return p;
}

// The rectangle may be rotated once in local coordinates, so it is tested as a four-sided polygon.
// The stroke is treated as the band between an inner and an outer ellipse with round ends.
std::uint32_t cArc::IntersectsRect(const CRect& rect) const
{
    CPoint q[4] = {{rect.left, rect.top},
                   {rect.right, rect.top},
                   {rect.right, rect.bottom},
                   {rect.left, rect.bottom}};
    WorldToLocal(q, 4);
    const CRect box = m_rect.Normalized();
    const std::int32_t h = m_width >> 1;
    const CRect inner = box.Inflated(-h);
    const CRect outer = box.Inflated(h);
    // A wide line can fill the middle: a box 100 by 40 with width 50 would leave an inner height
    // of -10. The inner tests are then skipped.
    const bool hasInner = inner.Width() >= 1 && inner.Height() >= 1;
    const CPoint& s = m_start;
    const CPoint& e = m_end;
    const CPoint& p = q[0];
    // The first tests find a rectangle that crosses the band's edges or its ends. PointInPolygon
    // on the start catches an arc lying wholly inside the rectangle. The last group catches a
    // rectangle wholly inside the stroke; one corner is enough there, since no edge was crossed.
    const bool hit =
        (hasInner && PolygonHitsArc(q, 4, inner, s.x, s.y, e.x, e.y)) ||
        PolygonHitsArc(q, 4, outer, s.x, s.y, e.x, e.y) ||
        PolygonHitsCircle(q, 4, s.x, s.y, m_width) || PolygonHitsCircle(q, 4, e.x, e.y, m_width) ||
        PointInPolygon(q, 4, s.x, s.y, nullptr) ||
        (PointInEllipse(p.x, p.y, outer.left, outer.top, outer.right, outer.bottom) &&
         !(hasInner &&
           PointInEllipse(p.x, p.y, inner.left, inner.top, inner.right, inner.bottom)) &&
         (PointInCircle(p.x, p.y, s.x, s.y, m_width) ||
          PointInCircle(p.x, p.y, e.x, e.y, m_width) ||
          PointInArcSector(static_cast<std::int32_t>((std::int64_t(box.left) + box.right) / 2),
                           static_cast<std::int32_t>((std::int64_t(box.top) + box.bottom) / 2), p.x,
                           p.y, s.x, s.y, e.x, e.y)));
    return hit ? GetLayerMask() : 0;
}

std::uint32_t cArc::IntersectsPolygon(const CPoint* points, int n) const
{
    const double d = std::sqrt(
        ArcPolygonDistSq(m_rect.Normalized(), m_start, m_end, &m_matrix, points, n, true));
    // The comparison is strict: with width 10, a centre line exactly 5 away is not a hit, and an
    // arc of zero width is never hit.
    return d < m_width * 0.5 ? GetLayerMask() : 0;
}

std::int32_t cArc::GetType() const
{
    return kTypeArc;
}

// Overlay layers get only the line width rule, and other non-copper layers nothing. Copper is
// compared with its partners through CheckPartners. The arc is marked visited before any early
// return.
int cArc::CheckDRC(const DesignRuleValues& rules, CDRCErrorList& errors, const Matrix* pPlacement,
                   bool bottomSide)
{
    MarkVisited(errors);
    const std::int32_t layer = bottomSide ? MirrorLayer(m_layer) : m_layer;
    if (layer == kLayerTopOverlay || layer == kLayerBottomOverlay) {
        if (rules.IsOn(DesignRule::kLineTextWidth) &&
            m_width < rules.Value(DesignRule::kLineTextWidth)) {
            errors.AddUnique(DesignRule::kLineTextWidth, this);
            return 1;
        }
        return 0;
    }
    if (!(LayerBit(m_layer) & kCopperLayerMask) || !m_pDocument)
        return 0;
    const std::int32_t clearance = rules.Value(DesignRule::kClearance);
    CPoint corners[4];
    GetCorners(corners, pPlacement);
    // A damaged width or rule must not overflow the reach.
    const auto reach = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        (std::int64_t{m_width} + 1) / 2 + clearance, INT32_MIN, INT32_MAX));
    const CRect area = BoundsOf(corners, 4).Inflated(reach);
    const CRect box = m_rect.Normalized();
    const Matrix m = GetShapeMatrix(pPlacement);
    // The partner measures to this arc's centre line, which is why half the width is handed over
    // separately.
    return CheckPartners(
        area, layer, clearance, m_width * 0.5, rules, errors, bottomSide,
        [&](const cPCBObject& partner, std::int32_t partnerLayer, const Matrix* pPartnerPlacement) {
            return partner.DistanceToArc(box, m_start, m_end, m, partnerLayer, pPartnerPlacement);
        });
}

// Turns a squared centre line distance into the gap to the copper edge: 169 with width 10 gives 13
// - 5 = 8. Overlap is clamped to exactly 0, so it cannot be confused with the -1 for a foreign
// layer, and IsConnectedTo can compare with 0.0.
double cArc::CopperDistance(double distSq) const
{
    return std::max(0.0, std::sqrt(distSq) - m_width * 0.5);
}

double cArc::DistanceToSegment(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                               std::int32_t layer, const Matrix* pPlacement) const
{
    if (!IsOnLayer(layer))
        return -1.0;
    const Matrix m = GetShapeMatrix(pPlacement);
    return CopperDistance(
        ArcSegmentDistSq(m_rect.Normalized(), m_start, m_end, &m, x1, y1, x2, y2));
}

double cArc::DistanceToPolygon(const CPoint* points, int n, std::int32_t layer,
                               const Matrix* pPlacement, bool insideTest) const
{
    if (!IsOnLayer(layer))
        return -1.0;
    const Matrix m = GetShapeMatrix(pPlacement);
    return CopperDistance(
        ArcPolygonDistSq(m_rect.Normalized(), m_start, m_end, &m, points, n, insideTest));
}

double cArc::DistanceToPolyline(const CPoint* points, int n, std::int32_t layer,
                                const Matrix* pPlacement) const
{
    if (!IsOnLayer(layer))
        return -1.0;
    const Matrix m = GetShapeMatrix(pPlacement);
    return CopperDistance(ArcPolylineDistSq(m_rect.Normalized(), m_start, m_end, &m, points, n));
}

// The passed arc counts as a bare centre line; only this arc's width is taken off, and the caller
// accounts for its own.
double cArc::DistanceToArc(const CRect& box, CPoint start, CPoint end, const Matrix& arcMatrix,
                           std::int32_t layer, const Matrix* pPlacement) const
{
    if (!IsOnLayer(layer))
        return -1.0;
    const Matrix m = GetShapeMatrix(pPlacement);
    return CopperDistance(
        ArcArcDistSq(m_rect.Normalized(), m_start, m_end, &m, box, start, end, &arcMatrix));
}

double cArc::DistanceToShape(const CRect& box, const Matrix& ellipseMatrix, std::int32_t layer,
                             const Matrix* pPlacement) const
{
    if (!IsOnLayer(layer))
        return -1.0;
    const Matrix m = GetShapeMatrix(pPlacement);
    return CopperDistance(
        EllipseArcDistSq(box, &ellipseMatrix, m_rect.Normalized(), m_start, m_end, &m));
}

// Connected means that the partner reports a distance of exactly 0 to this arc's centre line; this
// arc's width is not passed on. A partner arc on another layer answers -1 and so does not count.
bool cArc::IsConnectedTo(const cPCBObject& other, const Matrix* pOtherPlacement,
                         const Matrix* pOwnPlacement, bool bottomSide) const
{
    if (!(LayerBit(m_layer) & kCopperLayerMask))
        return false;
    const std::int32_t layer = bottomSide ? MirrorLayer(m_layer) : m_layer;
    // The normalised box, as drawn and measured: a mirrored box taken as held would run the
    // sweep the other way round and test the rest of the ellipse instead of this arc.
    return other.DistanceToArc(m_rect.Normalized(), m_start, m_end, GetShapeMatrix(pOwnPlacement),
                               layer, pOtherPlacement) == 0.0;
}
