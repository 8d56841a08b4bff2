/*
 * Keeps a closed ring of vertices with an outline width and offers what the board needs of it:
 * storage, editing by handles, drawing, picking, snapping and clearance checks. Edits change the
 * vertices first and then bring the bounding rectangle up to date, which picking and the rule
 * check use to narrow their search. Handles 1 to n are the vertices and n+1 to 2n the edges, a
 * numbering that hit testing, cursors and dragging share. Distances are measured on the vertices
 * after an optional placement, with half the width taken into account separately.
 */
#include "model/cPoly.h"

#include "model/CCoordinateCheck.h"
#include "model/CDrawContext.h"
#include "model/CGroup.h"
#include "model/CObjectExporter.h"
#include "model/CPointArray.h"
#include "model/CSnapGrid.h"
#include "model/ContextPopup.h"
#include "model/DesignRuleValues.h"
#include "model/Geometry.h"
#include "model/IBoardDocument.h"
#include "model/IBoardView.h"
#include "model/IObjectUi.h"
#include "model/LayerTable.h"
#include "model/SPoly.h"
#include "platform/CArchive.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

TAVO_IMPLEMENT_SERIAL(cPoly, cPCBObject, 1)

namespace {

// Bytes of one stored vertex: two 32-bit coordinates, x first. Serialize writes the vertex array
// as one block but reads it value by value, so the layout of CPoint must keep matching this.
constexpr std::size_t kPointBytes = 8;

// Cross product of the steps a to b and b to c; zero when the three points lie on one line or b
// coincides with a neighbour. The operands are widened first, since the difference of two 32-bit
// coordinates may not fit 32 bits.
std::int64_t Cross(CPoint a, CPoint b, CPoint c)
{
    return (std::int64_t{b.x} - a.x) * (std::int64_t{c.y} - b.y) -
           (std::int64_t{b.y} - a.y) * (std::int64_t{c.x} - b.x);
}

std::int64_t DistSq(CPoint a, CPoint b)
{
    const std::int64_t dx = std::int64_t{a.x} - b.x;
    const std::int64_t dy = std::int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}

std::int32_t Clamp32(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

// The copy's capacity is the number of vertices, not the source's capacity, so the first AddPoint
// on a copy grows it by kGrowBy.
cPoly::cPoly(const cPoly& source, IBoardDocument* pDocument)
    : cPCBObject(source, pDocument), m_points(source.m_points),
      m_capacity(static_cast<std::int32_t>(source.m_points.size())), m_width(source.m_width)
{
}

// The order is base part, vertex count, vertices, width, and both directions must keep it, or
// stored boards no longer read back.
void cPoly::Serialize(CArchive& ar)
{
    cPCBObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << GetCount();
        if (!m_points.empty())
            ar.Write(m_points.data(), m_points.size() * kPointBytes);
        ar << m_width;
        return;
    }
    std::int32_t count = 0;
    ar >> count;
    if (count < 0)
        CArchive::ThrowError(CArchiveException::generic, "negative vertex count");
    // The count comes straight from the archive, so it is checked against the data left, at 8
    // bytes a vertex, before the vector is sized by it.
    ar.CheckRemaining(static_cast<std::uint64_t>(count), kPointBytes);
    m_points.assign(static_cast<std::size_t>(count), CPoint{});
    for (CPoint& p : m_points)
        ar >> p.x >> p.y;
    m_capacity = count;
    ar >> m_width;
}

std::unique_ptr<cPCBObject> cPoly::Clone(IBoardDocument* pDocument) const
{
    return std::make_unique<cPoly>(*this, pDocument);
}

int cPoly::Export(CObjectExporter& exporter) const
{
    return exporter.ExportPolygon(m_points.data(), GetCount(), m_width, m_flags, m_layer);
}

// Replaces the vertices only. The bounding rectangle stays as it was until RecalcBounds, and the
// capacity can rise here but not fall.
void cPoly::SetPoints(std::span<const CPoint> points)
{
    m_points.assign(points.begin(), points.end());
    m_capacity = std::max(m_capacity, GetCount());
}

// Moves the vertices out and leaves the polygon empty with capacity 0; its width and its last
// bounding rectangle remain.
std::vector<CPoint> cPoly::TakePoints()
{
    m_capacity = 0;
    return std::exchange(m_points, {});
}

void cPoly::AddPoint(CPoint point, IBoardView* pView)
{
    if (GetCount() == m_capacity) {
        m_capacity += kGrowBy;
        m_points.reserve(static_cast<std::size_t>(m_capacity));
    }
    m_points.push_back(point);
    // RecalcBounds has already invalidated when the box changed. A point that falls inside the old
    // box still alters the outline, so that case is invalidated here.
    if (!RecalcBounds(pView))
        Invalidate(pView);
}

// Puts the point before the vertex at index; an index equal to the old count appends, and others
// out of range are clamped. Unless the polygon was empty, the bounding rectangle does not take in
// the new point until the caller runs RecalcBounds.
void cPoly::InsertPoint(int index, std::int32_t x, std::int32_t y)
{
    if (m_points.empty()) {
        AddPoint({x, y}, nullptr);
        return;
    }
    // Appending a copy of the last vertex makes room, then the tail moves up by one. Inserting X
    // at 1 into A B C gives A B C C, then A B B C, then A X B C.
    AddPoint(m_points.back(), nullptr);
    index = std::clamp(index, 0, GetCount() - 1);
    std::copy_backward(m_points.begin() + index, m_points.end() - 1, m_points.end());
    m_points[static_cast<std::size_t>(index)] = {x, y};
}

void cPoly::RemovePoint(int index)
{
    RemovePoints(index, 1);
}

// An index outside the ring or a count below 1 does nothing, and a count past the end is cut:
// index 3, n 4 on five vertices removes two. Bounds are left to the caller.
void cPoly::RemovePoints(int index, int n)
{
    if (index < 0 || n <= 0 || index >= GetCount())
        return;
    n = std::min(n, GetCount() - index);
    m_points.erase(m_points.begin() + index, m_points.begin() + index + n);
}

// Fits m_rect around the vertices plus half the width and returns 1 only when it changed. An empty
// polygon keeps its last rectangle and returns 0. The sums are made in 64 bits and then clamped,
// so that vertices near the coordinate limits do not wrap round.
int cPoly::RecalcBounds(IBoardView* pView)
{
    if (m_points.empty())
        return 0;
    std::int64_t minX = m_points[0].x, maxX = minX, minY = m_points[0].y, maxY = minY;
    for (const CPoint& p : m_points) {
        minX = std::min<std::int64_t>(minX, p.x);
        maxX = std::max<std::int64_t>(maxX, p.x);
        minY = std::min<std::int64_t>(minY, p.y);
        maxY = std::max<std::int64_t>(maxY, p.y);
    }
    const std::int64_t half = m_width / 2;
    CRect box{Clamp32(minX - half), Clamp32(minY - half), Clamp32(maxX + half),
              Clamp32(maxY + half)};
    // The box is kept at least one unit wide and high: a single vertex at (100, 100) with width 0
    // gives 100, 100, 101, 101.
    if (box.right <= box.left)
        box.right = Clamp32(std::int64_t{box.left} + 1);
    if (box.bottom <= box.top)
        box.bottom = Clamp32(std::int64_t{box.top} + 1);
    if (box == m_rect)
        return 0;
    // Invalidated under the old rectangle and again under the new one, so that the area the
    // polygon leaves is repainted too.
    Invalidate(pView);
    m_rect = box;
    Invalidate(pView);
    return 1;
}

// Drops vertices that add nothing to the shape, in two passes that stop once two are left.
// Indices, and with them handle numbers, may shift, so callers must not reuse them afterwards.
void cPoly::Normalize()
{
    if (GetCount() < 3)
        return;
    // First the vertices that coincide with the next one or lie one unit from it along one axis.
    // After a removal i stays, because the following vertex has moved into its place; the last
    // vertex is compared with the first.
    for (int i = 0; i < GetCount() && GetCount() > 2;) {
        const CPoint a = PointAt(i);
        const CPoint b = PointAt((i + 1) % GetCount());
        if (std::abs(std::int64_t{a.x} - b.x) + std::abs(std::int64_t{a.y} - b.y) < 2)
            RemovePoint(i);
        else
            ++i;
    }
    // Then the vertices on a straight line between their neighbours, or at the tip of a spike that
    // turns back on itself. Of (0,0), (10,0), (20,0), (20,20) the second goes.
    for (int i = 0; i < GetCount() && GetCount() > 2;) {
        const int n = GetCount();
        if (Cross(PointAt((i + n - 1) % n), PointAt(i), PointAt((i + 1) % n)) == 0) {
            RemovePoint(i);
            // Vertices 0 and 1 are not examined again.
            i = 2;
        } else {
            ++i;
        }
    }
}

// The source must be a cPoly, since the cast is unchecked. Only the vertices and the bounding
// rectangle are taken over; width, layer and flags stay.
void cPoly::CopyGeometry(const cPCBObject& source)
{
    const auto& poly = static_cast<const cPoly&>(source);
    m_rect = poly.m_rect;
    // The vector makes room for any number of vertices.
    m_points = poly.m_points;
    m_capacity = std::max(m_capacity, GetCount());
}

// Keeps a dragged point within the document's extents plus kDragMargin, or just within 32 bits
// when there is no document. The extents are normalized first because std::clamp needs its lower
// limit not to exceed the upper.
CPoint cPoly::ClampToExtents(std::int64_t x, std::int64_t y) const
{
    if (!m_pDocument)
        return {Clamp32(x), Clamp32(y)};
    const CRect e = m_pDocument->GetExtents().Normalized().Inflated(kDragMargin);
    return {static_cast<std::int32_t>(std::clamp<std::int64_t>(x, e.left, e.right)),
            static_cast<std::int32_t>(std::clamp<std::int64_t>(y, e.top, e.bottom))};
}

// Adds a vertex on one side of the handle's vertex V, between its neighbours R and N. It goes
// after V unless the new edge to N would then cross the edge from R to V; in that case it goes
// before V.
void cPoly::InsertNextTo(int handle, std::int32_t x, std::int32_t y)
{
    const int n = GetCount();
    const int v = handle - 1;
    const CPoint R = PointAt((v + n - 1) % n);
    const CPoint V = PointAt(v);
    const CPoint N = PointAt((v + 1) % n);
    CPoint crossing;
    const bool before = IntersectSegments(crossing, N.x, N.y, x - N.x, y - N.y, R.x, R.y, V.x - R.x,
                                          V.y - R.y) != 0;
    // V is doubled, so it stands at v and v + 1, and one of the two is overwritten. Overwriting v
    // gives R, new, V, N; overwriting v + 1 gives R, V, new, N.
    InsertPoint(v, V.x, V.y);
    PointAt(before ? v : v + 1) = {x, y};
}

// Returns 0 with the polygon unchanged when the handle is out of range or an edge cannot be moved,
// otherwise 1. A drag may remove vertices through Normalize, which changes the handle count.
int cPoly::MoveHandle(int handle, std::int32_t x, std::int32_t y, std::uint32_t keyFlags,
                      IBoardView* pView)
{
    const int n = GetCount();
    if (n == 0 || handle < 1 || handle > 2 * n)
        return 0;
    const CPoint p = ClampToExtents(x, y);
    // An edge moves parallel to itself through the pointer, its ends sliding along the lines of
    // the neighbouring edges. In the square (0,0), (100,0), (100,100), (0,100), dragging handle 5
    // to (50,-20) moves the first two vertices to (0,-20) and (100,-20). If a neighbour is
    // parallel to the edge there is no crossing, and nothing has been written yet.
    if (handle > n) {
        const int k = handle - n;
        const int ip = k - 1, iq = k % n;
        const CPoint P = PointAt(ip), Q = PointAt(iq);
        const CPoint R = PointAt((ip + n - 1) % n), N = PointAt((iq + 1) % n);
        CPoint P2, Q2;
        if (!IntersectLines(P2, p.x, p.y, Q.x - P.x, Q.y - P.y, P.x, P.y, P.x - R.x, P.y - R.y) ||
            !IntersectLines(Q2, p.x, p.y, Q.x - P.x, Q.y - P.y, Q.x, Q.y, N.x - Q.x, N.y - Q.y))
            return 0;
        PointAt(ip) = ClampToExtents(P2.x, P2.y);
        PointAt(iq) = ClampToExtents(Q2.x, Q2.y);
        Normalize();
    } else if (keyFlags & kKeyControl) {
        // Not normalized, since Normalize would at once drop a new vertex that lies on the line
        // between its neighbours.
        InsertNextTo(handle, p.x, p.y);
    } else {
        PointAt(handle - 1) = p;
        Normalize();
    }
    RecalcBounds(pView);
    Invalidate(pView);
    return 1;
}

// Maps the vertices from the old rectangle to the new one, x measured from the left and y from the
// bottom. With x from 0..100 to 50..250, a vertex at 25 goes to 25 * 200 / 100 + 50 = 100. The
// width is not scaled.
void cPoly::SetRect(const CRect& rect, IBoardView* pView)
{
    if (rect == m_rect)
        return;
    Invalidate(pView);
    const CRect old = m_rect;
    for (CPoint& p : m_points) {
        // An old rectangle without extent on this axis cannot serve as a divisor, so the vertices
        // are only shifted.
        if (old.right == old.left)
            p.x = Clamp32(std::int64_t{p.x} + rect.left - old.left);
        else
            p.x = Clamp32(
                std::int64_t{MulDiv(p.x - old.left, rect.right - rect.left, old.right - old.left)} +
                rect.left);
        if (old.top == old.bottom)
            p.y = Clamp32(std::int64_t{p.y} + rect.top - old.top);
        else
            p.y = Clamp32(std::int64_t{MulDiv(p.y - old.bottom, rect.top - rect.bottom,
                                              old.top - old.bottom)} +
                          rect.bottom);
    }
    m_rect = rect;
    Invalidate(pView);
}

// Vertices and rectangle are moved with the same saturating addition, so the bounds need no
// recomputing.
void cPoly::Offset(std::int32_t dx, std::int32_t dy)
{
    Invalidate(nullptr);
    const auto move = [](std::int32_t v, std::int32_t d) {
        return CCoordinateCheck::Saturate(std::int64_t{v} + d);
    };
    for (CPoint& p : m_points)
        p = {move(p.x, dx), move(p.y, dy)};
    m_rect = {move(m_rect.left, dx), move(m_rect.top, dy), move(m_rect.right, dx),
              move(m_rect.bottom, dy)};
    Invalidate(nullptr);
}

void cPoly::Transform(const Matrix& matrix)
{
    TransformPoints(m_points.data(), GetCount(), &matrix);
    RecalcBounds(nullptr);
}

void cPoly::Rotate(std::int32_t angle, std::int32_t cx, std::int32_t cy, IBoardView* pView)
{
    RotatePointsAbout(m_points.data(), GetCount(), angle, cx, cy);
    RecalcBounds(pView);
    // Needed besides RecalcBounds, which does nothing when the box stays the same, as for a square
    // turned a quarter about its centre.
    Invalidate(pView);
}

void cPoly::Mirror(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    MirrorPoints(m_points.data(), GetCount(), x1, y1, x2, y2);
    RecalcBounds(nullptr);
    Invalidate(nullptr);
}

void cPoly::Draw(CDrawContext& dc)
{
    if (dc.GetLayer() != m_layer || m_points.empty())
        return;
    const bool highlight = (m_flags & kFlagDRCError) != 0;
    if (highlight)
        dc.BeginHighlight();
    dc.SelectPen(0, m_width, highlight ? kErrorColour : dc.GetColour());
    const Matrix m = dc.GetMatrix();
    dc.Polygon(m_points.data(), GetCount(), &m, 3);
    dc.RestorePen();
    if (highlight)
        dc.EndHighlight();
}

void cPoly::DrawSelected(CDrawContext& dc, int mode)
{
    if (!m_points.empty()) {
        const Matrix m = dc.GetMatrix();
        dc.Polygon(m_points.data(), GetCount(), &m, 0);
    }
    cPCBObject::DrawSelected(dc, mode);
}

int cPoly::GetHandleCount() const
{
    return 2 * GetCount();
}

// An edge handle n + k answers with the vertex its edge starts from. An empty polygon answers with
// the corner of its last rectangle.
CPoint cPoly::GetHandlePoint(int handle) const
{
    const int n = GetCount();
    if (n == 0)
        return {m_rect.left, m_rect.top};
    if (handle > n)
        handle -= n;
    return PointAt(std::clamp(handle, 1, n) - 1);
}

Qt::CursorShape cPoly::GetHandleCursor(int handle) const
{
    const int n = GetCount();
    if (handle <= n || n == 0)
        return Qt::SizeAllCursor;
    const int k = handle - n;
    const CPoint P = PointAt(k - 1), Q = PointAt(k % n);
    const double dx = double(Q.x) - P.x, dy = double(Q.y) - P.y;
    // The direction cursor of the edge's normal (-dy, dx).
    const double nx = -dy, ny = dx;
    // The normal is tested against four lines at 22.5 and 67.5 degrees to either side of the x
    // axis, which divide the directions into 45-degree sectors. Exactly one of the four
    // comparisons below holds, the one for the sector the normal lies in. A horizontal edge has a
    // vertical normal, giving s1 and s2 true, s3 and s4 false, so the vertical cursor.
    const bool s1 = 0.923879532 * ny - 0.382683432 * nx > 0;
    const bool s2 = 0.382683432 * ny - 0.923879532 * nx > 0;
    const bool s3 = -0.382683432 * ny - 0.923879532 * nx > 0;
    const bool s4 = -0.923879532 * ny - 0.382683432 * nx > 0;
    Qt::CursorShape cursor = Qt::SizeHorCursor;
    if (s1 != s2)
        cursor = Qt::SizeBDiagCursor;
    if (s2 != s3)
        cursor = Qt::SizeVerCursor;
    if (s3 != s4)
        cursor = Qt::SizeFDiagCursor;
    if (s1 == s4)
        cursor = Qt::SizeHorCursor;
    return cursor;
}

// At most 10 anchors are offered, however many vertices there are.
int cPoly::GetAnchorCount() const
{
    return std::min(GetCount(), 10);
}

CPoint cPoly::GetAnchorPoint(int index) const
{
    if (m_points.empty())
        return {m_rect.left, m_rect.top};
    return PointAt(std::clamp(index, 1, GetCount()) - 1);
}

// Tries each edge, the closing one first, against the best squared distance so far. Point and
// bestSq are written only for a strictly nearer hit, so on a tie an earlier object keeps the snap
// and a null result leaves both untouched.
cPCBObject* cPoly::Snap(CPoint& point, const CSnapGrid& grid, std::int64_t& bestSq)
{
    if (m_points.empty())
        return nullptr;
    std::int64_t best = bestSq;
    CPoint found = point;
    bool any = false;
    CPoint prev = m_points.back();
    for (const CPoint& v : m_points) {
        CPoint candidate = point;
        const std::int64_t d = grid.SnapToSegment(candidate, prev.x, prev.y, v.x, v.y, best);
        if (d >= 0) {
            best = d;
            found = candidate;
            any = true;
        }
        prev = v;
    }
    if (!any || best >= bestSq)
        return nullptr;
    point = found;
    bestSq = best;
    return this;
}

// Finds where the vertex of this handle would best go near the point, without moving it.
// Candidates are the grid point lined up with the neighbours P and N, the neighbours themselves,
// and the places where 45-degree lines through them meet the horizontal and vertical through the
// grid point. Returns 0, or kNoOutlinePoint when the handle is not a vertex.
std::int32_t cPoly::NearestOutlinePoint(CPoint& point, int handle, const CSnapGrid* pGrid)
{
    const int n = GetCount();
    if (handle > n || handle < 1 || n == 0) {
        point = {kNoOutlinePoint, kNoOutlinePoint};
        return kNoOutlinePoint;
    }
    const CPoint p = point;
    const CPoint P = PointAt(handle >= 2 ? handle - 2 : n - 1);
    const CPoint N = PointAt(handle < n ? handle : 0);
    CPoint g = pGrid ? pGrid->SnapPoint(p.x, p.y) : p;
    const auto nearer = [](std::int32_t a, std::int32_t target, std::int32_t current) {
        return std::abs(std::int64_t{a} - target) < std::abs(std::int64_t{current} - target);
    };
    // Each axis is taken from a neighbour if that is nearer to the pointer than the grid. For a
    // pointer at (20,28), a grid point (0,50) and P at (10,0), x becomes 10 and y stays 50.
    if (nearer(P.x, p.x, g.x))
        g.x = P.x;
    if (nearer(N.x, p.x, g.x))
        g.x = N.x;
    if (nearer(P.y, p.y, g.y))
        g.y = P.y;
    if (nearer(N.y, p.y, g.y))
        g.y = N.y;
    CPoint best = g;
    std::int64_t bestSq = DistSq(g, p);
    const auto consider = [&](CPoint c) {
        const std::int64_t d = DistSq(c, p);
        if (d < bestSq) {
            bestSq = d;
            best = c;
        }
    };
    consider(P);
    consider(N);
    for (const CPoint& base : {P, N}) {
        for (const int dy : {1, -1}) {
            CPoint c;
            if (IntersectLines(c, base.x, base.y, 1, dy, g.x, g.y, 1, 0))
                consider(c);
            if (IntersectLines(c, base.x, base.y, 1, dy, g.x, g.y, 0, 1))
                consider(c);
        }
    }
    point = best;
    return 0;
}

// For a selected polygon the result is a handle number for MoveHandle, 0 for a miss. Vertices are
// tested before edges, or a corner could never be grabbed without hitting an edge.
int cPoly::HitTest(std::int32_t x, std::int32_t y, const IBoardView* pView, bool selected) const
{
    if (!selected || !pView)
        return selected ? 0 : cPCBObject::HitTest(x, y, pView, selected);
    const CPoint a = pView->DeviceToBoard({0, 0});
    const CPoint b = pView->DeviceToBoard({6, 6});
    // Six device pixels in board units. At 10 units a pixel t is 60, and an edge is hit below a
    // squared distance of 3600.
    const std::int64_t t = std::abs(std::int64_t{b.x} - a.x);
    const CRect area = m_rect.Normalized().Inflated(Clamp32(t));
    if (!area.Contains(x, y))
        return 0;
    const int n = GetCount();
    for (int i = 1; i <= n; ++i)
        if (GetHandleRect(i, *pView).Contains(x, y))
            return i;
    const int edges = GetHandleCount() - n;
    for (int k = 1; k <= edges; ++k) {
        const CPoint P = PointAt(k - 1), Q = PointAt(k % n);
        if (PointSegmentDistSq(x, y, P.x, P.y, Q.x, Q.y) < double(t) * double(t))
            return n + k;
    }
    return 0;
}

// One vertex and one corner of the rectangle are enough for the first two tests: if no edge meets
// the rectangle, one shape lies wholly inside the other or they are apart. The outline's width is
// not counted.
std::uint32_t cPoly::IntersectsRect(const CRect& rect) const
{
    const int n = GetCount();
    if (n == 0)
        return 0;
    const CRect r = rect.Normalized();
    if (r.Contains(m_points[0].x, m_points[0].y))
        return GetLayerMask();
    if (PointInPolygon(m_points.data(), n, r.left, r.top, nullptr))
        return GetLayerMask();
    for (int i = 0; i < n; ++i) {
        const CPoint P = PointAt(i), Q = PointAt((i + 1) % n);
        if (SegmentHitsRect(r, P.x, P.y, Q.x, Q.y))
            return GetLayerMask();
    }
    return 0;
}

std::uint32_t cPoly::IntersectsPolygon(const CPoint* points, int n) const
{
    if (m_points.empty() || n <= 0)
        return 0;
    const double d = std::sqrt(PolygonPolygonDistSq(m_points.data(), GetCount(), points, n, true));
    return d <= m_width * 0.5 ? GetLayerMask() : 0;
}

void cPoly::AppendContextMenu(QMenu* pMenu)
{
    AppendContextPopup(pMenu, kContextMenu);
}

bool cPoly::EditProperties(IBoardView* pView)
{
    IObjectUi* pUi = GetObjectUi();
    return pUi && pUi->EditProperties(*this, pView);
}

std::int32_t cPoly::GetType() const
{
    return kTypePoly;
}

// Edge i ends at vertex i, so the result is the index at which InsertPoint splits that edge. This
// differs from the edge handles, where edge k starts at vertex k - 1. An empty polygon gives -1.
int cPoly::NearestEdge(std::int32_t x, std::int32_t y) const
{
    const int n = GetCount();
    int best = -1;
    double bestSq = 1e89;
    for (int i = 0; i < n; ++i) {
        const CPoint P = PointAt(i == 0 ? n - 1 : i - 1), Q = PointAt(i);
        const double d = PointSegmentDistSq(x, y, P.x, P.y, Q.x, Q.y);
        if (d < bestSq) {
            bestSq = d;
            best = i;
        }
    }
    return best;
}

// With kOutlineSkipSameNet, a polygon whose group is on the given net yields null. Otherwise the
// ring is offset by half the width, plus the clearance with kOutlineGrow: width 20 and clearance
// 500 give 510.
std::unique_ptr<SPoly> cPoly::MakeClearanceOutline(std::int32_t layer, std::uint32_t flags,
                                                   std::int32_t clearance, const cNet* pNet) const
{
    if ((flags & kOutlineSkipSameNet) && pNet && m_pGroup && m_pGroup->m_pNet == pNet)
        return nullptr;
    CPointArray ring(m_points.data(), GetCount());
    // The sign of the offset acts relative to the ring's direction, so all rings are brought to
    // the same one first.
    if (ring.Orientation() != 0)
        ring.Reverse();
    std::int64_t c = m_width / 2;
    if (flags & kOutlineGrow)
        c += clearance;
    if (c != 0)
        ring.Offset(-Clamp32(c));
    // A ring that crosses itself after the offset cannot serve as an outline, so the base class's
    // outline is used instead.
    if (ring.SelfIntersects())
        return cPCBObject::MakeClearanceOutline(layer, flags, clearance, pNet);
    auto pOutline = std::make_unique<SPoly>();
    pOutline->SetPoints(ring.Points());
    pOutline->Orient(1);
    return pOutline;
}

// The span refers to the polygon's own vertices or to scratch, so neither may change or go away
// while it is in use.
std::span<const CPoint> cPoly::PlacedPoints(const Matrix* pPlacement,
                                            std::vector<CPoint>& scratch) const
{
    if (!pPlacement)
        return m_points;
    scratch = m_points;
    TransformPoints(scratch.data(), static_cast<int>(scratch.size()), pPlacement);
    return scratch;
}

// From a squared distance to the ring to the distance from the copper's edge: 10000 with width 30
// gives 100 - 15 = 85. Overlap gives 0, never a negative value.
double cPoly::CopperDistance(double distSq) const
{
    return std::max(0.0, std::sqrt(distSq) - m_width * 0.5);
}

double cPoly::DistanceToSegment(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                std::int32_t layer, const Matrix* pPlacement) const
{
    return PlacedDistance(layer, pPlacement, [&](const CPoint* p, int count) {
        return PolygonSegmentDistSq(p, count, true, x1, y1, x2, y2);
    });
}

// Whether one shape lying inside the other counts as contact is left to the caller here.
double cPoly::DistanceToPolygon(const CPoint* points, int n, std::int32_t layer,
                                const Matrix* pPlacement, bool insideTest) const
{
    return PlacedDistance(layer, pPlacement, [&](const CPoint* p, int count) {
        return PolygonPolygonDistSq(p, count, points, n, insideTest);
    });
}

double cPoly::DistanceToPolyline(const CPoint* points, int n, std::int32_t layer,
                                 const Matrix* pPlacement) const
{
    return PlacedDistance(layer, pPlacement, [&](const CPoint* p, int count) {
        return PolygonPolylineDistSq(p, count, points, n, true);
    });
}

// arcMatrix places the arc alone; pPlacement applies to this polygon.
double cPoly::DistanceToArc(const CRect& box, CPoint start, CPoint end, const Matrix& arcMatrix,
                            std::int32_t layer, const Matrix* pPlacement) const
{
    return PlacedDistance(layer, pPlacement, [&](const CPoint* p, int count) {
        return ArcPolygonDistSq(box, start, end, &arcMatrix, p, count, true);
    });
}

double cPoly::DistanceToShape(const CRect& box, const Matrix& ellipseMatrix, std::int32_t layer,
                              const Matrix* pPlacement) const
{
    return PlacedDistance(layer, pPlacement, [&](const CPoint* p, int count) {
        return EllipsePolygonDistSq(p, count, box, &ellipseMatrix, true);
    });
}

// The other object measures its distance to this ring with the inside test on, so an object lying
// wholly within the polygon is connected too. On the bottom side the layer is mirrored before it
// is compared.
bool cPoly::IsConnectedTo(const cPCBObject& other, const Matrix* pOtherPlacement,
                          const Matrix* pOwnPlacement, bool bottomSide) const
{
    if (!(GetLayerMask() & kCopperLayerMask) || m_points.empty())
        return false;
    const std::int32_t layer = bottomSide ? MirrorLayer(m_layer) : m_layer;
    std::vector<CPoint> scratch;
    const auto pts = PlacedPoints(pOwnPlacement, scratch);
    return other.DistanceToPolygon(pts.data(), static_cast<int>(pts.size()), layer, pOtherPlacement,
                                   true) == 0.0;
}

int cPoly::CheckDRC(const DesignRuleValues& rules, CDRCErrorList& errors, const Matrix* pPlacement,
                    bool bottomSide)
{
    // Marked before the early returns, so that polygons without copper count as visited as well.
    MarkVisited(errors);
    const std::int32_t layer = bottomSide ? MirrorLayer(m_layer) : m_layer;
    if (layer == kLayerTopOverlay || layer == kLayerBottomOverlay ||
        !(GetLayerMask() & kCopperLayerMask) || !m_pDocument || m_points.empty())
        return 0;
    const std::int32_t clearance = rules.Value(DesignRule::kClearance);
    // All four corners are transformed because a rotated rectangle needs new bounds. They are
    // widened by the half width, rounded up, and the clearance: width 5 and clearance 200 add 203.
    CPoint corners[4] = {{m_rect.left, m_rect.top},
                         {m_rect.right, m_rect.top},
                         {m_rect.right, m_rect.bottom},
                         {m_rect.left, m_rect.bottom}};
    TransformPoints(corners, 4, pPlacement);
    const CRect area =
        BoundsOf(corners, 4).Inflated(Clamp32((std::int64_t{m_width} + 1) / 2 + clearance));
    std::vector<CPoint> scratch;
    const auto ring = PlacedPoints(pPlacement, scratch);
    // The ring is measured without its width, so half the width is passed separately. The lambda
    // reads ring, and through it scratch, so both must live until CheckPartners returns.
    return CheckPartners(
        area, layer, clearance, m_width * 0.5, rules, errors, bottomSide,
        [&](const cPCBObject& partner, std::int32_t partnerLayer, const Matrix* pPartnerPlacement) {
            return partner.DistanceToPolygon(ring.data(), static_cast<int>(ring.size()),
                                             partnerLayer, pPartnerPlacement, true);
        });
}
