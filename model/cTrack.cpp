/*
 * Keeps a polyline of a given width whose start and end may each hang on a pad or on another
 * track, and serves editing, drawing, hit tests and distance checks on it. A link has two sides:
 * this track points at its end object, and that object lists this track. Code that changes an end
 * therefore goes through Unlist and List, or moves both sides itself. Loading can bring in
 * one-sided links, which AfterSerialize drops. Drags run from MoveHandle through DragSegment to
 * the clean-up of loops and surplus points, and finish by renewing the bounds. Link collection and
 * the plane search share the scratch mark kFlagMark.
 */
#include "model/cTrack.h"

#include "model/CDrawContext.h"
#include "model/CGroup.h"
#include "model/CLinkArray.h"
#include "model/CObjectExporter.h"
#include "model/CSnapGrid.h"
#include "model/ContextPopup.h"
#include "model/DisplayUnits.h"
#include "model/Geometry.h"
#include "model/IBoardDocument.h"
#include "model/IBoardView.h"
#include "model/IEditTransaction.h"
#include "model/LayerTable.h"
#include "model/SPoly.h"
#include "model/cPad.h"
#include "platform/CArchive.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

TAVO_IMPLEMENT_SERIAL(cTrack, cPoly, 0)

namespace {

constexpr std::size_t kMinReferenceBytes = 2;

// False for a null pointer, so callers that test IsPad first still need a null test before they
// treat the object as a track.
bool IsPad(const cPCBObject* p)
{
    return p && p->IsKindOf(cPad::ThisClass());
}

// A reference to a pad or a track (or none); any other object is a malformed file.
cPCBObject* ReadEndObject(CArchive& ar)
{
    CObject* pObject = ar.ReadObject(cPCBObject::ThisClass());
    if (!pObject)
        return nullptr;
    auto* p = static_cast<cPCBObject*>(pObject);
    // By class: a box's kind word may name a pad's or a track's type.
    if (!p->IsKindOf(cPad::ThisClass()) && !p->IsKindOf(cTrack::ThisClass()))
        CArchive::ThrowError(CArchiveException::badClass, "a track end names no pad or track");
    return p;
}

// Widened to 64 bits before subtracting, since the difference of two 32-bit coordinates may not
// fit in 32 bits.
std::int64_t Manhattan(CPoint a, CPoint b)
{
    return std::abs(std::int64_t{a.x} - b.x) + std::abs(std::int64_t{a.y} - b.y);
}

// Cross product of the steps a to b and b to c; zero when the three points lie on one line. (0,0),
// (10,0), (10,5) gives 10 * 5 - 0 * 0 = 50, a bend; (0,0), (10,0), (20,0) gives 0.
std::int64_t Cross(CPoint a, CPoint b, CPoint c)
{
    return (std::int64_t{b.x} - a.x) * (std::int64_t{c.y} - b.y) -
           (std::int64_t{b.y} - a.y) * (std::int64_t{c.x} - b.x);
}

int Sign(std::int64_t v)
{
    return (v > 0) - (v < 0);
}

// Rounds halves upwards for both signs: 2.5 becomes 3 and -2.5 becomes -2.
std::int32_t Round(double v)
{
    return static_cast<std::int32_t>(std::floor(v + 0.5));
}

} // namespace

cTrack::cTrack()
{
    m_width = kDefaultWidth;
}

// Takes over only the cPoly part. The end pointers and the attached list are not copied, because
// no pad or track lists the copy yet; TakeOverLinks or RestoreLink links it later.
cTrack::cTrack(const cTrack& source, IBoardDocument* pDocument) : cPoly(source, pDocument) {}

// The stored order is the cPoly record, start, end, then the counted list of attached tracks;
// reading must follow it exactly. What is read may be one-sided, because the objects refer to each
// other and cannot be compared until they are all loaded.
void cTrack::Serialize(CArchive& ar)
{
    cPoly::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteObject(m_pStart);
        ar.WriteObject(m_pEnd);
        ar.WriteCount(static_cast<std::uint32_t>(m_attached.size()));
        for (const cTrack* p : m_attached)
            ar.WriteObject(p);
        return;
    }
    m_pStart = ReadEndObject(ar);
    m_pEnd = ReadEndObject(ar);
    const std::uint32_t count = ar.ReadCount(kMinReferenceBytes);
    m_attached.clear();
    // Null references are skipped, so the list can end up shorter than the stored count and later
    // loops may use its entries without a null test.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (auto* p = ar.ReadObjectT<cTrack>())
            m_attached.push_back(p);
    }
}

std::unique_ptr<cPCBObject> cTrack::Clone(IBoardDocument* pDocument) const
{
    return std::make_unique<cTrack>(*this, pDocument);
}

int cTrack::Export(CObjectExporter& exporter) const
{
    return exporter.ExportTrack(m_points.data(), GetCount(), m_width, m_flags, m_layer);
}

// Counts from either end: with 5 points, index 1 from the end is point 3. Out of range gives null.
// The pointer leads into the point array, so fetch it again after adding or removing points.
CPoint* cTrack::GetPoint(bool fromEnd, int index)
{
    const int i = fromEnd ? GetCount() - 1 - index : index;
    if (i < 0 || i >= GetCount())
        return nullptr;
    return &PointAt(i);
}

const CPoint* cTrack::GetPoint(bool fromEnd, int index) const
{
    return const_cast<cTrack*>(this)->GetPoint(fromEnd, index);
}

// Adds without looking for duplicates on purpose: a track with both ends on this one is listed
// twice, once per end.
void cTrack::AddAttached(cTrack* pTrack)
{
    m_attached.push_back(pTrack);
}

// Erases one entry at most, so freeing one end of a doubly listed track leaves the entry of its
// other end in place.
void cTrack::RemoveAttached(cTrack* pTrack)
{
    const auto it = std::find(m_attached.begin(), m_attached.end(), pTrack);
    if (it != m_attached.end())
        m_attached.erase(it);
}

// The pointer is replaced before the lists are touched. Attaching the same object again removes
// one entry and adds one back, and a null object just detaches the end.
void cTrack::Attach(bool atEnd, cPCBObject* pObject)
{
    Unlist(std::exchange(atEnd ? m_pEnd : m_pStart, pObject));
    List(pObject);
}

// Anything that is not a pad is cast to a track, so an end may hold nothing but these two classes;
// ReadEndObject enforces that for loaded data. Null does nothing.
void cTrack::Unlist(cPCBObject* pObject)
{
    if (IsPad(pObject))
        static_cast<cPad*>(pObject)->RemoveTrack(this);
    else if (pObject)
        static_cast<cTrack*>(pObject)->RemoveAttached(this);
}

void cTrack::List(cPCBObject* pObject)
{
    if (IsPad(pObject))
        static_cast<cPad*>(pObject)->AddTrack(this);
    else if (pObject)
        static_cast<cTrack*>(pObject)->AddAttached(this);
}

// Needs a non-null object: null would fall through to the track branch and be dereferenced.
bool cTrack::IsListedBy(const cPCBObject* pObject) const
{
    if (IsPad(pObject)) {
        const auto& list = static_cast<const cPad*>(pObject)->GetAttachedTracks();
        return std::find(list.begin(), list.end(), this) != list.end();
    }
    const auto& list = static_cast<const cTrack*>(pObject)->m_attached;
    return std::find(list.begin(), list.end(), this) != list.end();
}

// Records this track's own ends and the ends of other tracks that lie on it. The start goes into
// pTarget and the end into pExtra, the fields that BreakLink and RestoreLink test. Links to
// objects carrying the scratch mark are left out.
void cTrack::CollectLinks(CLinkArray& links)
{
    LinkRecord own{this, 0, nullptr, nullptr};
    if (m_pStart && !(m_pStart->GetFlags() & kFlagMark)) {
        own.kind |= kLinkStart;
        own.pTarget = m_pStart;
    }
    if (m_pEnd && !(m_pEnd->GetFlags() & kFlagMark)) {
        own.kind |= kLinkEnd;
        own.pExtra = m_pEnd;
    }
    if (own.kind)
        links.Add(own);
    for (cTrack* t : m_attached) {
        if (t->GetFlags() & kFlagMark)
            continue;
        // Built from the attached track's side, with t as the subject and this track as the
        // target, because the pointer to be broken or restored is held by t.
        LinkRecord r{t, 0, nullptr, nullptr};
        if (t->m_pStart == this) {
            r.kind |= kLinkStart;
            r.pTarget = this;
        }
        if (t->m_pEnd == this) {
            r.kind |= kLinkEnd;
            r.pExtra = this;
        }
        if (r.kind)
            links.Add(r);
    }
}

// The record only tells which ends to free; the object that loses the entry is the one currently
// pointed at. An end that is already null is skipped, so a repeated call does not remove a second
// list entry.
void cTrack::BreakLink(const LinkRecord& link)
{
    if (link.pTarget && m_pStart) {
        cPCBObject* p = std::exchange(m_pStart, nullptr);
        // The same object may be the end too; its list holds this track once per end.
        Unlist(p);
    }
    if (link.pExtra && m_pEnd) {
        cPCBObject* p = std::exchange(m_pEnd, nullptr);
        Unlist(p);
    }
}

// Puts back both the pointer and the list entry. It expects the ends to be free, since a pointer
// still set would be overwritten without its object being told.
void cTrack::RestoreLink(const LinkRecord& link)
{
    if (link.pTarget) {
        m_pStart = static_cast<cPCBObject*>(link.pTarget);
        List(m_pStart);
    }
    if (link.pExtra) {
        m_pEnd = static_cast<cPCBObject*>(link.pExtra);
        List(m_pEnd);
    }
}

// Moves both sides of each link to the replacement, which must be a cTrack without links of its
// own, as its end pointers are simply overwritten.
void cTrack::TakeOverLinks(cPCBObject* pReplacement)
{
    auto* pClone = static_cast<cTrack*>(pReplacement);
    pClone->m_pStart = m_pStart;
    pClone->m_pEnd = m_pEnd;
    // Runs once per end even if both ends hang on the same object, so that object swaps two
    // entries, matching the one entry per end rule.
    for (cPCBObject* p : {m_pStart, m_pEnd}) {
        if (!p)
            continue;
        Unlist(p);
        pClone->List(p);
    }
    m_pStart = m_pEnd = nullptr;
    // A track listed twice is pushed twice, which keeps its two entries. Both its ends are
    // redirected on the first visit, and the second visit finds nothing left to change.
    for (cTrack* t : m_attached) {
        pClone->m_attached.push_back(t);
        if (t->m_pEnd == this)
            t->m_pEnd = pClone;
        if (t->m_pStart == this)
            t->m_pStart = pClone;
    }
    m_attached.clear();
}

// Keeps a link only if both sides agree. If this track names a pad as its start but the pad does
// not list the track, the start is cleared; a listed track with neither end here is dropped.
// Otherwise later unlinking would work on half links.
void cTrack::AfterSerialize()
{
    if (m_pStart && !IsListedBy(m_pStart))
        m_pStart = nullptr;
    if (m_pEnd && !IsListedBy(m_pEnd))
        m_pEnd = nullptr;
    std::erase_if(m_attached,
                  [this](const cTrack* t) { return t->m_pStart != this && t->m_pEnd != this; });
}

// Grows the box by half the width, rounded up: width 5 gives 3, width 4 gives 2. It relies on
// m_rect being current, so shape changes must be followed by RecalcBounds.
CRect cTrack::GetBoundingRect() const
{
    return m_rect.Normalized().Inflated(
        static_cast<std::int32_t>((std::int64_t{m_width} + 1) >> 1));
}

// One handle per point followed by one per segment: 3 points give 5 handles, 1 to 3 for the points
// and 4 and 5 for the segments. The lower limit turns the -1 of an empty track into 0.
int cTrack::GetHandleCount() const
{
    return std::max(0, 2 * GetCount() - 1);
}

std::int32_t cTrack::GetType() const
{
    return kTypeTrack;
}

void cTrack::AppendContextMenu(QMenu* pMenu)
{
    AppendContextPopup(pMenu, kContextMenu);
}

QString cTrack::GetToolTip() const
{
    return (FormatLength(m_width) + QStringLiteral(" Track")).left(260);
}

// Compares squared distances, so a point counts when it is less than about 1.4 units from the
// centre line, which leaves room for rounded coordinates. The width plays no part.
bool cTrack::IsPointOnTrack(std::int32_t x, std::int32_t y) const
{
    for (int i = 1; i < GetCount(); ++i) {
        const CPoint P = PointAt(i - 1), Q = PointAt(i);
        if (PointSegmentDistSq(x, y, P.x, P.y, Q.x, Q.y) < 2.0)
            return true;
    }
    return false;
}

// Returns the index of the segment's second point, from 1 upwards, or -1 without a segment. On a
// tie the earlier segment wins.
int cTrack::NearestEdge(std::int32_t x, std::int32_t y) const
{
    if (GetCount() < 2)
        return -1;
    int best = -1;
    double bestSq = 1e89;
    for (int i = 1; i < GetCount(); ++i) {
        const CPoint P = PointAt(i - 1), Q = PointAt(i);
        const double d = PointSegmentDistSq(x, y, P.x, P.y, Q.x, Q.y);
        if (d < bestSq) {
            bestSq = d;
            best = i;
        }
    }
    return best;
}

void cTrack::RemoveRedundantPoints()
{
    if (GetCount() <= 2)
        return;
    // Drops a point that coincides with the one before it or lies one unit away along an axis. The
    // index stays put after a removal so that the next point is measured from the same kept point.
    // Two points are kept in any case.
    for (int i = 0; i < GetCount() - 1 && GetCount() > 2;) {
        if (Manhattan(PointAt(i), PointAt(i + 1)) < 2)
            RemovePoint(i + 1);
        else
            ++i;
    }
    for (int i = 1; i < GetCount() - 1 && GetCount() > 2;) {
        if (Cross(PointAt(i - 1), PointAt(i), PointAt(i + 1)) == 0) {
            RemovePoint(i);
            i = 2;
        } else {
            ++i;
        }
    }
}

// Cuts out the part of the path between two segments that cross, and starts over after each cut
// because the indices have shifted. Every cut removes at least one point, so the loop ends.
void cTrack::RemoveLoops()
{
    bool changed = true;
    while (changed) {
        changed = false;
        const int n = GetCount();
        for (int i = 1; i < n && !changed; ++i) {
            // Starts two segments further on, as neighbouring segments share a point and would
            // count as crossing.
            for (int j = i + 2; j < n && !changed; ++j) {
                // The crossing of the first and the last segment stays.
                if (i == 1 && j == n - 1)
                    continue;
                const CPoint A = PointAt(i - 1), B = PointAt(i);
                const CPoint C = PointAt(j - 1), D = PointAt(j);
                CPoint c;
                if (IntersectSegments(c, A.x, A.y, B.x - A.x, B.y - A.y, C.x, C.y, D.x - C.x,
                                      D.y - C.y)) {
                    // For (0,0), (10,0), (10,10), (5,10), (5,-5), (0,-5), segments 1 and 4 cross
                    // at (5,0). Point 1 becomes (5,0), points 2 and 3 go, and (0,0), (5,0),
                    // (5,-5), (0,-5) remain.
                    PointAt(i) = c;
                    RemovePoints(i + 1, j - 1 - i);
                    changed = true;
                }
            }
        }
    }
}

// Shortens an end that runs along the track it is attached to. Pads are skipped, and the point
// count is tested anew for the second end because the first may have lost a point.
void cTrack::SnapEndsToTracks()
{
    for (const bool atEnd : {false, true}) {
        cPCBObject* pObject = atEnd ? m_pEnd : m_pStart;
        if (!pObject || IsPad(pObject) || GetCount() < 2)
            continue;
        const auto& other = static_cast<const cTrack&>(*pObject);
        const CPoint E = *GetPoint(atEnd, 0);
        const CPoint B = *GetPoint(atEnd, 1);
        const int s = other.NearestSegment(E.x, E.y);
        if (s < 1)
            continue;
        const CPoint S0 = other.PointAt(s - 1), S1 = other.PointAt(s);
        const std::int64_t cross = (std::int64_t{E.x} - B.x) * (std::int64_t{S1.y} - S0.y) -
                                   (std::int64_t{E.y} - B.y) * (std::int64_t{S1.x} - S0.x);
        // Only an end segment exactly parallel to the other track's segment is treated; one that
        // meets it at an angle keeps its end point.
        if (cross != 0)
            continue;
        CPoint projected = B;
        if (!ClosestPointOnSegment(projected, S0.x, S0.y, S1.x, S1.y))
            continue;
        // When the neighbouring point already lies on the other track, it can serve as the end.
        // With the other segment from (0,0) to (100,0), an end at (50,0) and its neighbour at
        // (80,0), the end point goes and the track ends at (80,0).
        if (projected == B)
            RemovePoint(atEnd ? GetCount() - 1 : 0);
        else
            *GetPoint(atEnd, 0) = projected;
    }
}

// Tells whether a pad with at least one of the given plane bits can be reached through track
// links. Pads are tested but not passed through. The marks must be clear on entry, since a track
// already marked counts as visited.
bool cTrack::ReachesPlanePad(std::uint32_t bits)
{
    // Every track is marked when first reached and keeps the mark until the search ends, so
    // each is examined once however many paths lead to it; a work list instead of recursion
    // keeps long chains off the stack.
    const auto padConnects = [&](const cPad& pad) {
        return (pad.GetPlaneConnections() & bits) != 0;
    };
    std::vector<cTrack*> marked{this};
    std::vector<cTrack*> pending{this};
    m_flags |= kFlagMark;
    const auto reach = [&](cTrack* t) {
        if (t->m_flags & kFlagMark)
            return;
        t->m_flags |= kFlagMark;
        marked.push_back(t);
        pending.push_back(t);
    };
    bool found = false;
    while (!pending.empty() && !found) {
        cTrack* t = pending.back();
        pending.pop_back();
        for (cPCBObject* p : {t->m_pStart, t->m_pEnd}) {
            if (!p)
                continue;
            if (IsPad(p)) {
                if (padConnects(static_cast<const cPad&>(*p))) {
                    found = true;
                    break;
                }
            } else {
                reach(static_cast<cTrack*>(p));
            }
        }
        if (!found)
            for (cTrack* a : t->m_attached)
                reach(a);
    }
    // Runs after an early find too; a mark left behind would hide the track from the next search
    // and from CollectLinks.
    for (cTrack* t : marked)
        t->m_flags &= ~kFlagMark;
    return found;
}

// Returns null when the track belongs to the given net, when it reaches a pad tied to the plane on
// this layer, or when no segment is at least one unit long. Otherwise the caller owns the merged
// outline of the segments.
std::unique_ptr<SPoly> cTrack::MakeClearanceOutline(std::int32_t layer, std::uint32_t flags,
                                                    std::int32_t clearance, const cNet* pNet) const
{
    if ((flags & (kOutlineSkipSameNet | kOutlineTrackNet)) && pNet && m_pGroup &&
        m_pGroup->m_pNet == pNet)
        return nullptr;
    if (flags & kOutlineTrackPlanePad) {
        // The plane-connection bit of the layer: Top, Bottom, Inner 1 to 4.
        std::uint32_t bit = 0;
        switch (layer) {
        case 1:
            bit = cPad::kPlaneTop;
            break;
        case 2:
            bit = cPad::kPlaneBottom;
            break;
        case 5:
        case 6:
        case 7:
        case 8:
            // Layers 5 to 8 shift by 0 to 3, so layer 7 takes the third inner bit. This depends on
            // the four inner bits being adjacent and in layer order.
            bit = cPad::kPlaneInner1 << (layer - 5);
            break;
        default:
            break;
        }
        // The search only sets and clears scratch marks.
        if (bit && const_cast<cTrack*>(this)->ReachesPlanePad(bit))
            return nullptr;
    }
    double r = m_width * 0.5;
    if (flags & kOutlineGrow)
        r += clearance;
    std::unique_ptr<SPoly> pResult;
    for (int i = 1; i < GetCount(); ++i) {
        const CPoint P = PointAt(i - 1), Q = PointAt(i);
        const double dx = double(Q.x) - P.x, dy = double(Q.y) - P.y;
        const double len = std::sqrt(dx * dx + dy * dy);
        // Skips segments with no usable direction; the division by the length below would fail for
        // coinciding points.
        if (len < 1.0)
            continue;
        const double ux = dx * r / len, uy = dy * r / len;
        const std::int64_t a = Round(uy), b = Round(ux), c = Round(0.38268 * uy),
                           e = Round(0.38268 * ux);
        const auto pt = [](CPoint base, std::int64_t ox, std::int64_t oy) {
            return CPoint{static_cast<std::int32_t>(base.x + ox),
                          static_cast<std::int32_t>(base.y + oy)};
        };
        // Four corners round P, then four round Q, forming a stretched octagon in place of round
        // caps. With r = 100 and a segment along +x, a = c = 0, b = 100 and e = 38: P gets the
        // offsets (-38,100), (-100,38), (-100,-38), (-38,-100), and Q the same ones mirrored.
        const CPoint outline[8] = {pt(P, -e - a, b - c),  pt(P, -b - c, e - a),
                                   pt(P, -b + c, -e - a), pt(P, -e + a, -b - c),
                                   pt(Q, e + a, c - b),   pt(Q, b + c, a - e),
                                   pt(Q, b - c, e + a),   pt(Q, e - a, b + c)};
        auto pPart = std::make_unique<SPoly>();
        pPart->SetPoints(outline, 8);
        pPart->Orient(1);
        if (!pResult)
            pResult = std::move(pPart);
        else
            pResult->Union(*pPart);
    }
    return pResult;
}

void cTrack::StretchAttached(IEditTransaction& transaction)
{
    // Both pointers are copied into the loop's list beforehand, so re-routing from the start
    // object cannot change which object is handled second.
    for (cPCBObject* p : {m_pStart, m_pEnd})
        if (p && !(p->GetFlags() & kFlagHidden))
            ReRouteFrom(p, transaction);
    // A copy of the list: re-routing takes tracks into the edit and moves their links.
    const std::vector<cTrack*> attached = m_attached;
    for (cTrack* t : attached) {
        if (t->GetFlags() & kFlagHidden)
            continue;
        // The transaction's object is re-routed, not t itself; if the transaction returns none, t
        // is left as it is.
        auto* pCopy = static_cast<cTrack*>(transaction.AddObject(t));
        if (pCopy)
            pCopy->ReRouteFrom(this, transaction);
    }
}

// Shifts the segment between points k - 1 and k parallel to itself until it passes through p. Its
// corners slide along the neighbouring segments, whose directions stay the same.
void cTrack::DragSegment(int k, CPoint p, std::uint32_t keyFlags)
{
    // Gives a one-unit step that sets the direction in which the corner at an attached end will
    // slide. A horizontal or vertical segment gets a perpendicular step. For a slanted one, the
    // axis with the larger offset relative to the segment wins: A (0,0), B (100,50) and p (20,40)
    // give G = 0.8 and H = 0.2, so the step is (0,1).
    const auto nudge = [&](bool atEnd) {
        const CPoint A = *GetPoint(atEnd, 0);
        const CPoint B = *GetPoint(atEnd, 1);
        // Direction of the end segment: from vertex 0 at the start, into the last vertex at
        // the end.
        const std::int64_t dx = atEnd ? std::int64_t{A.x} - B.x : std::int64_t{B.x} - A.x;
        const std::int64_t dy = atEnd ? std::int64_t{A.y} - B.y : std::int64_t{B.y} - A.y;
        if (dx == 0 || dy == 0)
            return CPoint{-Sign(dy), Sign(dx)};
        const double G = (double(p.y) - A.y) / double(dy);
        const double H = (double(p.x) - A.x) / double(dx);
        if (std::abs(G) >= std::abs(H))
            return CPoint{0, Sign(static_cast<std::int64_t>(G > 0) - (G < 0))};
        return CPoint{Sign(static_cast<std::int64_t>(H > 0) - (H < 0)), 0};
    };
    // Without Shift or Control an attached end stays within a unit of its place, and a new
    // connecting segment grows from it. For a two-point track attached at both ends, k = 1 becomes
    // 2 of 3 points, so the second test applies as well and the dragged segment ends up in the
    // middle of 4 points.
    if (!(keyFlags & (kKeyShift | kKeyControl))) {
        if (k == 1 && m_pStart) {
            const CPoint n = nudge(false);
            const CPoint v0 = PointAt(0);
            InsertPoint(0, v0.x, v0.y);
            PointAt(0) = {v0.x + n.x, v0.y + n.y};
            k = 2;
        }
        if (k == GetCount() - 1 && m_pEnd) {
            const CPoint n = nudge(true);
            const CPoint last = m_points.back();
            AddPoint({last.x + n.x, last.y + n.y}, nullptr);
        }
    }
    const int count = GetCount();
    const CPoint P = PointAt(k - 1), Q = PointAt(k);
    const CPoint d{Q.x - P.x, Q.y - P.y};
    CPoint R = PointAt((k - 2 + count) % count);
    CPoint N = PointAt((k + 1) % count);
    // A first or last segment has no neighbour on that side, so a perpendicular one is assumed,
    // replacing the wrapped index. Dragging (0,0) to (100,0) through (40,30) thus gives (0,30) to
    // (100,30).
    if (k == 1)
        R = {P.x - d.y, P.y + d.x};
    if (k == count - 1)
        N = {Q.x - d.y, Q.y + d.x};
    CPoint P2, Q2;
    // Both corners are computed before either is written, so a failed intersection moves neither
    // of them.
    if (!IntersectLines(P2, p.x, p.y, d.x, d.y, P.x, P.y, P.x - R.x, P.y - R.y) ||
        !IntersectLines(Q2, p.x, p.y, d.x, d.y, Q.x, Q.y, N.x - Q.x, N.y - Q.y))
        return;
    PointAt(k - 1) = ClampToExtents(P2.x, P2.y);
    PointAt(k) = ClampToExtents(Q2.x, Q2.y);
    RemoveLoops();
    RemoveRedundantPoints();
}

// Handles up to the point count move points and the rest move segments: with 4 points, handle 6
// drags segment 2. Control on an inner point inserts a point instead of moving it. Returns 0 when
// nothing was done.
int cTrack::MoveHandle(int handle, std::int32_t x, std::int32_t y, std::uint32_t keyFlags,
                       IBoardView* pView)
{
    const int count = GetCount();
    // A track without a segment has no handles to drag.
    if (count < 2 || handle < 1 || handle > GetHandleCount())
        return 0;
    const CPoint p = ClampToExtents(x, y);
    if (handle > count) {
        DragSegment(handle - count, p, keyFlags);
    } else if ((keyFlags & kKeyControl) && handle > 1 && handle < count) {
        InsertNextTo(handle, p.x, p.y);
    } else {
        // Tested before detaching, so a drag that ends where it began keeps the link.
        if (PointAt(handle - 1) == p)
            return 0;
        // Moving an end point away breaks its link on both sides; the object there must not go on
        // listing this track.
        if (handle == 1 && m_pStart)
            Unlist(std::exchange(m_pStart, nullptr));
        if (handle == count && m_pEnd)
            Unlist(std::exchange(m_pEnd, nullptr));
        PointAt(handle - 1) = p;
        RemoveLoops();
        RemoveRedundantPoints();
    }
    // Needed after each kind of change above, since GetBoundingRect and IntersectsRect work from
    // the stored box.
    RecalcBounds(pView);
    Invalidate(pView);
    return 1;
}

void cTrack::Draw(CDrawContext& dc)
{
    if (dc.GetLayer() != m_layer || m_points.empty())
        return;
    const bool highlight = (m_flags & kFlagDRCError) != 0;
    dc.SelectPen(0, m_width, highlight ? kErrorColour : dc.GetColour());
    const Matrix m = dc.GetMatrix();
    dc.Polyline(m_points.data(), GetCount(), &m);
    dc.RestorePen();
}

void cTrack::DrawSelected(CDrawContext& dc, int mode)
{
    if (!m_points.empty()) {
        const Matrix m = dc.GetMatrix();
        dc.Polyline(m_points.data(), GetCount(), &m);
    }
    cPCBObject::DrawSelected(dc, mode);
}

// The best squared distance is passed in and lowered with each hit, so later segments have to beat
// earlier ones and objects tried before. Without a hit, point and bestSq stay as they were and
// null is returned.
cPCBObject* cTrack::Snap(CPoint& point, const CSnapGrid& grid, std::int64_t& bestSq)
{
    bool improved = false;
    for (int i = 1; i < GetCount(); ++i) {
        const CPoint P = PointAt(i - 1), Q = PointAt(i);
        CPoint candidate = point;
        const std::int64_t d = grid.SnapToSegment(candidate, P.x, P.y, Q.x, Q.y, bestSq);
        if (d >= 0) {
            point = candidate;
            bestSq = d;
            improved = true;
        }
    }
    return improved ? this : nullptr;
}

// Returns the layer mask on a hit, otherwise 0. The cheap box test comes first; point 0 is tested
// before the loop and the others as second points of their segments.
std::uint32_t cTrack::IntersectsRect(const CRect& rect) const
{
    const CRect r = rect.Normalized();
    if (m_points.empty() || m_rect.Normalized().Inflated(m_width).Intersected(r).IsEmpty())
        return 0;
    const std::uint32_t mask = GetLayerMask();
    if (r.Contains(m_points[0].x, m_points[0].y))
        return mask;
    // Half the width, but at least 10 units, so thin tracks can still be picked: width 250 gives
    // 125, width 12 gives 10.
    const std::int64_t t = m_width >= 20 ? m_width / 2 : 10;
    const double t2 = double(t) * double(t);
    const CPoint corners[4] = {
        {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    for (int i = 1; i < GetCount(); ++i) {
        const CPoint P = PointAt(i - 1), Q = PointAt(i);
        if (r.Contains(Q.x, Q.y))
            return mask;
        const CRect seg =
            CRect{P.x, P.y, Q.x, Q.y}.Normalized().Inflated(static_cast<std::int32_t>(t));
        if (seg.Intersected(r).IsEmpty())
            continue;
        if (SegmentHitsRect(r, P.x, P.y, Q.x, Q.y))
            return mask;
        // Catches a rectangle that misses the centre line but has a corner within reach of it.
        for (const CPoint& c : corners)
            if (PointSegmentDistSq(c.x, c.y, P.x, P.y, Q.x, Q.y) < t2)
                return mask;
    }
    return 0;
}

std::uint32_t cTrack::IntersectsPolygon(const CPoint* points, int n) const
{
    if (n <= 0)
        return 0;
    const std::int64_t h = std::max<std::int64_t>(m_width / 2, 100);
    // This is the square of h / 2: width 400 gives h = 200 and a reach of 100 units, and thin
    // tracks still get 50.
    const double limit = double(h * h / 4);
    const std::uint32_t mask = GetLayerMask();
    for (int i = 1; i < GetCount(); ++i) {
        const CPoint P = PointAt(i - 1), Q = PointAt(i);
        // Testing Q alone is enough: if P is inside and Q outside, the segment crosses an edge and
        // the loop below finds it.
        if (PointInPolygon(points, n, Q.x, Q.y, nullptr))
            return mask;
        // Starting from the last point includes the closing edge of the polygon.
        CPoint prev = points[n - 1];
        for (int j = 0; j < n; ++j) {
            const CPoint E = points[j];
            CPoint c;
            // Two segments that do not cross are closest at an end point of one of them, hence the
            // four point tests.
            if (IntersectSegments(c, P.x, P.y, Q.x - P.x, Q.y - P.y, prev.x, prev.y, E.x - prev.x,
                                  E.y - prev.y) ||
                PointSegmentDistSq(P.x, P.y, prev.x, prev.y, E.x, E.y) <= limit ||
                PointSegmentDistSq(Q.x, Q.y, prev.x, prev.y, E.x, E.y) <= limit ||
                PointSegmentDistSq(prev.x, prev.y, P.x, P.y, Q.x, Q.y) <= limit ||
                PointSegmentDistSq(E.x, E.y, P.x, P.y, Q.x, Q.y) <= limit)
                return mask;
            prev = E;
        }
    }
    return 0;
}

double cTrack::DistanceToSegment(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                 std::int32_t layer, const Matrix* pPlacement) const
{
    // The geometry works on the points handed to the lambda, not on m_points, because a placement
    // may apply; the other distance methods follow the same pattern.
    return PlacedDistance(layer, pPlacement, [&](const CPoint* p, int count) {
        return PolylineSegmentDistSq(p, count, x1, y1, x2, y2);
    });
}

double cTrack::DistanceToPolygon(const CPoint* points, int n, std::int32_t layer,
                                 const Matrix* pPlacement, bool insideTest) const
{
    return PlacedDistance(layer, pPlacement, [&](const CPoint* p, int count) {
        return PolygonPolylineDistSq(points, n, p, count, insideTest);
    });
}

double cTrack::DistanceToPolyline(const CPoint* points, int n, std::int32_t layer,
                                  const Matrix* pPlacement) const
{
    return PlacedDistance(layer, pPlacement, [&](const CPoint* p, int count) {
        return PolylinePolylineDistSq(p, count, points, n);
    });
}

double cTrack::DistanceToArc(const CRect& box, CPoint start, CPoint end, const Matrix& arcMatrix,
                             std::int32_t layer, const Matrix* pPlacement) const
{
    return PlacedDistance(layer, pPlacement, [&](const CPoint* p, int count) {
        return ArcPolylineDistSq(box, start, end, &arcMatrix, p, count);
    });
}

double cTrack::DistanceToShape(const CRect& box, const Matrix& ellipseMatrix, std::int32_t layer,
                               const Matrix* pPlacement) const
{
    return PlacedDistance(layer, pPlacement, [&](const CPoint* p, int count) {
        return EllipsePolylineDistSq(p, count, box, &ellipseMatrix);
    });
}

// Takes part only on copper layers. The centre line is placed on the board, on the mirrored layer
// for the bottom side, and the other object measures its distance to it. Just an exact zero
// counts, so copper that is merely near does not connect.
bool cTrack::IsConnectedTo(const cPCBObject& other, const Matrix* pOtherPlacement,
                           const Matrix* pOwnPlacement, bool bottomSide) const
{
    if (!(GetLayerMask() & kCopperLayerMask) || m_points.empty())
        return false;
    const std::int32_t layer = bottomSide ? MirrorLayer(m_layer) : m_layer;
    // Must live as long as pts, which may refer to the points stored in it.
    std::vector<CPoint> scratch;
    const auto pts = PlacedPoints(pOwnPlacement, scratch);
    return other.DistanceToPolyline(pts.data(), static_cast<int>(pts.size()), layer,
                                    pOtherPlacement) == 0.0;
}
