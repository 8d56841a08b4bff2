/*
 * Keeps tracks joined to the pads and tracks they end on, and shapes the tail of a track being
 * routed. ReRouteFrom walks the attached tracks on edit copies taken from the transaction; for
 * each one StartReRoute picks the new end position, directly from a pad centre or through
 * ReRouteToTrack and the intersection searches. ShiftEnd then moves the vertices and appends the
 * tracks that must follow next, which feeds the walk. PlaceLastSegment and CleanupTail stand apart
 * from this and work on the last few vertices.
 */
#include "model/Geometry.h"
#include "model/IBoardDocument.h"
#include "model/IEditTransaction.h"
#include "model/cPad.h"
#include "model/cTrack.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Rubber-banding: tracks attached to a moved pad or track keep their ends on it, and the
// corner next to a moved end slides so that the moved segment keeps its direction. Also the
// placement of the last segment while a track is routed.

namespace {

int Sign(std::int64_t v)
{
    return (v > 0) - (v < 0);
}

// Widens to 64 bits before subtracting, so far apart coordinates do not overflow.
std::int64_t Manhattan(CPoint a, CPoint b)
{
    return std::abs(std::int64_t{a.x} - b.x) + std::abs(std::int64_t{a.y} - b.y);
}

// Candidate search of IntersectSegment and IntersectLine.
int IntersectTrack(const cTrack& track, CPoint& out, CPoint a, CPoint c, bool lineOnly)
{
    const double ax = a.x, ay = a.y;
    const double cdx = double(c.x) - ax, cdy = double(c.y) - ay;
    const double lenSq = cdx * cdx + cdy * cdy;
    double best = 1e34;
    int found = 0;
    // Only a strictly better score replaces the candidate, so the earlier segment wins a tie, and
    // out stays untouched when nothing is found.
    const auto consider = [&](double score, CPoint p) {
        if (score < best) {
            best = score;
            out = p;
            found = 1;
        }
    };
    for (int i = 1; i < track.GetCount(); ++i) {
        const CPoint P = track.PointAt(i - 1), Q = track.PointAt(i);
        const std::int64_t qpx = std::int64_t{Q.x} - P.x, qpy = std::int64_t{Q.y} - P.y;
        const std::int64_t cax = std::int64_t{c.x} - a.x, cay = std::int64_t{c.y} - a.y;
        const std::int64_t pax = std::int64_t{P.x} - a.x, pay = std::int64_t{P.y} - a.y;
        // Cross product of the track segment and a-c. It is zero when they are parallel or when
        // either has no length.
        const std::int64_t den = qpx * cay - qpy * cax;
        if (den != 0) {
            // w is the position along the track segment, v the one along a-c. For a = (0,0), c =
            // (10,0), P = (4,-5), Q = (4,5): den = -100, w = 0.5, v = 0.4, giving the point (4,0)
            // with score 16.
            const double w = (double(pay) * double(cax) - double(pax) * double(cay)) / double(den);
            if (w < 0 || w > 1)
                continue;
            const double v = (double(pay) * double(qpx) - double(pax) * double(qpy)) / double(den);
            // The track segment always limits the hit through w. In line mode v is free, so hits
            // before a or beyond c count too.
            if (!lineOnly && (v < 0 || v > 1))
                continue;
            const CPoint p{static_cast<std::int32_t>(a.x + std::floor(v * cdx + 0.5)),
                           static_cast<std::int32_t>(a.y + std::floor(v * cdy + 0.5))};
            // The score is the squared distance from a, so callers choose which hit they get by
            // the point they pass first.
            consider(v * v * lenSq, p);
        } else if (lineOnly && pax * cay - pay * cax == 0) {
            // A segment lying on the line has no single crossing, so its two ends stand in for it.
            // If a equals c, every segment comes here and the result is the track's vertex nearest
            // to a.
            for (const CPoint& e : {P, Q}) {
                const double ex = double(e.x) - ax, ey = double(e.y) - ay;
                consider(ex * ex + ey * ey, e);
            }
        }
    }
    return found;
}

} // namespace

int cTrack::IntersectSegment(CPoint& out, CPoint a, CPoint c) const
{
    return IntersectTrack(*this, out, a, c, false);
}

int cTrack::IntersectLine(CPoint& out, CPoint a, CPoint c) const
{
    return IntersectTrack(*this, out, a, c, true);
}

// Each segment is passed in walking direction, so out is the crossing met first. With 4 vertices
// and fromEnd, i = 1 tests vertex 3 towards vertex 2.
int cTrack::FirstCrossing(CPoint& out, const cTrack& other, bool fromEnd) const
{
    const int n = GetCount();
    for (int i = 1; i < n; ++i) {
        const CPoint a = fromEnd ? PointAt(n - i) : PointAt(i - 1);
        const CPoint c = fromEnd ? PointAt(n - i - 1) : PointAt(i);
        if (other.IntersectSegment(out, a, c))
            return i;
    }
    return 0;
}

// Candidates are the vertices and the hits of the horizontal and vertical lines through the point.
// For a track from (0,0) to (100,0) and the point (40,30), the best vertex scores 2500 and the
// vertical hit (40,0) scores 900, so (40,0) wins. An empty track leaves the point as it is.
void cTrack::NearestOrthoPoint(CPoint& point) const
{
    const CPoint p = point;
    double best = 1e50;
    CPoint result = p;
    const auto distSq = [&](CPoint q) {
        const double dx = double(q.x) - p.x, dy = double(q.y) - p.y;
        return dx * dx + dy * dy;
    };
    for (const CPoint& v : m_points) {
        if (distSq(v) < best) {
            best = distSq(v);
            result = v;
        }
    }
    CPoint c;
    // The step of 1 only gives the direction; IntersectLine does not stop at its second point.
    if (IntersectLine(c, p, {p.x + 1, p.y}) && distSq(c) < best) {
        best = distSq(c);
        result = c;
    }
    if (IntersectLine(c, p, {p.x, p.y + 1}) && distSq(c) < best)
        result = c;
    point = result;
}

bool cTrack::StartReRoute(cPCBObject* pObject, IEditTransaction& transaction,
                          std::vector<cTrack*>& follow)
{
    // The transaction may refuse the re-route. This is asked before the first change, so a refused
    // track keeps its vertices.
    if (!pObject || GetCount() < 2 || !transaction.AllowReRoute(this, pObject))
        return false;
    RemoveRedundantPoints();
    if (pObject->ClassType() == kTypePad) {
        const bool atEnd = pObject == m_pEnd;
        const CPoint v = *GetPoint(atEnd, 0);
        const CPoint centre = static_cast<const cPad&>(*pObject).GetCenter();
        if (!(v == centre))
            ShiftEnd(follow, atEnd, 1, centre.x - v.x, centre.y - v.y);
    } else {
        // Whatever is not a pad is cast to a track unchecked, so callers must pass one or the
        // other.
        ReRouteToTrack(follow, static_cast<cTrack*>(pObject), transaction);
    }
    Invalidate(nullptr);
    RecalcBounds(nullptr);
    return true;
}

void cTrack::ReRouteFrom(cPCBObject* pObject, IEditTransaction& transaction)
{
    // Depth first, as a recursion over the tracks to follow would run, but on a work stack of
    // its own: a long chain of attached tracks must not exhaust the call stack.
    struct Frame {
        cTrack* pTrack;
        std::vector<cTrack*> follow;
        std::size_t next = 0;
    };
    std::vector<Frame> stack(1);
    stack[0].pTrack = this;
    if (!StartReRoute(pObject, transaction, stack[0].follow))
        return;
    while (!stack.empty()) {
        // This reference dies when push_back grows the stack, so nothing may use top after the
        // push at the foot of the loop.
        Frame& top = stack.back();
        if (top.next == top.follow.size()) {
            // Waits until the followers are done, because they are fitted against this track's
            // vertices.
            top.pTrack->RemoveRedundantPoints();
            stack.pop_back();
            continue;
        }
        cTrack* pFrom = top.pTrack;
        cTrack* t = top.follow[top.next++];
        auto* pCopy = static_cast<cTrack*>(transaction.AddObject(t));
        if (!pCopy || pCopy == pFrom)
            continue;
        Frame frame;
        frame.pTrack = pCopy;
        // The copy is fitted to pFrom, the track already moved. ReRouteToTrack acts only on an end
        // whose link is exactly that object.
        if (pCopy->StartReRoute(pFrom, transaction, frame.follow))
            stack.push_back(std::move(frame));
    }
}

void cTrack::ReRouteToTrack(std::vector<cTrack*>& follow, cTrack* pOther, IEditTransaction&)
{
    if (m_pStart == pOther && GetCount() >= 2) {
        const bool fromEnd = m_pEnd != pOther;
        CPoint c;
        bool found = false;
        // When only the start is attached, the walk begins at the far end, so the longest clear
        // part survives. With 5 vertices and i = 2 the crossing lies between vertices 3 and 2, and
        // vertices 0 to 2 collapse onto it.
        if (const int i = FirstCrossing(c, *pOther, fromEnd)) {
            const int n = GetCount();
            // The part beyond the first crossing collapses onto it.
            if (fromEnd)
                for (int j = 0; j <= n - 1 - i; ++j)
                    PointAt(j) = c;
            else
                for (int j = i; j < n; ++j)
                    PointAt(j) = c;
            found = true;
        } else if (pOther->IntersectLine(c, PointAt(1), PointAt(0))) {
            found = true;
        } else {
            c = PointAt(0);
            pOther->NearestOrthoPoint(c);
        }
        // With a hit on the extended first segment, one vertex slides along its own line.
        // Otherwise two vertices shift together, so the first segment keeps its direction and
        // vertex 2 becomes the joint.
        if (!(c == PointAt(0)))
            ShiftEnd(follow, false, found ? 1 : 2, c.x - PointAt(0).x, c.y - PointAt(0).y);
    }
    // The count is tested and read anew, since ShiftEnd at the start may have inserted or removed
    // vertices.
    if (m_pEnd == pOther && GetCount() >= 2) {
        const int n = GetCount();
        CPoint c;
        bool found = false;
        for (int i = 1; i < n && !found; ++i) {
            if (pOther->IntersectSegment(c, PointAt(i - 1), PointAt(i))) {
                for (int j = i; j < n; ++j)
                    PointAt(j) = c;
                found = true;
            }
        }
        if (!found) {
            if (pOther->IntersectLine(c, PointAt(n - 2), PointAt(n - 1))) {
                found = true;
            } else {
                c = PointAt(n - 1);
                pOther->NearestOrthoPoint(c);
            }
        }
        const CPoint last = PointAt(GetCount() - 1);
        if (!(c == last))
            ShiftEnd(follow, true, found ? 1 : 2, c.x - last.x, c.y - last.y);
    }
}

void cTrack::ShiftEnd(std::vector<cTrack*>& follow, bool atEnd, int k, std::int32_t dx,
                      std::int32_t dy)
{
    if (GetCount() < 2)
        return;
    // Gives a two-vertex track a corner to bend at, so its opposite end can stay where it is.
    const auto insertMidpoint = [this] {
        const CPoint a = PointAt(0), b = PointAt(1);
        InsertPoint(1, static_cast<std::int32_t>((std::int64_t{a.x} + b.x) / 2),
                    static_cast<std::int32_t>((std::int64_t{a.y} + b.y) / 2));
    };
    bool haveCrossing = false;
    CPoint crossing;
    // The joint would be the opposite end itself. If that end is attached, it may not simply slide
    // away.
    if (k >= GetCount() - 1) {
        cPCBObject* pOpposite = atEnd ? m_pStart : m_pEnd;
        const CPoint opposite = *GetPoint(atEnd, GetCount() - 1);
        if (pOpposite && pOpposite->ClassType() == kTypePad) {
            const CPoint centre = static_cast<const cPad&>(*pOpposite).GetCenter();
            // If the pad centre is off the opposite vertex by exactly (dx, dy), the pad made the
            // same move and the track needs no extra bend.
            if (std::int64_t{centre.x} - opposite.x != dx ||
                std::int64_t{centre.y} - opposite.y != dy) {
                if (GetCount() == 2)
                    insertMidpoint();
                else
                    --k;
            }
        } else if (pOpposite) {
            if (GetCount() == 2) {
                const CPoint moving = *GetPoint(atEnd, 0);
                const auto& other = static_cast<const cTrack&>(*pOpposite);
                // Tries to keep the direction by sliding the opposite end along its track: the
                // shifted segment's line is cut with that track, and the hit nearest the moved end
                // is kept for later.
                if (other.IntersectLine(crossing, {moving.x + dx, moving.y + dy},
                                        {opposite.x + dx, opposite.y + dy}))
                    haveCrossing = true;
                else
                    insertMidpoint();
            } else {
                --k;
            }
        }
    }
    const int count = GetCount();
    // Must run before the vertices move, as NearestSegment finds the attachment on the old shape.
    // Vertices up to k change, so segments up to k + 1 do: with 6 vertices and k = 1 that is
    // segments 1 and 2 at the start, 4 and 5 at the end.
    for (cTrack* t : m_attached) {
        const CPoint a = t->m_pStart == this ? t->PointAt(0) : t->PointAt(t->GetCount() - 1);
        const int s = NearestSegment(a.x, a.y);
        if ((!atEnd && s <= k + 1) || (atEnd && s >= count - k - 1))
            follow.push_back(t);
    }
    if (k < count) {
        // The joint G goes where the line from the fixed neighbour N meets the shifted line of the
        // moved segment M-G. For (0,0), (100,0), (100,100) with the start moved by (10,20), x =
        // 100 meets y = 20 and the joint becomes (100,20).
        const CPoint G = *GetPoint(atEnd, k);
        const CPoint N = k + 1 < count ? *GetPoint(atEnd, k + 1) : G;
        const CPoint M = *GetPoint(atEnd, k - 1 >= 0 ? k - 1 : 0);
        std::int64_t fx = std::int64_t{G.x} - N.x, fy = std::int64_t{G.y} - N.y;
        std::int64_t mx = std::int64_t{G.x} - M.x, my = std::int64_t{G.y} - M.y;
        // Without a fixed neighbour, or with one on the same spot, the joint slides at right
        // angles to the moved segment. The next two tests cover a moved segment without length and
        // the case where both have none.
        if (fx == 0 && fy == 0) {
            fx = -my;
            fy = mx;
        }
        if (mx == 0 && my == 0) {
            mx = -fy;
            my = fx;
        }
        if (fx == 0 && fy == 0) {
            fx = 1;
            my = 1;
        }
        const CPoint Md{static_cast<std::int32_t>(std::int64_t{M.x} + dx),
                        static_cast<std::int32_t>(std::int64_t{M.y} + dy)};
        const auto i32 = [](std::int64_t v) {
            return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
        };
        CPoint J = G;
        // Parallel directions give no joint, so the moved segment turns horizontal, or vertical if
        // the fixed one is horizontal itself.
        if (fx * my - fy * mx != 0) {
            IntersectLines(J, N.x, N.y, i32(fx), i32(fy), Md.x, Md.y, i32(mx), i32(my));
        } else if (IntersectLines(J, N.x, N.y, i32(fx), i32(fy), Md.x, Md.y, 1, 0)) {
            mx = 1;
            my = 0;
        } else if (IntersectLines(J, N.x, N.y, i32(fx), i32(fy), Md.x, Md.y, 0, 1)) {
            mx = 0;
            my = 1;
        }
        // The joint has passed N, so the fixed segment would flip over. Its direction is mirrored
        // about the moved segment instead: with M = (0,0), G = (100,0), N = (200,100) and a move
        // of (0,150), the joint (250,150) is replaced by (150,150).
        if (Sign(std::int64_t{J.x} - N.x) != Sign(fx) ||
            Sign(std::int64_t{J.y} - N.y) != Sign(fy)) {
            CPoint reflected{i32(G.x - fx), i32(G.y - fy)};
            MirrorPoints(&reflected, 1, G.x, G.y, double(G.x) + double(mx),
                         double(G.y) + double(my));
            CPoint J2;
            if (IntersectLines(J2, N.x, N.y, i32(std::int64_t{G.x} - reflected.x),
                               i32(std::int64_t{G.y} - reflected.y), Md.x, Md.y, i32(mx), i32(my)))
                J = J2;
        }
        *GetPoint(atEnd, k) = ClampToExtents(J.x, J.y);
    }
    // Comes after the joint, which was worked out from the old position of M.
    for (int i = 0; i < std::min(k, count); ++i) {
        CPoint& p = *GetPoint(atEnd, i);
        p = ClampToExtents(std::int64_t{p.x} + dx, std::int64_t{p.y} + dy);
    }
    // Overrides the joint just placed: the opposite end has to land on the track it is attached
    // to.
    if (haveCrossing)
        *GetPoint(atEnd, GetCount() - 1) = ClampToExtents(crossing.x, crossing.y);
    RemoveLoops();
}

void cTrack::PlaceLastSegment(std::int32_t x, std::int32_t y, int mode, IBoardView* pView)
{
    const int n = GetCount();
    if (n == 0 || PointAt(n - 1) == CPoint{x, y})
        return;
    if (mode == kModeFree) {
        MoveHandle(n, x, y, 0, pView);
        return;
    }
    // The angled modes need a fixed vertex, the bend and the moving end.
    if (n < 3)
        return;
    const CPoint F = PointAt(n - 3);
    const std::int64_t dx = std::int64_t{x} - F.x, dy = std::int64_t{y} - F.y;
    CPoint bend{x, y};
    // The first leg runs along the axis of the larger displacement, the second is diagonal into
    // the pointer. From (0,0) to (100,30) the bend is (70,0). If the pointer is level with F, the
    // lines are parallel and the bend stays on the pointer.
    if (mode == kMode45) {
        const bool horizontal = std::abs(dx) > std::abs(dy);
        const int sx = horizontal ? 1 : 0, sy = horizontal ? 0 : 1;
        const int gx = Sign(dx), gy = Sign(dy);
        CPoint b;
        if (IntersectLines(b, F.x, F.y, sx, sy, x, y, gx, gy))
            bend = b;
        else if (IntersectLines(b, x, y, sx, sy, F.x, F.y, gx, gy))
            bend = b;
    } else if (mode == kMode90) {
        // The leg along the larger displacement comes first, as in the 45-degree mode.
        bend = std::abs(dx) > std::abs(dy) ? CPoint{x, F.y} : CPoint{F.x, y};
    }
    PointAt(n - 1) = {x, y};
    PointAt(n - 2) = bend;
    RecalcBounds(pView);
    Invalidate(pView);
}

void cTrack::CleanupTail()
{
    // Thins out the part before the tail; the last three vertices are never removed here. After a
    // removal i stays, so the next vertex is compared with the same one.
    for (int i = 0; i < GetCount() - 4 && GetCount() > 2;) {
        if (Manhattan(PointAt(i), PointAt(i + 1)) < 2)
            RemovePoint(i + 1);
        else
            ++i;
    }
    const int n = GetCount();
    if (n < 4)
        return;
    const CPoint A = PointAt(n - 4), B = PointAt(n - 3), C = PointAt(n - 2), D = PointAt(n - 1);
    const std::int64_t abx = std::int64_t{A.x} - B.x, aby = std::int64_t{A.y} - B.y;
    // Cross product of A-B and B-C, near zero when the three lie on one line. B is then
    // superfluous: (0,0), (50,0), (100,0) keeps only the outer two. The length limits spare short
    // legs, whose direction means little.
    const std::int64_t inLine = (std::int64_t{B.y} - C.y) * abx - (std::int64_t{B.x} - C.x) * aby;
    if (std::abs(inLine) <= 1 && Manhattan(B, C) > 5 && Manhattan(A, B) > 5) {
        RemovePoint(n - 3);
        return;
    }
    const std::int64_t parallel = (std::int64_t{C.y} - D.y) * abx - (std::int64_t{C.x} - D.x) * aby;
    // The bend has no length and the last leg runs on along A-B. B goes and the bend moves onto
    // the end: (0,0), (50,0), (50,0), (100,0) becomes (0,0), (100,0), (100,0), which keeps a
    // separate bend vertex before the last one.
    if (std::abs(parallel) <= 1 && B == C && Manhattan(C, D) > 5 && Manhattan(A, B) > 5) {
        RemovePoint(n - 3);
        PointAt(GetCount() - 2) = PointAt(GetCount() - 1);
    }
}
