/*
 * Implements a box-shaped board object whose kind word picks rectangle, obround or ellipse: the
 * local box m_rect goes through m_matrix, then through an optional placement, before it is drawn,
 * measured or tested. The distance methods share one pattern: answer -1.0 off the layer, turn the
 * shape into four corners, an axis with a radius, or an ellipse with a matrix, and pass that to a
 * squared-distance routine. IsConnectedTo and ProbeDistance work the other way round and hand this
 * shape to the partner's distance methods. CheckDRC picks the rule by layer and gives
 * ProbeDistance to CheckPartners as its measure. The methods that move the shape change m_rect and
 * m_matrix together, since neither gives a position alone.
 */
#include "model/cRect.h"

#include "model/CDRCErrorList.h"
#include "model/CDrawContext.h"
#include "model/CObjectExporter.h"
#include "model/DesignRuleValues.h"
#include "model/Geometry.h"
#include "model/IBoardDocument.h"
#include "model/IObjectUi.h"
#include "model/LayerTable.h"
#include "platform/CArchive.h"

#include <algorithm>
#include <cmath>

TAVO_IMPLEMENT_SERIAL(cRect, cPCBObject, 1)

namespace {

// Distance from a squared distance, less a radius, never below 0.
double Distance(double distSq, double radius = 0.0)
{
    return std::max(0.0, std::sqrt(distSq) - radius);
}

} // namespace

cRect::cRect(const cRect& source, IBoardDocument* pDocument)
    : cPCBObject(source, pDocument), m_matrix(source.m_matrix), m_kind(source.m_kind)
{
}

void cRect::Serialize(CArchive& ar)
{
    // The stored order is base part, matrix, kind. Both directions must keep it, and a derived
    // class such as cText writes its own fields after these.
    cPCBObject::Serialize(ar);
    m_matrix.Serialize(ar);
    if (ar.IsStoring())
        ar << m_kind;
    else
        ar >> m_kind;
}

std::unique_ptr<cPCBObject> cRect::Clone(IBoardDocument* pDocument) const
{
    return std::make_unique<cRect>(*this, pDocument);
}

int cRect::Export(CObjectExporter& exporter) const
{
    // The box goes out as it is kept, reversed sides included, because they carry the reflection
    // that the matrix does not hold.
    return exporter.ExportRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, m_matrix,
                               m_kind, m_flags, m_layer);
}

void cRect::CopyGeometry(const cPCBObject& source)
{
    // The cast below is unchecked, so the source has to be a cRect or an object derived from it.
    cPCBObject::CopyGeometry(source);
    m_matrix = static_cast<const cRect&>(source).m_matrix;
}

void cRect::Transform(const Matrix& matrix)
{
    // The new matrix acts after the own one. Its translation is rounded, taken out and applied as
    // a move of the box: a combined translation of (100.4, -20) leaves 0 in the matrix and calls
    // Offset(100, -20). The matrix is stored first so that the move is made against the new
    // orientation.
    Matrix t = Matrix::Multiply(matrix, m_matrix);
    const std::int32_t dx = RoundToInt(t.tx), dy = RoundToInt(t.ty);
    t.tx = 0;
    t.ty = 0;
    m_matrix = t;
    Offset(dx, dy);
}

void cRect::Rotate(std::int32_t angle, std::int32_t cx, std::int32_t cy, IBoardView* pView)
{
    // Called before anything changes, while the object still covers its old area.
    Invalidate(pView);
    // The remainder keeps the sign of the angle in C++, so a negative one needs a full turn added:
    // -900 becomes 2700, and 3700 becomes 100.
    angle %= 3600;
    if (angle < 0)
        angle += 3600;
    // The same local point is mapped before and after the turn, so the half unit lost in the
    // division does not shift the box. The sums are made in 64 bits because two large sides can
    // exceed 32.
    const CPoint centre{static_cast<std::int32_t>((std::int64_t(m_rect.left) + m_rect.right) / 2),
                        static_cast<std::int32_t>((std::int64_t(m_rect.top) + m_rect.bottom) / 2)};
    CPoint before = centre;
    LocalToWorld(&before, 1);
    const Matrix rotation = Matrix::Rotation(angle);
    // Where the centre has to go: its board position rotated about (cx, cy).
    // In 64 bits: centres and pivots anywhere in the coordinate range must not overflow.
    const double rx = double(before.x) - cx;
    const double ry = double(before.y) - cy;
    // Adding 0.5 before floor rounds to the nearest unit, with halves going up: 2.5 gives 3 and
    // -2.5 gives -2.
    const auto tx = static_cast<std::int64_t>(std::floor(rotation.a * rx + rotation.b * ry + 0.5));
    const auto ty = static_cast<std::int64_t>(std::floor(rotation.c * rx + rotation.d * ry + 0.5));
    // The matrix turns about the origin, not about (cx, cy), so the box lands in the wrong place
    // and is then moved by the difference. With an identity matrix, centre (300, 0), pivot (100,
    // 0) and angle 900, the centre belongs at (100, 200) but the matrix puts it at (0, 300), so
    // Offset gets (100, -100).
    m_matrix = Matrix::Multiply(rotation, m_matrix);
    CPoint after = centre;
    LocalToWorld(&after, 1);
    Offset(ClampToInt32(tx + cx - after.x), ClampToInt32(ty + cy - after.y));
}

void cRect::Mirror(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    Invalidate(nullptr);
    // Three corners are enough: the first two are opposite corners and define the new box, and the
    // third gives the direction of the bottom side together with the second.
    CPoint p[3] = {
        {m_rect.left, m_rect.top}, {m_rect.right, m_rect.bottom}, {m_rect.left, m_rect.bottom}};
    LocalToWorld(p, 3);
    MirrorPoints(p, 3, x1, y1, x2, y2);
    // The reflected bottom side's direction becomes the rotation; the reflection itself is
    // kept by the box's corner order.
    const std::int32_t a = AngleOf(double(p[1].y) - p[2].y, double(p[1].x) - p[2].x) % 3600;
    // Turning back by the angle makes the sides parallel to the axes again, so two corners
    // describe the box. A box 0, 0, 100, 50 with an identity matrix, mirrored about the y axis,
    // has its bottom side pointing left: a is 1800, and the new box is 0, 0, 100, -50.
    RotatePoints(p, 3, -a);
    m_matrix = Matrix::Rotation(a);
    SetRect(CRect{p[0].x, p[0].y, p[1].x, p[1].y}, nullptr);
    Invalidate(nullptr);
}

void cRect::Draw(CDrawContext& dc)
{
    if (dc.GetLayer() != m_layer)
        return;
    const bool highlight = (m_flags & kFlagDRCError) != 0;
    // Begin and end have to stay paired, so no case of the switch below may return early.
    if (highlight)
        dc.BeginHighlight();
    Matrix m = dc.GetMatrix();
    Matrix::MultiplyInPlace(m, &m_matrix);
    // Only the low bits choose the shape, so a kind word of 0x1001 is drawn as an obround.
    switch (m_kind & kDrawKindMask) {
    case kRectangle:
        dc.FillRect(m_rect, &m);
        break;
    case kObround:
        dc.Obround(m_rect, &m);
        break;
    case kEllipse:
        dc.Ellipse(m_rect, &m);
        break;
    default:
        break;
    }
    if (highlight)
        dc.EndHighlight();
}

void cRect::DrawSelected(CDrawContext& dc, int mode)
{
    // Mode 0 and hidden objects skip the base class part as well.
    if (mode == 0 || (m_flags & kFlagHidden))
        return;
    const std::int32_t kind = m_kind & kDrawKindMask;
    // All three kinds are filled as the whole box, not as their own shape.
    if (kind == kRectangle || kind == kObround || kind == kEllipse) {
        Matrix m = dc.GetMatrix();
        Matrix::MultiplyInPlace(m, &m_matrix);
        dc.FillRect(m_rect, &m);
    }
    cPCBObject::DrawSelected(dc, mode);
}

CRect cRect::GetBoundingRect() const
{
    // Without rotation or shear a mapped x depends on x alone and a mapped y on y alone, so
    // two opposite corners give the bounds of all four. A big board asks this of every box
    // each time it is drawn.
    if (m_matrix.b == 0.0 && m_matrix.c == 0.0) {
        // A negative a or d swaps the sides, hence the minimum and maximum below: with a = -1,
        // left 0 and right 100 map to 0 and -100.
        const CRect r = m_rect.Normalized();
        const CPoint p1 = m_matrix.Apply(r.left, r.top);
        const CPoint p2 = m_matrix.Apply(r.right, r.bottom);
        return {std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x),
                std::max(p1.y, p2.y)};
    }
    CPoint p[4];
    GetCorners(p, nullptr);
    return BoundsOf(p, 4);
}

void cRect::LocalToWorld(CPoint* points, int n) const
{
    TransformPoints(points, n, &m_matrix);
}

void cRect::WorldToLocal(CPoint* points, int n) const
{
    InverseTransformPoints(points, n, &m_matrix);
}

std::uint32_t cRect::IntersectsRect(const CRect& rect) const
{
    // The box corners stand for every kind here, so a rectangle that reaches only the empty corner
    // of an ellipse's box counts as a hit. The answer is the layer mask, not a plain 1.
    CPoint p[4];
    GetCorners(p, nullptr);
    return PolygonHitsRect(p, 4, rect.left, rect.top, rect.right, rect.bottom) ? GetLayerMask() : 0;
}

std::uint32_t cRect::IntersectsPolygon(const CPoint* points, int n) const
{
    CPoint p[4];
    GetCorners(p, nullptr);
    return PolygonsOverlap(p, 4, points, n) ? GetLayerMask() : 0;
}

std::int32_t cRect::GetType() const
{
    return m_kind;
}

void cRect::GetCorners(CPoint corners[4], const Matrix* pPlacement) const
{
    // The corners run round the box in order, so the polygon routines can take them as a ring that
    // does not cross itself. The own matrix has to come before the placement, which expects points
    // already in the footprint's coordinates.
    const CRect r = m_rect.Normalized();
    corners[0] = {r.left, r.top};
    corners[1] = {r.right, r.top};
    corners[2] = {r.right, r.bottom};
    corners[3] = {r.left, r.bottom};
    LocalToWorld(corners, 4);
    TransformPoints(corners, 4, pPlacement);
}

std::int32_t cRect::GetObroundAxis(CPoint axis[2], const Matrix* pPlacement) const
{
    // The axis follows the longer side, shortened at both ends by half the shorter one. A box 0,
    // 0, 100, 40 has its centre at (50, 20), axis ends (80, 20) and (20, 20) and radius 20. For a
    // square both ends fall on the centre, which makes a circle. The radius does not pass through
    // the matrices, so it holds for those that turn or reflect without scaling.
    const CRect r = m_rect.Normalized();
    const std::int64_t w = std::int64_t(r.right) - r.left, h = std::int64_t(r.bottom) - r.top;
    const auto hw = static_cast<std::int32_t>((w + 1) / 2);
    const auto hh = static_cast<std::int32_t>((h + 1) / 2);
    const auto cx = static_cast<std::int32_t>((std::int64_t(r.left) + r.right) / 2);
    const auto cy = static_cast<std::int32_t>((std::int64_t(r.top) + r.bottom) / 2);
    std::int32_t radius;
    if (w > h) {
        axis[0] = {cx + hw - hh, cy};
        axis[1] = {cx - hw + hh, cy};
        radius = hh;
    } else {
        axis[0] = {cx, cy - hh + hw};
        axis[1] = {cx, cy - hw + hh};
        radius = hw;
    }
    LocalToWorld(axis, 2);
    TransformPoints(axis, 2, pPlacement);
    return radius;
}

Matrix cRect::GetShapeMatrix(const Matrix* pPlacement) const
{
    return pPlacement ? Matrix::Multiply(*pPlacement, m_matrix) : m_matrix;
}

double cRect::DistanceToSegment(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                std::int32_t layer, const Matrix* pPlacement) const
{
    // -1.0 means no measurement, either off the layer or for an unknown kind, while 0.0 means
    // contact. Callers have to test for -1.0 first, because it is also below any clearance.
    if (!IsOnLayer(layer))
        return -1.0;
    switch (m_kind) {
    case kRectangle: {
        CPoint p[4];
        GetCorners(p, pPlacement);
        return Distance(PolygonSegmentDistSq(p, 4, true, x1, y1, x2, y2));
    }
    case kObround: {
        CPoint a[2];
        const std::int32_t r = GetObroundAxis(a, pPlacement);
        // The obround is its axis thickened by the radius: with radius 20, a segment 25 from the
        // axis is 5 away, and one 15 from it gives 0.
        return Distance(SegmentSegmentDistSq(x1, y1, x2, y2, a[0].x, a[0].y, a[1].x, a[1].y), r);
    }
    case kEllipse: {
        const Matrix m = GetShapeMatrix(pPlacement);
        return Distance(EllipseSegmentDistSq(x1, y1, x2, y2, m_rect.Normalized(), &m));
    }
    default:
        return -1.0;
    }
}

double cRect::DistanceToPolygon(const CPoint* points, int n, std::int32_t layer,
                                const Matrix* pPlacement, bool insideTest) const
{
    // insideTest is passed on as given, so the caller decides whether lying inside an outline
    // counts as contact.
    if (!IsOnLayer(layer))
        return -1.0;
    switch (m_kind) {
    case kRectangle: {
        CPoint p[4];
        GetCorners(p, pPlacement);
        return Distance(PolygonPolygonDistSq(points, n, p, 4, insideTest));
    }
    case kObround: {
        CPoint a[2];
        const std::int32_t r = GetObroundAxis(a, pPlacement);
        return Distance(PolygonSegmentDistSq(points, n, insideTest, a[0].x, a[0].y, a[1].x, a[1].y),
                        r);
    }
    case kEllipse: {
        const Matrix m = GetShapeMatrix(pPlacement);
        return Distance(EllipsePolygonDistSq(points, n, m_rect.Normalized(), &m, insideTest));
    }
    default:
        return -1.0;
    }
}

double cRect::DistanceToPolyline(const CPoint* points, int n, std::int32_t layer,
                                 const Matrix* pPlacement) const
{
    if (!IsOnLayer(layer))
        return -1.0;
    switch (m_kind) {
    case kRectangle: {
        CPoint p[4];
        GetCorners(p, pPlacement);
        // Only the rectangle has an interior, as a polyline is open, so the inside test is fixed
        // rather than left to the caller.
        return Distance(PolygonPolylineDistSq(p, 4, points, n, true));
    }
    case kObround: {
        CPoint a[2];
        const std::int32_t r = GetObroundAxis(a, pPlacement);
        return Distance(PolylineSegmentDistSq(points, n, a[0].x, a[0].y, a[1].x, a[1].y), r);
    }
    case kEllipse: {
        const Matrix m = GetShapeMatrix(pPlacement);
        return Distance(EllipsePolylineDistSq(points, n, m_rect.Normalized(), &m));
    }
    default:
        return -1.0;
    }
}

double cRect::DistanceToArc(const CRect& box, CPoint start, CPoint end, const Matrix& arcMatrix,
                            std::int32_t layer, const Matrix* pPlacement) const
{
    // The arc comes with a matrix of its own, so each routine below receives it apart from the
    // matrix or corners of this shape.
    if (!IsOnLayer(layer))
        return -1.0;
    switch (m_kind) {
    case kRectangle: {
        CPoint p[4];
        GetCorners(p, pPlacement);
        return Distance(ArcPolygonDistSq(box, start, end, &arcMatrix, p, 4, true));
    }
    case kObround: {
        CPoint a[2];
        const std::int32_t r = GetObroundAxis(a, pPlacement);
        return Distance(
            ArcSegmentDistSq(box, start, end, &arcMatrix, a[0].x, a[0].y, a[1].x, a[1].y), r);
    }
    case kEllipse: {
        const Matrix m = GetShapeMatrix(pPlacement);
        return Distance(EllipseArcDistSq(m_rect.Normalized(), &m, box, start, end, &arcMatrix));
    }
    default:
        return -1.0;
    }
}

double cRect::DistanceToShape(const CRect& box, const Matrix& ellipseMatrix, std::int32_t layer,
                              const Matrix* pPlacement) const
{
    // The other shape is an ellipse given by box and matrix, so the rectangle case here mirrors
    // the ellipse case of DistanceToPolygon with the roles exchanged.
    if (!IsOnLayer(layer))
        return -1.0;
    switch (m_kind) {
    case kRectangle: {
        CPoint p[4];
        GetCorners(p, pPlacement);
        return Distance(EllipsePolygonDistSq(p, 4, box, &ellipseMatrix, true));
    }
    case kObround: {
        CPoint a[2];
        const std::int32_t r = GetObroundAxis(a, pPlacement);
        return Distance(EllipseSegmentDistSq(a[0].x, a[0].y, a[1].x, a[1].y, box, &ellipseMatrix),
                        r);
    }
    case kEllipse: {
        const Matrix m = GetShapeMatrix(pPlacement);
        return Distance(EllipseEllipseDistSq(box, &ellipseMatrix, m_rect.Normalized(), &m));
    }
    default:
        return -1.0;
    }
}

bool cRect::IsConnectedTo(const cPCBObject& other, const Matrix* pOtherPlacement,
                          const Matrix* pOwnPlacement, bool bottomSide) const
{
    if (!(GetLayerMask() & kCopperLayerMask))
        return false;
    // On the bottom side the object acts on the opposite layer, and the partner is asked about
    // that one.
    const std::int32_t layer = bottomSide ? MirrorLayer(m_layer) : m_layer;
    switch (m_kind) {
    case kRectangle: {
        CPoint p[4];
        GetCorners(p, pOwnPlacement);
        // Comparing with exactly 0.0 works because the distance methods here clamp overlap to 0.0,
        // and -1.0 for a partner off the layer does not pass as a connection.
        return other.DistanceToPolygon(p, 4, layer, pOtherPlacement, true) == 0.0;
    }
    case kObround: {
        // The axis alone: the radius is not taken off.
        CPoint a[2];
        GetObroundAxis(a, pOwnPlacement);
        return other.DistanceToSegment(a[0].x, a[0].y, a[1].x, a[1].y, layer, pOtherPlacement) ==
               0.0;
    }
    case kEllipse:
        return other.DistanceToShape(m_rect.Normalized(), GetShapeMatrix(pOwnPlacement), layer,
                                     pOtherPlacement) == 0.0;
    default:
        return false;
    }
}

double cRect::ProbeDistance(const cPCBObject& partner, std::int32_t layer,
                            const Matrix* pProbePlacement, const Matrix* pPartnerPlacement) const
{
    // The partner does the measuring, so its own class decides how its copper is shaped; this
    // method only supplies the probe.
    switch (m_kind) {
    case kRectangle: {
        CPoint p[4];
        GetCorners(p, pProbePlacement);
        return partner.DistanceToPolygon(p, 4, layer, pPartnerPlacement, true);
    }
    case kObround: {
        CPoint a[2];
        const std::int32_t r = GetObroundAxis(a, pProbePlacement);
        const double d =
            partner.DistanceToSegment(a[0].x, a[0].y, a[1].x, a[1].y, layer, pPartnerPlacement);
        return d == -1.0 ? d : d - r;
    }
    case kEllipse:
        return partner.DistanceToShape(m_rect.Normalized(), GetShapeMatrix(pProbePlacement), layer,
                                       pPartnerPlacement);
    default:
        return -1.0;
    }
}

int cRect::CheckDRC(const DesignRuleValues& rules, CDRCErrorList& errors, const Matrix* pPlacement,
                    bool bottomSide)
{
    // Marked before any early return, so that objects checked later can skip this one and a pair
    // is not reported twice.
    MarkVisited(errors);
    const std::int32_t layer = bottomSide ? MirrorLayer(m_layer) : m_layer;
    if (layer == kLayerTopOverlay || layer == kLayerBottomOverlay) {
        if (!rules.IsOn(DesignRule::kLineTextWidth))
            return 0;
        const CRect b = m_rect.Normalized();
        // Both sides have to reach the minimum: with 200, a box of 500 by 150 is an error. The
        // placement is not needed, since only the size counts.
        const std::int32_t minimum = rules.Value(DesignRule::kLineTextWidth);
        // A box across the whole coordinate range is wider than 32 bits hold.
        if (std::int64_t{b.right} - b.left >= minimum && std::int64_t{b.bottom} - b.top >= minimum)
            return 0;
        errors.AddUnique(DesignRule::kLineTextWidth, this);
        return 1;
    }
    // The range is tested before the shift, which is undefined for a negative or too large count.
    if (layer < 0 || layer >= kBoardLayerCount || !((1u << layer) & kCopperLayerMask))
        return 0;
    if (m_kind < kRectangle || m_kind > kEllipse || !m_pDocument)
        return 0;

    const std::int32_t clearance = rules.Value(DesignRule::kClearance);
    CPoint corners[4];
    GetCorners(corners, pPlacement);
    // Partners outside this area cannot be nearer than the clearance. Bounds of 0 to 1000 with a
    // clearance of 200 are searched from -200 to 1200.
    const CRect area = BoundsOf(corners, 4).Inflated(clearance);
    // The callback refers to this call's arguments by reference, so it may only be used while
    // CheckPartners runs.
    return CheckPartners(
        area, layer, clearance, 0.0, rules, errors, bottomSide,
        [&](const cPCBObject& partner, std::int32_t partnerLayer, const Matrix* pPartnerPlacement) {
            return ProbeDistance(partner, partnerLayer, pPlacement, pPartnerPlacement);
        });
}

bool cRect::EditProperties(IBoardView* pView)
{
    // Without an installed object UI nothing is edited and the result is false.
    IObjectUi* pUi = GetObjectUi();
    return pUi && pUi->EditProperties(*this, pView);
}
