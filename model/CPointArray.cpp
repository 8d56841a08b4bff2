/*
 * Implements an integer polygon with a chain of holes: building and copying it, testing and
 * cleaning its ring, offsetting its edges and merging the holes into the outline. The ring is
 * closed implicitly, so index arithmetic wraps from the last point to the first. Each node owns
 * the next one through m_pNext, while m_pPrev is a plain back pointer that must be mended whenever
 * a node is unlinked. Products of coordinates are taken in 128 bits where an exact sign decides
 * the result.
 */
#include "model/CPointArray.h"

#include "model/Geometry.h"
#include "model/SPolyMath.h"

#include <algorithm>
#include <cmath>

namespace {

CPoint Diff(CPoint p, CPoint q)
{
    return {p.x - q.x, p.y - q.y};
}

} // namespace

// A null pointer with a positive count gives that many value-initialised points, and a negative
// count is taken as zero.
CPointArray::CPointArray(const CPoint* pPoints, std::int32_t nCount)
{
    const std::int32_t n = std::max(nCount, 0);
    Reserve(n);
    if (pPoints)
        m_points.assign(pPoints, pPoints + n);
    else
        m_points.resize(static_cast<std::size_t>(n));
}

CPointArray::CPointArray(const CPointArray& other)
    : CPointArray(other.m_points.data(), other.GetCount())
{
}

CPointArray& CPointArray::operator=(const CPointArray& other)
{
    // Self-assignment is skipped because a vector must not be assigned from a range of its own
    // elements. The target keeps its own holes and links; only the points change.
    if (this != &other)
        SetPoints(other.m_points.data(), other.GetCount());
    return *this;
}

CPointArray::~CPointArray()
{
    // The hole chain is released one by one rather than recursively.
    std::unique_ptr<CPointArray> p = std::move(m_pNext);
    // The successor is moved out before the old node is deleted, so each node dies with an empty
    // m_pNext and a long chain cannot exhaust the stack.
    while (p)
        p = std::move(p->m_pNext);
}

void CPointArray::Reserve(std::int32_t nCapacity)
{
    // This count is kept apart from the vector's own capacity, which may be larger, and it is what
    // GetCapacity reports.
    m_nCapacity = nCapacity;
    m_points.reserve(static_cast<std::size_t>(nCapacity));
}

// Unlike the constructor, this needs a real pointer whenever the count is positive. The capacity
// grows if needed and never shrinks here.
void CPointArray::SetPoints(const CPoint* pPoints, std::int32_t nCount)
{
    const std::int32_t n = std::max(nCount, 0);
    if (m_nCapacity < n)
        Reserve(n);
    m_points.assign(pPoints, pPoints + n);
}

void CPointArray::Grow(std::int32_t nIncrement)
{
    Reserve(m_nCapacity + std::max(nIncrement, 0));
}

int CPointArray::Orientation() const
{
    if (m_points.size() < 3)
        return -1;
    const polymath::i128 area = polymath::RingArea2(m_points);
    // Only the sign matters: a negative ring area is clockwise, given that y points up.
    return area == 0 ? -1 : (area < 0 ? 1 : 0);
}

bool CPointArray::SelfIntersects() const
{
    const std::size_t n = m_points.size();
    // Each pair of edges is tested once. A meeting at either end of edge i is passed over, because
    // edge i + 1 shares a2, and the closing edge n - 1 shares a with edge 0.
    for (std::size_t i = 0; i < n; ++i) {
        const CPoint a = m_points[i], a2 = m_points[(i + 1) % n];
        for (std::size_t j = i + 1; j < n; ++j) {
            const CPoint b = m_points[j], b2 = m_points[(j + 1) % n];
            CPoint p;
            if (IntersectSegments(p, a.x, a.y, a2.x - a.x, a2.y - a.y, b.x, b.y, b2.x - b.x,
                                  b2.y - b.y) &&
                p != a && p != a2)
                return true;
        }
    }
    return false;
}

void CPointArray::Reverse()
{
    std::reverse(m_points.begin(), m_points.end());
}

int CPointArray::Clean()
{
    // Repeated points, cyclically.
    for (std::size_t i = 0; m_points.size() > 1 && i < m_points.size();) {
        // After an erase i stays put, since the following point has moved into its place and needs
        // the same test. The size check above stops a lone point from being compared with itself.
        if (m_points[i] == m_points[(i + 1) % m_points.size()])
            m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    // Collinear points, spikes that turn back included; each removal starts the scan again
    // just before the removed point.
    for (std::size_t i = 0; m_points.size() > 2 && i < m_points.size();) {
        const std::size_t n = m_points.size();
        const std::size_t j = (i + 1) % n, k = (i + 2) % n;
        if (polymath::Orient(m_points[i], m_points[j], m_points[k]) == 0) {
            m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(j));
            // Stepping back rechecks the triple that has just gained a new neighbour. For P, A, B,
            // A, Q the spike B goes first, leaving P, A, A, Q; the step back then finds P, A, A
            // with zero orientation and drops the repeated A.
            i = i > 0 ? i - 1 : 0;
        } else {
            ++i;
        }
    }
    if (SelfIntersects())
        return 1;
    return m_points.size() < 3 ? 2 : 0;
}

void CPointArray::Offset(std::int32_t d)
{
    const std::size_t n = m_points.size();
    if (n < 2)
        return;
    // Every new corner is computed from the old points; reading m_points would mix in neighbours
    // that have already moved.
    const std::vector<CPoint> old = m_points;
    // Turns the edge direction a quarter turn to the left and scales it to length d, rounded to
    // whole units. For e = (100, 0) and d = 10 the shift is (0, 10).
    const auto shift = [d](CPoint e) {
        const double len = std::hypot(double(e.x), double(e.y));
        return CPoint{static_cast<std::int32_t>(-std::floor(d * double(e.y) / len + 0.5)),
                      static_cast<std::int32_t>(std::floor(d * double(e.x) / len + 0.5))};
    };
    for (std::size_t i = 0; i < n; ++i) {
        const CPoint prev = old[(i + n - 1) % n], cur = old[i], next = old[(i + 1) % n];
        const CPoint in = Diff(cur, prev), out = Diff(next, cur);
        // A zero-length edge has no direction and would divide by zero in shift, so a point beside
        // one stays where it is.
        if (std::hypot(double(in.x), double(in.y)) < 1 ||
            std::hypot(double(out.x), double(out.y)) < 1)
            continue;
        // The new corner is where the two shifted edge lines cross. With points (0, 0), (100, 0),
        // (100, 100) and d = 10, the lines y = 10 and x = 90 move the middle point to (90, 10).
        const CPoint si = shift(in), so = shift(out);
        CPoint p;
        // Parallel neighbours give no new point; the point stays.
        if (IntersectLines(p, prev.x + si.x, prev.y + si.y, in.x, in.y, cur.x + so.x, cur.y + so.y,
                           out.x, out.y))
            m_points[i] = p;
    }
}

bool SegmentsIntersect(std::int32_t p1x, std::int32_t p1y, std::int32_t p2x, std::int32_t p2y,
                       std::int32_t q1x, std::int32_t q1y, std::int32_t q2x, std::int32_t q2y)
{
    using polymath::i128;
    // Differences of 32-bit values need 33 bits and their products more than 64, hence the two
    // wider types.
    const std::int64_t px = std::int64_t{p2x} - p1x, py = std::int64_t{p2y} - p1y;
    const std::int64_t qx = std::int64_t{q2x} - q1x, qy = std::int64_t{q2y} - q1y;
    i128 den = i128(qx) * py - i128(px) * qy;
    // Parallel segments never count as meeting, even when they overlap on one line.
    if (den == 0)
        return false;
    const std::int64_t rx = std::int64_t{q1x} - p1x, ry = std::int64_t{q1y} - p1y;
    i128 tn = i128(qx) * ry - i128(qy) * rx; // along P1-P2
    i128 un = i128(px) * ry - i128(py) * rx; // along Q1-Q2
    // With a positive denominator the fractions tn / den and un / den can be range-checked without
    // dividing.
    if (den < 0) {
        den = -den;
        tn = -tn;
        un = -un;
    }
    // Both ends of the edge count, but only the start of the bridge. For edge (0, 0)-(10, 0) and
    // bridge (5, 5)-(5, -5), den = 100 and tn = un = 50, so they meet. If the bridge ends at (5,
    // 0), un = den = 50 and they do not.
    return tn >= 0 && tn <= den && un >= 0 && un < den;
}

void CPointArray::AddHole(std::unique_ptr<CPointArray> pHole)
{
    if (!pHole)
        return;
    // The search runs to the tail, so holes keep the order in which they were added. A hole that
    // already has followers brings them along.
    CPointArray* last = this;
    while (last->m_pNext)
        last = last->m_pNext.get();
    pHole->m_pPrev = last;
    last->m_pNext = std::move(pHole);
}

void CPointArray::MergeHoles()
{
    // Each pass removes one node from the chain, either an empty hole or the one just bridged. An
    // outline without points has no vertex to bridge from, so its holes stay.
    while (m_pNext && !m_points.empty()) {
        if (m_pNext->m_points.empty()) {
            std::unique_ptr<CPointArray> empty = std::move(m_pNext);
            m_pNext = std::move(empty->m_pNext);
            if (m_pNext)
                m_pNext->m_pPrev = this;
            continue;
        }
        std::size_t o = 0;
        CPointArray* hole = m_pNext.get();
        std::size_t h = 0;
        const auto meets = [](CPoint e1, CPoint e2, CPoint q1, CPoint q2) {
            return SegmentsIntersect(e1.x, e1.y, e2.x, e2.y, q1.x, q1.y, q2.x, q2.y);
        };
        // Each move takes an end to another vertex; the moves are bounded so that a polygon
        // that crosses itself cannot keep the ends moving for ever.
        std::size_t budget = m_points.size();
        for (CPointArray* c = m_pNext.get(); c; c = c->Next())
            budget += c->m_points.size();
        budget = 4 * budget + 4;
        for (bool moved = true; moved && budget > 0;) {
            moved = false;
            // The bridge from H to O against the outline's edges.
            for (bool again = true; again && budget > 0;) {
                again = false;
                const std::size_t n = m_points.size();
                for (std::size_t j = 0; j < n; ++j) {
                    if (meets(m_points[(j + n - 1) % n], m_points[j], hole->m_points[h],
                              m_points[o])) {
                        if (j != o) {
                            // The end of the crossed edge becomes the new O, and the shorter list
                            // of suspects is scanned afresh because the bridge has changed.
                            o = j;
                            moved = again = true;
                            --budget;
                        }
                        break;
                    }
                }
            }
            // The bridge from O to H against every hole's edges.
            for (bool again = true; again && budget > 0;) {
                again = false;
                for (CPointArray* c = m_pNext.get(); c; c = c->Next()) {
                    const std::size_t n = c->m_points.size();
                    std::size_t k = 0;
                    while (k < n && !meets(c->m_points[(k + n - 1) % n], c->m_points[k],
                                           m_points[o], hole->m_points[h]))
                        ++k;
                    if (k == n)
                        continue;
                    if (c != hole || k != h) {
                        // The crossed edge may belong to another hole; that hole is then the one
                        // merged in this pass, and the first hole waits for a later one.
                        hole = c;
                        h = k;
                        moved = again = true;
                        --budget;
                    }
                    break;
                }
            }
        }
        // Splice: O, the hole from H once around and back to H, O again, the rest.
        const std::size_t hn = hole->m_points.size();
        const auto needed = static_cast<std::int32_t>(m_points.size() + hn + 2);
        while (m_nCapacity < needed)
            Grow(10);
        std::vector<CPoint> insert;
        insert.reserve(hn + 2);
        // Running to hn inclusive repeats H, which closes the hole. With outline A B C D, O = B,
        // and hole E F G, H = G, the result is A B G E F G B C D: 4 + 3 + 2 points.
        for (std::size_t k = 0; k <= hn; ++k)
            insert.push_back(hole->m_points[(h + k) % hn]);
        insert.push_back(m_points[o]);
        m_points.insert(m_points.begin() + static_cast<std::ptrdiff_t>(o) + 1, insert.begin(),
                        insert.end());
        // Unlink the hole and delete it.
        CPointArray* prev = hole->m_pPrev;
        std::unique_ptr<CPointArray> owned = std::move(prev->m_pNext);
        // The rest of the chain is handed to the predecessor before the merged hole is deleted,
        // otherwise the remaining holes would be deleted with it.
        prev->m_pNext = std::move(owned->m_pNext);
        if (prev->m_pNext)
            prev->m_pNext->m_pPrev = prev;
    }
}
