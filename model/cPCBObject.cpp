/*
 * Gives board objects a plain box as their default shape, with storing, resizing, moving, hit
 * testing, handles and repainting built on it; net, link and copper operations here do nothing or
 * answer "none". The box is held in local coordinates and may have its edges swapped, so code that
 * needs order normalises it first. Points from the board pass through WorldToLocal before they
 * meet the box, and handle and anchor points go back through LocalToWorld; both are identities
 * here and must be overridden as a pair of inverses. Geometry changes repaint through Invalidate,
 * which relies on GetBoundingRect, so overriding that one method also changes repainting and
 * searching.
 */
#include "model/cPCBObject.h"

#include "model/CCoordinateCheck.h"
#include "model/Geometry.h"
#include "model/IBoardView.h"
#include "model/LayerTable.h"
#include "model/cRect.h"
#include "platform/CArchive.h"

#include <atomic>

TAVO_IMPLEMENT_SERIAL(cPCBObject, CObject, 1)

namespace {

// Middle of two coordinates, rounded down; 64-bit so that damaged values cannot overflow.
std::int32_t Mid(std::int32_t a, std::int32_t b)
{
    // The shift rounds towards minus infinity on both sides of zero: -3 and 0 give -2, where a
    // division by 2 would give -1.
    return static_cast<std::int32_t>((std::int64_t(a) + b) >> 1);
}

} // namespace

cPCBObject::cPCBObject() = default;

// The stamp and the index slot are not copied: their member initialisers run, so the copy starts
// with a fresh stamp and no slot.
cPCBObject::cPCBObject(const cPCBObject& source, IBoardDocument* pDocument)
    : CObject(source), m_flags(source.m_flags & kCopyFlagMask), m_layer(source.m_layer),
      m_rect(source.m_rect), m_pDocument(pDocument)
{
}

cPCBObject::~cPCBObject()
{
    cPCBObject::SetGroup(nullptr);
}

std::uint64_t cPCBObject::NextStamp()
{
    // Objects are made on one thread, but the count must not depend on that.
    static std::atomic<std::uint64_t> next{1};
    // Relaxed order is enough because only the uniqueness of the number matters, not its order
    // against other memory. Counting starts at 1.
    return next.fetch_add(1, std::memory_order_relaxed);
}

void cPCBObject::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The transient bits (a pass's changed and visited marks, the error mark, the edit and
        // scratch marks) are left out: a load would drop them, and a board saved again after
        // opening must give the same bytes.
        const std::uint32_t stored = m_flags & kLoadFlagMask;
        // The order of the fields is the file format and must match the reading branch below.
        ar << stored << m_layer << m_rect.left << m_rect.top << m_rect.right << m_rect.bottom;
    } else {
        ar >> m_flags >> m_layer >> m_rect.left >> m_rect.top >> m_rect.right >> m_rect.bottom;
        // The read replaces the whole flag word, so transient bits present in the file are removed
        // here as well. The locked bit 0x04000000 lies inside the mask and survives.
        m_flags &= kLoadFlagMask;
        m_pDocument = BoardDocumentOf(ar);
    }
}

std::unique_ptr<cPCBObject> cPCBObject::Clone(IBoardDocument*) const
{
    // Null means that no copy exists, so a caller must test the result before using it.
    return nullptr;
}

void cPCBObject::Delete()
{
    delete this;
}

int cPCBObject::Export(CObjectExporter&) const
{
    return 0;
}

std::int32_t cPCBObject::ClassType() const
{
    const std::int32_t type = GetType();
    // Only the exact class is tested. A box with kind word 5 would otherwise pass for a pad and be
    // downcast wrongly; here it gives -1.
    if (GetRuntimeClass() == cRect::ThisClass() && (type < kTypeRectangle || type > kTypeEllipse))
        return kTypeBase;
    return type;
}

std::int32_t cPCBObject::SearchType() const
{
    const std::int32_t type = ClassType();
    // Unlike ClassType this also accepts classes derived from cRect. A box with kind word 7
    // becomes -1 in ClassType and 0 here, while an object of another class with -1 stays -1 and no
    // type mask finds it.
    return type == kTypeBase && IsKindOf(cRect::ThisClass()) ? kTypeRectangle : type;
}

bool cPCBObject::MeetsSearch(const CRect& area, std::uint32_t layerMask,
                             std::uint32_t typeMask) const
{
    const std::int32_t type = SearchType();
    // The range test must come before TypeMask, since shifting by -1 or by 32 and more is
    // undefined. The layer test runs only for objects that already passed type and area.
    return type >= 0 && type < 32 && (typeMask & TypeMask(type)) != 0 &&
           !GetBoundingRect().Intersected(area).IsEmpty() && MeetsLayerMask(layerMask);
}

void cPCBObject::CollectLinks(CLinkArray&) {}

void cPCBObject::RestoreLink(const LinkRecord&) {}

void cPCBObject::BreakLink(const LinkRecord&) {}

void cPCBObject::TakeOverLinks(cPCBObject*) {}

int cPCBObject::AddPlaneConnections(std::vector<ThermalRecord>&, std::int32_t, std::int32_t,
                                    const cNet*)
{
    return 0;
}

void cPCBObject::CopyGeometry(const cPCBObject& source)
{
    m_rect = source.m_rect;
}

void cPCBObject::StretchAttached(IEditTransaction&) {}

int cPCBObject::MoveHandle(int handle, std::int32_t x, std::int32_t y, std::uint32_t,
                           IBoardView* pView)
{
    // The point is made local first, so a handle moves its own edge even when a derived class is
    // rotated. Edge handles use one coordinate only: handle 4 dragged to (300, 70) sets right to
    // 300 and ignores 70.
    CPoint p{x, y};
    WorldToLocal(&p, 1);
    CRect r = m_rect;
    switch (handle) {
    case 2:
        r.top = p.y;
        break;
    case 3:
        r.right = p.x;
        r.top = p.y;
        break;
    case 4:
        r.right = p.x;
        break;
    case 5:
        r.right = p.x;
        r.bottom = p.y;
        break;
    case 6:
        r.bottom = p.y;
        break;
    case 7:
        r.left = p.x;
        r.bottom = p.y;
        break;
    case 8:
        r.left = p.x;
        break;
    default:
        r.left = p.x;
        r.top = p.y;
        break;
    }
    // Only a zero width or height is refused. Dragging an edge past its opposite leaves the box
    // swapped on purpose of the numbering: the handle keeps the same edge.
    if (r.Width() == 0 || r.Height() == 0)
        return 0;
    SetRect(r, pView);
    return 1;
}

void cPCBObject::SetRect(const CRect& rect, IBoardView* pView)
{
    if (rect == m_rect)
        return;
    // Invalidate works from the current box, so it is needed before the change for the old area
    // and after it for the new one.
    Invalidate(pView);
    m_rect = rect;
    Invalidate(pView);
}

void cPCBObject::Offset(std::int32_t dx, std::int32_t dy)
{
    // The board displacement as a vector in local coordinates.
    CPoint v[2] = {{0, 0}, {dx, dy}};
    // Both ends are converted and subtracted so that a translation in the transform cancels out.
    // With a local origin at (500, 0), the points (0, 0) and (10, 0) become -500 and -490 in x,
    // and the difference is still 10.
    WorldToLocal(v, 2);
    // Extreme displacements and boxes saturate at the coordinate limits.
    const std::int64_t ldx = std::int64_t{v[1].x} - v[0].x;
    const std::int64_t ldy = std::int64_t{v[1].y} - v[0].y;
    Invalidate(nullptr);
    // Each edge saturates by itself, so a box pushed against the limit shrinks instead of wrapping
    // round.
    m_rect = {CCoordinateCheck::Saturate(m_rect.left + ldx),
              CCoordinateCheck::Saturate(m_rect.top + ldy),
              CCoordinateCheck::Saturate(m_rect.right + ldx),
              CCoordinateCheck::Saturate(m_rect.bottom + ldy)};
    Invalidate(nullptr);
}

void cPCBObject::Transform(const Matrix&) {}

void cPCBObject::Rotate(std::int32_t, std::int32_t, std::int32_t, IBoardView*) {}

void cPCBObject::Mirror(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}

void cPCBObject::Invalidate(IBoardView* pView)
{
    if (!pView) {
        // An object without a document has nobody to notify, so the call does nothing.
        if (m_pDocument)
            SendObjectHint();
        return;
    }
    const CRect b = GetBoundingRect();
    const CPoint p1 = pView->BoardToDevice({b.left, b.top});
    const CPoint p2 = pView->BoardToDevice({b.right, b.bottom});
    // The conversion can swap corners, because board y runs up and device y may run down.
    // Normalising has to come before Inflated, or the 5 pixels could shrink the box.
    pView->InvalidateDeviceRect(CRect{p1.x, p1.y, p2.x, p2.y}.Normalized().Inflated(5));
}

void cPCBObject::Draw(CDrawContext&) {}

void cPCBObject::AfterSerialize() {}

bool cPCBObject::IsInEdit() const
{
    return (m_flags & kFlagInEdit) != 0;
}

void cPCBObject::SetMark(bool on)
{
    if (on)
        m_flags |= kFlagMark;
    else
        m_flags &= ~kFlagMark;
}

std::uint32_t cPCBObject::SetFlags(std::uint32_t value, std::uint32_t mask)
{
    // Bits of value outside the mask are ignored. Flags 5 with value 2 and mask 3 become 6.
    m_flags = (m_flags & ~mask) | (value & mask);
    return mask;
}

void cPCBObject::ResolveNets() {}

CRect cPCBObject::GetBoundingRect() const
{
    // Holds as board coordinates only while the local transform is the identity; a class with its
    // own transform has to override this.
    return m_rect.Normalized();
}

void cPCBObject::AddLinkedObjects(std::vector<cPCBObject*>&) {}

void cPCBObject::LocalToWorld(CPoint*, int) const {}

void cPCBObject::WorldToLocal(CPoint*, int) const {}

int cPCBObject::GetHandleCount() const
{
    return 8;
}

// Handles run round the box from left/top: odd numbers are corners, even ones edge middles. The
// numbering must agree with the switch in MoveHandle, or a dragged handle would move another edge.
CPoint cPCBObject::LocalHandlePoint(int handle) const
{
    const CRect& r = m_rect;
    switch (handle) {
    case 2:
        return {Mid(r.left, r.right), r.top};
    case 3:
        return {r.right, r.top};
    case 4:
        return {r.right, Mid(r.top, r.bottom)};
    case 5:
        return {r.right, r.bottom};
    case 6:
        return {Mid(r.left, r.right), r.bottom};
    case 7:
        return {r.left, r.bottom};
    case 8:
        return {r.left, Mid(r.top, r.bottom)};
    default:
        return {r.left, r.top};
    }
}

CPoint cPCBObject::GetHandlePoint(int handle) const
{
    CPoint p = LocalHandlePoint(handle);
    LocalToWorld(&p, 1);
    return p;
}

CRect cPCBObject::GetHandleRect(int handle, const IBoardView& view) const
{
    // The box is built in pixels and converted back, so a handle stays equally easy to hit at any
    // zoom. At 100 micrometres per pixel it is 600 micrometres wide.
    const CPoint d = view.BoardToDevice(GetHandlePoint(handle));
    const CPoint a = view.DeviceToBoard({d.x - 3, d.y - 3});
    const CPoint b = view.DeviceToBoard({d.x + 3, d.y + 3});
    return CRect{a.x, a.y, b.x, b.y}.Normalized();
}

Qt::CursorShape cPCBObject::GetHandleCursor(int handle) const
{
    const CPoint h = GetHandlePoint(handle);
    CPoint c{static_cast<std::int32_t>((std::int64_t(m_rect.left) + m_rect.right) / 2),
             static_cast<std::int32_t>((std::int64_t(m_rect.top) + m_rect.bottom) / 2)};
    // Centre and handle are both taken to the board, so the cursor follows the handle's direction
    // as displayed, not its number. A corner of a long flat box, say 500 across and 50 up from the
    // centre, gets the horizontal cursor.
    LocalToWorld(&c, 1);
    const double dx = double(h.x) - c.x;
    const double dy = double(h.y) - c.y;
    // Four half-planes bounded at 22.5, 67.5, 112.5 and 157.5 degrees split the directions into
    // 45-degree sectors centred on the axes and diagonals (y up).
    const bool s1 = 0.923879532 * dy - 0.382683432 * dx > 0;
    const bool s2 = 0.382683432 * dy - 0.923879532 * dx > 0;
    const bool s3 = -0.382683432 * dy - 0.923879532 * dx > 0;
    const bool s4 = -0.923879532 * dy - 0.382683432 * dx > 0;
    Qt::CursorShape cursor = Qt::SizeHorCursor;
    // Neighbouring tests differ only in the sector between their lines. For direction (1, 1) only
    // s1 holds, which gives the north-east cursor; the opposite direction inverts all four and
    // gives the same one. When all agree, including a zero vector, the horizontal cursor results.
    if (s1 != s2)
        cursor = Qt::SizeBDiagCursor; // north-east / south-west
    if (s2 != s3)
        cursor = Qt::SizeVerCursor;
    if (s3 != s4)
        cursor = Qt::SizeFDiagCursor; // north-west / south-east
    if (s1 == s4)
        cursor = Qt::SizeHorCursor;
    return cursor;
}

void cPCBObject::SetDocument(IBoardDocument* pDocument)
{
    m_pDocument = pDocument;
}

int cPCBObject::GetAnchorCount() const
{
    return 9;
}

// Anchors are numbered differently from handles: corners 1 to 4, edge middles 5 to 8, centre 9.
// Anchor 2 is left/bottom, while handle 2 is the middle of the top edge.
CPoint cPCBObject::GetAnchorPoint(int index) const
{
    const CRect& r = m_rect;
    const std::int32_t mx = Mid(r.left, r.right);
    const std::int32_t my = Mid(r.top, r.bottom);
    CPoint p;
    switch (index) {
    case 2:
        p = {r.left, r.bottom};
        break;
    case 3:
        p = {r.right, r.top};
        break;
    case 4:
        p = {r.right, r.bottom};
        break;
    case 5:
        p = {r.left, my};
        break;
    case 6:
        p = {r.right, my};
        break;
    case 7:
        p = {mx, r.top};
        break;
    case 8:
        p = {mx, r.bottom};
        break;
    case 9:
        p = {mx, my};
        break;
    default:
        p = {r.left, r.top};
        break;
    }
    LocalToWorld(&p, 1);
    return p;
}

std::int32_t cPCBObject::NearestOutlinePoint(CPoint& point, int, const CSnapGrid*)
{
    // The caller's point is overwritten even though nothing was found, so a caller that still
    // needs it must keep a copy.
    point = {kNoOutlinePoint, kNoOutlinePoint};
    return kNoOutlinePoint;
}

int cPCBObject::HitTest(std::int32_t x, std::int32_t y, const IBoardView* pView,
                        bool selected) const
{
    if (selected) {
        if (!pView)
            return 0;
        // Counting down lets the higher number win where handles overlap on a small object. The
        // boxes are in board coordinates, so the point is not made local here.
        for (int n = GetHandleCount(); n >= 1; --n)
            if (GetHandleRect(n, *pView).Contains(x, y))
                return n;
        return 0;
    }
    CPoint p{x, y};
    WorldToLocal(&p, 1);
    return m_rect.Normalized().Contains(p.x, p.y) ? 1 : 0;
}

std::uint32_t cPCBObject::IntersectsRect(const CRect& rect) const
{
    return m_rect.Normalized().Intersected(rect.Normalized()).IsEmpty() ? 0 : GetLayerMask();
}

std::uint32_t cPCBObject::IntersectsPolygon(const CPoint* points, int n) const
{
    const CRect r = m_rect.Normalized();
    return PolygonHitsRect(points, n, r.left, r.top, r.right, r.bottom) ? GetLayerMask() : 0;
}

bool cPCBObject::IsOnLayer(std::int32_t code) const
{
    if (code == kLayerAll)
        return true;
    if (code == kLayerConductor && IsConductorLayer(m_layer))
        return true;
    if (code == kLayerInner && IsInnerLayer(m_layer))
        return true;
    return code == m_layer;
}

std::int32_t cPCBObject::GetType() const
{
    return kTypeBase;
}

std::uint32_t cPCBObject::GetLayerMask() const
{
    // Masking with 31 keeps the shift defined for any stored layer value; layer 33 shares bit 1
    // with layer 1.
    return 1u << (m_layer & 31);
}

bool cPCBObject::Edit(IBoardView* pView)
{
    // Goes through the virtual call, so a class that overrides only EditProperties gets Edit as
    // well.
    return EditProperties(pView);
}

bool cPCBObject::EditProperties(IBoardView*)
{
    return false;
}

void cPCBObject::AppendContextMenu(QMenu*) {}

QString cPCBObject::GetToolTip() const
{
    return {};
}

int cPCBObject::CheckDRC(const DesignRuleValues&, CDRCErrorList&, const Matrix*, bool)
{
    return 0;
}

double cPCBObject::DistanceToSegment(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                     std::int32_t, const Matrix*) const
{
    // The base has no copper, so it answers as not being on the layer. Callers must test for -1.0
    // before comparing gaps, since a gap of 0 or less counts as contact.
    return -1.0;
}

double cPCBObject::DistanceToPolygon(const CPoint*, int, std::int32_t, const Matrix*, bool) const
{
    return -1.0;
}

double cPCBObject::DistanceToPolyline(const CPoint*, int, std::int32_t, const Matrix*) const
{
    return -1.0;
}

double cPCBObject::DistanceToArc(const CRect&, CPoint, CPoint, const Matrix&, std::int32_t,
                                 const Matrix*) const
{
    return -1.0;
}

double cPCBObject::DistanceToShape(const CRect&, const Matrix&, std::int32_t, const Matrix*) const
{
    return -1.0;
}

bool cPCBObject::IsConnectedTo(const cPCBObject&, const Matrix*, const Matrix*, bool) const
{
    return false;
}
