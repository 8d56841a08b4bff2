// Boolean operations on polygon sets.
//
// The operands' edges are split at every crossing, touching vertex and collinear overlap
// (found by a sweep over edge boxes), merged where they coincide, and swept once more in
// x order with a status line of non-crossing edges: the edge below each new edge gives the
// winding numbers of both operands on either side, so every edge knows at once whether it
// bounds the result and which way round. The result edges are traced into rings, and the
// nearest result edge below each ring's leftmost vertex places the ring in the tree. All
// decisions are exact integer predicates; only crossing points are rounded (half up), and
// edges moved by that rounding are checked again until nothing changes.

#include "model/SPoly.h"
#include "model/SPolyMath.h"
#include "model/SPolySweep.h"
#include "platform/CWorkerPool.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <map>
#include <memory_resource>
#include <set>
#include <span>
#include <tuple>
#include <unordered_map>

using polymath::i128;
using polymath::LexLess;
using polymath::Orient;
using polymath::PointKey;
using polymath::Sign;

// Builds result trees; a friend of SPoly, so it can link contours directly.
class SPolyBuilder {
public:
    static void Replace(SPoly& target, std::vector<std::unique_ptr<SPoly>>& contours,
                        const std::vector<int>& parent);
    static void Merge(SPoly& target, std::vector<SPoly*>& nodesA, const std::vector<char>& passive,
                      std::vector<std::unique_ptr<SPoly>>& contours, std::vector<int>& parents);
    // Sets the ring as SetPoints does, taking the points over; a ring that lost vertices
    // gives back the room they took.
    static void TakePoints(SPoly& target, std::vector<CPoint>&& points)
    {
        target.m_points = std::move(points);
        if (target.m_points.capacity() > target.m_points.size())
            target.m_points.shrink_to_fit();
        target.m_nCount = static_cast<std::int32_t>(target.m_points.size());
        target.RecalcBox();
    }
};

using polymath::Box;
using polymath::BoxOf;
using polymath::BoxSweep;

namespace {

// Pieces of a large operation: a fixed number, so that nothing depends on the machine.
constexpr int kPieces = 8;

// Bounds between count ranges of about equal size: quantiles of a sample of every 64th of n
// values. They only share out work.
template <class V, class ValueOf>
std::vector<V> SampleQuantiles(std::size_t n, std::size_t count, ValueOf valueOf)
{
    std::vector<V> sample;
    for (std::size_t i = 0; i < n; i += 64)
        sample.push_back(valueOf(i));
    std::sort(sample.begin(), sample.end());
    std::vector<V> bounds(count - 1);
    for (std::size_t k = 1; k < count; ++k)
        bounds[k - 1] = sample[sample.size() * k / count];
    return bounds;
}

// The items itemAt(0) to itemAt(n - 1), sorted stably by an unsigned 64-bit key as RadixSort
// sorts them. A large set is sorted in pieces on threads: the items are dealt out stably from
// their source into ranges of keys, and each range is then sorted on its own, which gives the
// same order. The set is made once, in its place in the result: an operation's largest arrays
// take tens of megabytes, and the system hands each new one over page by page.
template <class T, class ItemAt, class KeyOf>
std::vector<T> SortedByKey(std::size_t n, ItemAt itemAt, KeyOf keyOf, std::size_t pieceEdges)
{
    if (n < pieceEdges) {
        std::vector<T> items;
        items.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            items.push_back(itemAt(i));
        polymath::RadixSort(items, keyOf);
        return items;
    }
    // Range ends at quantiles of a sample of the keys; they only share out the work.
    constexpr std::size_t kRanges = 32;
    const std::vector<std::uint64_t> bounds =
        SampleQuantiles<std::uint64_t>(n, kRanges, [&](std::size_t i) { return keyOf(itemAt(i)); });
    std::vector<std::uint8_t> rangeOf(n);
    std::vector<std::size_t> start(kRanges + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        rangeOf[i] = static_cast<std::uint8_t>(
            std::upper_bound(bounds.begin(), bounds.end(), keyOf(itemAt(i))) - bounds.begin());
        ++start[rangeOf[i] + 1u];
    }
    for (std::size_t k = 0; k < kRanges; ++k)
        start[k + 1] += start[k];
    std::vector<T> sorted(n);
    {
        std::vector<std::size_t> fill(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < n; ++i)
            sorted[fill[rangeOf[i]]++] = itemAt(i);
    }
    std::vector<std::uint8_t>().swap(rangeOf);
    // Each piece sorts a run of ranges in scratch room for the largest of them.
    CWorkerPool::Instance().Run(kPieces, [&](int k) {
        std::vector<T> scratch;
        const std::size_t last = kRanges * static_cast<std::size_t>(k + 1) / kPieces;
        for (std::size_t r = kRanges * static_cast<std::size_t>(k) / kPieces; r < last; ++r) {
            const std::size_t first = start[r];
            const std::size_t count = start[r + 1] - first;
            if (scratch.size() < count)
                scratch.resize(count);
            polymath::RadixSort(std::span<T>(sorted.data() + first, count),
                                std::span<T>(scratch.data(), count), keyOf);
        }
    });
    return sorted;
}

// Sorts the items in place as SortedByKey does.
template <class T, class KeyOf>
void SortByKey(std::vector<T>& items, KeyOf keyOf, std::size_t pieceEdges)
{
    if (items.size() < pieceEdges) {
        polymath::RadixSort(items, keyOf);
        return;
    }
    items = SortedByKey<T>(
        items.size(), [&items](std::size_t i) { return items[i]; }, keyOf, pieceEdges);
}

struct Seg {
    CPoint a, b;
    int op; // 0 first operand, 1 second
};

bool OnSegment(const CPoint& p, const Seg& s)
{
    return p.x >= std::min(s.a.x, s.b.x) && p.x <= std::max(s.a.x, s.b.x) &&
           p.y >= std::min(s.a.y, s.b.y) && p.y <= std::max(s.a.y, s.b.y);
}

struct Split {
    int seg;
    CPoint p;
    bool rounded;
};

void AddInterior(std::vector<Split>& splits, int i, const Seg& s, const CPoint& p, bool rounded)
{
    if (p != s.a && p != s.b)
        splits.push_back({i, p, rounded});
}

// Splits of the pair (i, j): crossings (rounded), vertices on the other edge and collinear
// overlaps.
void TestPair(const std::vector<Seg>& segs, int i, int j, std::vector<Split>& splits)
{
    if (i == j)
        return;
    const Seg& s = segs[i];
    const Seg& t = segs[j];
    const int o1 = Sign(Orient(s.a, s.b, t.a));
    const int o2 = Sign(Orient(s.a, s.b, t.b));
    if (o1 == o2 && o1 != 0)
        return;
    const int o3 = Sign(Orient(t.a, t.b, s.a));
    const int o4 = Sign(Orient(t.a, t.b, s.b));
    if (o3 == o4 && o3 != 0)
        return;
    if (o1 == 0 && o2 == 0) {
        if (OnSegment(t.a, s))
            AddInterior(splits, i, s, t.a, false);
        if (OnSegment(t.b, s))
            AddInterior(splits, i, s, t.b, false);
        if (OnSegment(s.a, t))
            AddInterior(splits, j, t, s.a, false);
        if (OnSegment(s.b, t))
            AddInterior(splits, j, t, s.b, false);
        return;
    }
    if (o1 == 0 || o2 == 0 || o3 == 0 || o4 == 0) {
        if (o1 == 0 && OnSegment(t.a, s))
            AddInterior(splits, i, s, t.a, false);
        if (o2 == 0 && OnSegment(t.b, s))
            AddInterior(splits, i, s, t.b, false);
        if (o3 == 0 && OnSegment(s.a, t))
            AddInterior(splits, j, t, s.a, false);
        if (o4 == 0 && OnSegment(s.b, t))
            AddInterior(splits, j, t, s.b, false);
        return;
    }
    // A proper crossing: the exact point, rounded half up.
    const std::int64_t dx = std::int64_t{s.b.x} - s.a.x, dy = std::int64_t{s.b.y} - s.a.y;
    const std::int64_t ex = std::int64_t{t.b.x} - t.a.x, ey = std::int64_t{t.b.y} - t.a.y;
    i128 den = i128(dx) * ey - i128(dy) * ex;
    i128 num = i128(std::int64_t{t.a.x} - s.a.x) * ey - i128(std::int64_t{t.a.y} - s.a.y) * ex;
    if (den < 0) {
        den = -den;
        num = -num;
    }
    const i128 nx = i128(s.a.x) * den + i128(dx) * num;
    const i128 ny = i128(s.a.y) * den + i128(dy) * num;
    const CPoint p{static_cast<std::int32_t>(polymath::RoundDiv(nx, den)),
                   static_cast<std::int32_t>(polymath::RoundDiv(ny, den))};
    const bool rounded = (nx % den) != 0 || (ny % den) != 0;
    AddInterior(splits, i, s, p, rounded);
    AddInterior(splits, j, t, p, rounded);
}

// An edge's box grown by a small slack (see SplitByPasses).
Box SlackBox(const Seg& s)
{
    constexpr std::int32_t kSlack = 2;
    const Box b = BoxOf(s);
    return {b.x1 > INT32_MIN + kSlack ? b.x1 - kSlack : INT32_MIN,
            b.y1 > INT32_MIN + kSlack ? b.y1 - kSlack : INT32_MIN,
            b.x2 < INT32_MAX - kSlack ? b.x2 + kSlack : INT32_MAX,
            b.y2 < INT32_MAX - kSlack ? b.y2 + kSlack : INT32_MAX};
}

// The pairs of edges whose grown boxes meet, each once: with splits, every pair is tested and
// its splits are added; with pairs, the pairs that hold an edge marked in need are listed.
// A large operation is cut into strips of x: a strip's sweep asks for the edges whose boxes
// begin in it and holds every box that reaches into it, so each pair is found in exactly one
// strip, the one where the later box begins. The strips' findings are joined in strip order.
void FindPairs(const std::vector<Seg>& segs, const std::vector<char>* pNeed,
               std::vector<Split>* pSplits, std::vector<std::pair<int, int>>* pPairs,
               std::size_t pieceEdges)
{
    const std::size_t n = segs.size();
    const auto found = [&](int i, int j, std::vector<Split>* pOwnSplits,
                           std::vector<std::pair<int, int>>* pOwnPairs) {
        if (pOwnSplits)
            TestPair(segs, i, j, *pOwnSplits);
        if (pOwnPairs && (!pNeed || (*pNeed)[static_cast<std::size_t>(i)] ||
                          (*pNeed)[static_cast<std::size_t>(j)]))
            pOwnPairs->push_back({i, j});
    };
    if (n < pieceEdges) {
        std::vector<Box> boxes(n);
        for (std::size_t i = 0; i < n; ++i)
            boxes[i] = SlackBox(segs[i]);
        const std::vector<char> all(n, 1);
        BoxSweep(boxes, all, all, [&](int i, int j) { found(i, j, pSplits, pPairs); });
        return;
    }
    // Strip edges at quantiles of a sample of the boxes' left ends; they only share out the
    // work, every choice finds the same pairs. Many narrow strips keep each thread's working
    // memory small.
    constexpr std::size_t kStrips = 256;
    const std::vector<std::int32_t> inner = SampleQuantiles<std::int32_t>(
        n, kStrips, [&](std::size_t i) { return SlackBox(segs[i]).x1; });
    std::vector<std::int64_t> bounds(kStrips + 1);
    bounds.front() = INT64_MIN;
    bounds.back() = INT64_MAX;
    std::copy(inner.begin(), inner.end(), bounds.begin() + 1);
    // The edges of each strip, in index order.
    const auto stripOf = [&](std::int64_t x) {
        return static_cast<std::size_t>(std::upper_bound(bounds.begin() + 1, bounds.end(), x) -
                                        bounds.begin() - 1);
    };
    std::vector<std::size_t> memberStart(kStrips + 1, 0);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> span(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Box b = SlackBox(segs[i]);
        // An edge mostly ends in the strip it begins in, or in the next.
        std::size_t last = stripOf(b.x1);
        const std::uint32_t first = static_cast<std::uint32_t>(last);
        while (last + 1 < kStrips && bounds[last + 1] <= b.x2)
            ++last;
        span[i] = {first, static_cast<std::uint32_t>(last)};
        for (std::size_t k = span[i].first; k <= span[i].second; ++k)
            ++memberStart[k + 1];
    }
    for (std::size_t k = 0; k < kStrips; ++k)
        memberStart[k + 1] += memberStart[k];
    std::vector<int> members(memberStart.back());
    {
        std::vector<std::size_t> fill(memberStart.begin(), memberStart.end() - 1);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t k = span[i].first; k <= span[i].second; ++k)
                members[fill[k]++] = static_cast<int>(i);
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>>().swap(span);
    std::vector<std::vector<Split>> stripSplits(pSplits ? kStrips : 0);
    std::vector<std::vector<std::pair<int, int>>> stripPairs(pPairs ? kStrips : 0);
    CWorkerPool::Instance().Run(static_cast<int>(kStrips), [&](int k) {
        const std::size_t first = memberStart[static_cast<std::size_t>(k)];
        const std::size_t count = memberStart[static_cast<std::size_t>(k) + 1] - first;
        const std::int64_t lo = bounds[static_cast<std::size_t>(k)];
        std::vector<Box> boxes(count);
        std::vector<char> query(count);
        for (std::size_t m = 0; m < count; ++m) {
            boxes[m] = SlackBox(segs[static_cast<std::size_t>(members[first + m])]);
            query[m] = boxes[m].x1 >= lo;
        }
        const std::vector<char> insert(count, 1);
        std::vector<Split>* pOwnSplits =
            pSplits ? &stripSplits[static_cast<std::size_t>(k)] : nullptr;
        std::vector<std::pair<int, int>>* pOwnPairs =
            pPairs ? &stripPairs[static_cast<std::size_t>(k)] : nullptr;
        BoxSweep(boxes, insert, query, [&](int a, int b) {
            found(members[first + static_cast<std::size_t>(a)],
                  members[first + static_cast<std::size_t>(b)], pOwnSplits, pOwnPairs);
        });
    });
    for (const std::vector<Split>& f : stripSplits)
        pSplits->insert(pSplits->end(), f.begin(), f.end());
    for (const std::vector<std::pair<int, int>>& f : stripPairs)
        pPairs->insert(pPairs->end(), f.begin(), f.end());
}

// Splits every edge until no two edges cross or overlap except at shared end points; false
// when pieces still cross after the last pass.
//
// The first pass finds the candidate pairs with boxes grown by a small slack. Rounding moves
// a crossing point by at most half a unit, so the pieces of an edge stay near its box: later
// passes test only moved pieces, and only against the pieces of the original edge's
// candidates. The edges start as the originals; once the first pass has split them,
// originals holds them as they were (taken over, not copied), for those candidates and for
// the caller.
bool SplitByPasses(std::vector<Seg>& segs, std::vector<Seg>& originals, std::size_t pieceEdges)
{
    // Rounded crossings settle in one or two passes; edges that stay within a unit of each
    // other over a long run can go on crossing again piece by piece.
    constexpr int kMaxPasses = 4;
    std::vector<char> dirty(segs.size(), 1);
    std::vector<int> lineage(segs.size());
    for (std::size_t i = 0; i < segs.size(); ++i)
        lineage[i] = static_cast<int>(i);
    const std::size_t originalCount = segs.size();
    std::vector<int> nbrStart, nbrList;
    for (int pass = 0; pass < kMaxPasses && !segs.empty(); ++pass) {
        std::vector<Split> splits;
        if (pass == 0) {
            FindPairs(segs, nullptr, &splits, nullptr, pieceEdges);
        } else {
            // The first pass's candidates of each original edge that has moved pieces, found
            // again: keeping every pair from the first pass would hold far more memory.
            {
                std::vector<char> need(originalCount, 0);
                for (std::size_t i = 0; i < segs.size(); ++i)
                    if (dirty[i])
                        need[static_cast<std::size_t>(lineage[i])] = 1;
                std::vector<std::pair<int, int>> pairs;
                FindPairs(originals, &need, nullptr, &pairs, pieceEdges);
                nbrStart.assign(originalCount + 1, 0);
                for (const auto& [i, j] : pairs) {
                    ++nbrStart[static_cast<std::size_t>(i) + 1];
                    ++nbrStart[static_cast<std::size_t>(j) + 1];
                }
                for (std::size_t k = 0; k < originalCount; ++k)
                    nbrStart[k + 1] += nbrStart[k];
                nbrList.resize(2 * pairs.size());
                std::vector<int> fill(nbrStart.begin(), nbrStart.end() - 1);
                for (const auto& [i, j] : pairs) {
                    nbrList[static_cast<std::size_t>(fill[static_cast<std::size_t>(i)]++)] = j;
                    nbrList[static_cast<std::size_t>(fill[static_cast<std::size_t>(j)]++)] = i;
                }
            }
            // The current pieces of every original edge.
            std::vector<int> pieceStart(originalCount + 1, 0), pieces(segs.size());
            for (const int o : lineage)
                ++pieceStart[static_cast<std::size_t>(o) + 1];
            for (std::size_t k = 0; k < originalCount; ++k)
                pieceStart[k + 1] += pieceStart[k];
            {
                std::vector<int> fill(pieceStart.begin(), pieceStart.end() - 1);
                for (std::size_t i = 0; i < segs.size(); ++i)
                    pieces[static_cast<std::size_t>(fill[static_cast<std::size_t>(lineage[i])]++)] =
                        static_cast<int>(i);
            }
            const auto testPieces = [&](int i, int q) {
                const Box bi = BoxOf(segs[static_cast<std::size_t>(i)]);
                for (int k = pieceStart[static_cast<std::size_t>(q)];
                     k < pieceStart[static_cast<std::size_t>(q) + 1]; ++k) {
                    const int j = pieces[static_cast<std::size_t>(k)];
                    if (j == i || (dirty[static_cast<std::size_t>(j)] && j < i))
                        continue;
                    const Box bj = BoxOf(segs[static_cast<std::size_t>(j)]);
                    if (bi.x1 <= bj.x2 && bj.x1 <= bi.x2 && bi.y1 <= bj.y2 && bj.y1 <= bi.y2)
                        TestPair(segs, i, j, splits);
                }
            };
            for (std::size_t i = 0; i < segs.size(); ++i) {
                if (!dirty[i])
                    continue;
                const int o = lineage[i];
                testPieces(static_cast<int>(i), o);
                for (int k = nbrStart[static_cast<std::size_t>(o)];
                     k < nbrStart[static_cast<std::size_t>(o) + 1]; ++k)
                    testPieces(static_cast<int>(i), nbrList[static_cast<std::size_t>(k)]);
            }
        }
        if (splits.empty())
            return true;
        // By edge; the order among an edge's splits does not matter, they are sorted along it.
        SortByKey(
            splits, [](const Split& x) { return static_cast<std::uint64_t>(x.seg); }, pieceEdges);
        std::vector<Seg> out;
        std::vector<char> outDirty;
        std::vector<int> outLineage;
        out.reserve(segs.size() + splits.size());
        outDirty.reserve(out.capacity());
        outLineage.reserve(out.capacity());
        std::size_t k = 0;
        std::vector<std::pair<i128, Split>> along;
        for (int i = 0; i < static_cast<int>(segs.size()); ++i) {
            const Seg& s = segs[i];
            if (k == splits.size() || splits[k].seg != i) {
                out.push_back(s);
                outDirty.push_back(0);
                outLineage.push_back(lineage[static_cast<std::size_t>(i)]);
                continue;
            }
            along.clear();
            const std::int64_t dx = std::int64_t{s.b.x} - s.a.x, dy = std::int64_t{s.b.y} - s.a.y;
            bool rounded = false;
            for (; k < splits.size() && splits[k].seg == i; ++k) {
                const Split& sp = splits[k];
                along.push_back({i128(sp.p.x - std::int64_t{s.a.x}) * dx +
                                     i128(sp.p.y - std::int64_t{s.a.y}) * dy,
                                 sp});
                rounded = rounded || sp.rounded;
            }
            std::sort(along.begin(), along.end(), [](const auto& x, const auto& y) {
                return x.first < y.first || (x.first == y.first && LexLess(x.second.p, y.second.p));
            });
            CPoint from = s.a;
            for (const auto& [key, sp] : along) {
                if (sp.p == from)
                    continue;
                out.push_back({from, sp.p, s.op});
                outDirty.push_back(rounded);
                outLineage.push_back(lineage[static_cast<std::size_t>(i)]);
                from = sp.p;
            }
            if (from != s.b) {
                out.push_back({from, s.b, s.op});
                outDirty.push_back(rounded);
                outLineage.push_back(lineage[static_cast<std::size_t>(i)]);
            }
        }
        segs.swap(out);
        if (pass == 0)
            originals.swap(out);
        dirty.swap(outDirty);
        lineage.swap(outLineage);
        if (std::find(dirty.begin(), dirty.end(), 1) == dirty.end())
            return true;
    }
    return segs.empty();
}

// Whether the segment a-b meets the closed unit square centred on h, exactly: in doubled
// coordinates the square spans 2h - 1 to 2h + 1.
bool TouchesPixel(const CPoint& a, const CPoint& b, const CPoint& h)
{
    const std::int64_t ax = 2 * std::int64_t{a.x}, ay = 2 * std::int64_t{a.y};
    const std::int64_t bx = 2 * std::int64_t{b.x}, by = 2 * std::int64_t{b.y};
    const std::int64_t hx = 2 * std::int64_t{h.x}, hy = 2 * std::int64_t{h.y};
    if (std::max(ax, bx) < hx - 1 || std::min(ax, bx) > hx + 1 || std::max(ay, by) < hy - 1 ||
        std::min(ay, by) > hy + 1)
        return false;
    bool pos = false, neg = false;
    for (const std::int64_t cx : {hx - 1, hx + 1})
        for (const std::int64_t cy : {hy - 1, hy + 1}) {
            const i128 o = i128(bx - ax) * (cy - ay) - i128(by - ay) * (cx - ax);
            pos = pos || o >= 0;
            neg = neg || o <= 0;
        }
    return pos && neg;
}

// Snap rounding: every vertex and every rounded crossing is a hot pixel, and every edge is
// cut at the centre of each hot pixel it passes through. Pieces made so never cross, however
// closely edges run side by side, where rounding the crossings one pass at a time need not
// settle.
void SnapRound(std::vector<Seg>& segs)
{
    std::vector<Split> splits;
    {
        std::vector<Box> boxes(segs.size());
        for (std::size_t i = 0; i < segs.size(); ++i)
            boxes[i] = BoxOf(segs[i]);
        const std::vector<char> all(segs.size(), 1);
        BoxSweep(boxes, all, all, [&](int i, int j) { TestPair(segs, i, j, splits); });
    }
    std::vector<CPoint> hot;
    hot.reserve(2 * segs.size() + splits.size());
    for (const Seg& s : segs) {
        hot.push_back(s.a);
        hot.push_back(s.b);
    }
    for (const Split& sp : splits)
        hot.push_back(sp.p);
    std::sort(hot.begin(), hot.end(), LexLess);
    hot.erase(std::unique(hot.begin(), hot.end()), hot.end());

    // Edges first, then the hot pixels grown by a unit; pairs of an edge and a pixel.
    const std::size_t ns = segs.size();
    std::vector<Box> boxes(ns + hot.size());
    for (std::size_t i = 0; i < ns; ++i)
        boxes[i] = BoxOf(segs[i]);
    for (std::size_t k = 0; k < hot.size(); ++k) {
        const CPoint& h = hot[k];
        boxes[ns + k] = {h.x > INT32_MIN ? h.x - 1 : h.x, h.y > INT32_MIN ? h.y - 1 : h.y,
                         h.x < INT32_MAX ? h.x + 1 : h.x, h.y < INT32_MAX ? h.y + 1 : h.y};
    }
    const std::vector<char> all(boxes.size(), 1);
    std::vector<std::pair<int, CPoint>> cuts;
    BoxSweep(boxes, all, all, [&](int i, int j) {
        if ((static_cast<std::size_t>(i) < ns) == (static_cast<std::size_t>(j) < ns))
            return;
        const int e = static_cast<std::size_t>(i) < ns ? i : j;
        const CPoint& h = hot[static_cast<std::size_t>(i + j - e) - ns];
        const Seg& s = segs[static_cast<std::size_t>(e)];
        if (h != s.a && h != s.b && TouchesPixel(s.a, s.b, h))
            cuts.push_back({e, h});
    });
    std::sort(cuts.begin(), cuts.end(), [&](const auto& x, const auto& y) {
        if (x.first != y.first)
            return x.first < y.first;
        const Seg& s = segs[static_cast<std::size_t>(x.first)];
        const std::int64_t dx = std::int64_t{s.b.x} - s.a.x, dy = std::int64_t{s.b.y} - s.a.y;
        const i128 kx = i128(x.second.x - std::int64_t{s.a.x}) * dx +
                        i128(x.second.y - std::int64_t{s.a.y}) * dy;
        const i128 ky = i128(y.second.x - std::int64_t{s.a.x}) * dx +
                        i128(y.second.y - std::int64_t{s.a.y}) * dy;
        return kx < ky || (kx == ky && LexLess(x.second, y.second));
    });
    std::vector<Seg> out;
    out.reserve(ns + cuts.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < ns; ++i) {
        const Seg& s = segs[i];
        CPoint from = s.a;
        for (; k < cuts.size() && cuts[k].first == static_cast<int>(i); ++k) {
            if (cuts[k].second == from)
                continue;
            out.push_back({from, cuts[k].second, s.op});
            from = cuts[k].second;
        }
        if (from != s.b)
            out.push_back({from, s.b, s.op});
    }
    segs.swap(out);
}

// Splits every edge so that no two cross or overlap except at shared end points; false when
// that cannot be done.
bool SplitEdges(std::vector<Seg>& segs, std::size_t pieceEdges)
{
    std::vector<Seg> original;
    if (SplitByPasses(segs, original, pieceEdges))
        return true;
    segs.swap(original);
    SnapRound(segs);
    std::vector<Seg> snapped;
    return SplitByPasses(segs, snapped, pieceEdges);
}

// An edge after merging: from its lexicographically smaller end l to r, with the winding
// change of each operand when crossing it from below (right of l->r) to above.
struct Edge {
    CPoint l, r;
    int d[2];
};

bool InResult(int type, bool a, bool b)
{
    switch (type) {
    case SPoly::opUnion:
    case SPoly::opUnion2:
        return a || b;
    case SPoly::opDifference:
        return a && !b;
    case SPoly::opIntersection:
        return a && b;
    default:
        return a != b;
    }
}

// Vertical order of edges that do not cross, for edges met by the sweep at the same time.
// An edge on the status line, with its end points at hand for the comparisons.
struct StatusEdge {
    CPoint l, r;
    int i;
    // Each operand's winding number just above the edge: no part of the order, so an edge
    // takes its own once it is in place.
    mutable int w[2];
};

struct StatusLess {
    bool operator()(const StatusEdge& s, const StatusEdge& t) const
    {
        if (s.i == t.i)
            return false;
        int o;
        if (s.l == t.l) {
            o = Sign(Orient(s.l, s.r, t.r));
            return o != 0 ? o > 0 : s.i < t.i;
        }
        if (LexLess(s.l, t.l)) {
            o = Sign(Orient(s.l, s.r, t.l));
            if (o == 0)
                o = Sign(Orient(s.l, s.r, t.r));
            return o != 0 ? o > 0 : s.i < t.i;
        }
        o = Sign(Orient(t.l, t.r, s.l));
        if (o == 0)
            o = Sign(Orient(t.l, t.r, s.r));
        return o != 0 ? o < 0 : s.i < t.i;
    }
};

// Nodes of one small size, each handed out again once it is freed; the memory goes with the
// pool. The status lines take and give back one node an edge, a million times on a large
// board, where a general pool spends more time looking up its chunks than the sweep itself.
class NodePool : public std::pmr::memory_resource {
private:
    static constexpr std::size_t kNode = 80;
    static constexpr std::size_t kBlockNodes = 1024;
    struct alignas(std::max_align_t) Slot {
        unsigned char bytes[kNode];
    };

    static bool Fits(std::size_t bytes, std::size_t align)
    {
        return bytes <= kNode && align <= alignof(std::max_align_t);
    }
    void* do_allocate(std::size_t bytes, std::size_t align) override
    {
        if (!Fits(bytes, align))
            return std::pmr::new_delete_resource()->allocate(bytes, align);
        if (m_free) {
            void* p = m_free;
            m_free = *static_cast<void**>(p);
            return p;
        }
        if (m_used == kBlockNodes) {
            m_blocks.push_back(std::unique_ptr<Slot[]>(new Slot[kBlockNodes]));
            m_used = 0;
        }
        return &m_blocks.back()[m_used++];
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t align) override
    {
        if (!Fits(bytes, align)) {
            std::pmr::new_delete_resource()->deallocate(p, bytes, align);
            return;
        }
        *static_cast<void**>(p) = m_free;
        m_free = p;
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override
    {
        return this == &other;
    }

    std::vector<std::unique_ptr<Slot[]>> m_blocks;
    std::size_t m_used = kBlockNodes;
    void* m_free = nullptr;
};

// Clockwise turn from direction d0 to d, as the half it falls in (0 below 180 degrees, 1 at
// 180, 2 above, 3 at 360); within a half the cross product orders the turns.
int TurnHalf(const CPoint& d0, const CPoint& d)
{
    const CPoint o{0, 0};
    const int c = Sign(Orient(o, d0, d));
    if (c < 0)
        return 0;
    if (c == 0)
        return (i128(d0.x) * d.x + i128(d0.y) * d.y) < 0 ? 1 : 3;
    return 2;
}

using Status = std::pmr::set<StatusEdge, StatusLess>;

// Sweeps the start events from startOrder[begin] to startOrder[end - 1] and sets each of
// their edges' result direction and the result edge below it. The pieces begin where a new
// left end begins, so their edges are the edges [begin, end). A piece starts from the status
// line the whole sweep has just before that point: the edges begun before it that end there
// or later, in their order, each with the winding numbers summed up from below. These are
// the numbers the whole sweep gives them, as each operand's rings are closed: at every point
// the edges that end there change the numbers above them as much as those that begin there,
// so an event leaves the sums above it as they were. Each piece writes only the entries of
// its own edges.
void SweepPiece(const std::vector<Edge>& edges, const std::vector<int>& startOrder,
                const std::vector<std::pair<std::uint64_t, int>>& ends, int type, int begin,
                int end, std::vector<signed char>& result, std::vector<int>& resultBelow)
{
    if (begin >= end)
        return;
    // The places of the piece's own edges on the status lines, by index from begin. Made here,
    // so that the pieces' threads take the fresh memory for them from the system side by side.
    const std::size_t count = static_cast<std::size_t>(end - begin);
    std::vector<Status::iterator> where(count), whereResult(count);
    const auto own = [begin](int i) { return static_cast<std::size_t>(i - begin); };
    // The status lines' nodes come from a pool: each edge enters and leaves once.
    NodePool pool;
    Status status(StatusLess{}, &pool);
    Status resultStatus(StatusLess{}, &pool);
    const auto resultOf = [type](const int(&below)[2], const int(&above)[2]) -> signed char {
        const bool inBelow = InResult(type, below[0] > 0, below[1] > 0);
        const bool inAbove = InResult(type, above[0] > 0, above[1] > 0);
        return inAbove == inBelow ? 0 : inAbove ? 1 : -1;
    };
    // The edges of earlier pieces still on the status line, by index.
    struct Earlier {
        int i;
        signed char result;
        Status::iterator at, atResult;
    };
    std::vector<Earlier> earlier;
    const std::uint64_t firstKey = PointKey(edges[static_cast<std::size_t>(begin)].l);
    if (begin > 0) {
        std::vector<StatusEdge> line;
        for (int j = 0; j < begin; ++j) {
            const Edge& x = edges[static_cast<std::size_t>(j)];
            if (PointKey(x.r) >= firstKey)
                line.push_back({x.l, x.r, j, {0, 0}});
        }
        std::sort(line.begin(), line.end(), StatusLess{});
        int w[2] = {0, 0};
        for (StatusEdge& x : line) {
            const int below[2] = {w[0], w[1]};
            for (int op = 0; op < 2; ++op)
                w[op] += edges[static_cast<std::size_t>(x.i)].d[op];
            x.w[0] = w[0];
            x.w[1] = w[1];
            const signed char r = resultOf(below, x.w);
            const auto at = status.insert(status.end(), x);
            earlier.push_back({x.i, r, at, r ? resultStatus.insert(resultStatus.end(), x) : at});
        }
        std::sort(earlier.begin(), earlier.end(),
                  [](const Earlier& a, const Earlier& b) { return a.i < b.i; });
    }
    // Where an edge most likely goes: in the place of an edge that ended at its left end (a
    // ring going on), or just above the edge before it from the same point. A wrong hint
    // costs two comparisons; the place found is the same either way.
    const auto insert = [](Status& line, const StatusEdge& edge, bool hinted,
                           Status::iterator hint) {
        return hinted ? line.insert(hint, edge) : line.insert(edge).first;
    };
    std::size_t e = static_cast<std::size_t>(
        std::lower_bound(ends.begin(), ends.end(), firstKey,
                         [](const auto& x, std::uint64_t key) { return x.first < key; }) -
        ends.begin());
    int previous = -1, previousResult = -1;
    for (int p = begin; p < end; ++p) {
        const int i = startOrder[static_cast<std::size_t>(p)];
        const Edge& s = edges[static_cast<std::size_t>(i)];
        const std::uint64_t key = PointKey(s.l);
        bool hinted = false, resultHinted = false;
        Status::iterator hint, resultHint;
        for (; e < ends.size() && ends[e].first <= key; ++e) {
            const int k = ends[e].second;
            const bool here = ends[e].first == key;
            Status::iterator at, atResult;
            bool inResult;
            if (k >= begin) {
                at = where[own(k)];
                atResult = whereResult[own(k)];
                inResult = result[static_cast<std::size_t>(k)] != 0;
            } else {
                const Earlier& x =
                    *std::lower_bound(earlier.begin(), earlier.end(), k,
                                      [](const Earlier& a, int b) { return a.i < b; });
                at = x.at;
                atResult = x.atResult;
                inResult = x.result != 0;
            }
            hint = status.erase(at);
            hinted = here;
            if (inResult) {
                resultHint = resultStatus.erase(atResult);
                resultHinted = here;
            }
        }
        if (!hinted && previous >= 0 && edges[static_cast<std::size_t>(previous)].l == s.l)
            hint = std::next(where[own(previous)]), hinted = true;
        if (!resultHinted && previousResult >= 0 &&
            edges[static_cast<std::size_t>(previousResult)].l == s.l)
            resultHint = std::next(whereResult[own(previousResult)]), resultHinted = true;
        StatusEdge edge{s.l, s.r, i, {0, 0}};
        const auto it = insert(status, edge, hinted, hint);
        where[own(i)] = it;
        previous = i;
        int below[2] = {0, 0};
        if (it != status.begin()) {
            below[0] = std::prev(it)->w[0];
            below[1] = std::prev(it)->w[1];
        }
        it->w[0] = below[0] + s.d[0];
        it->w[1] = below[1] + s.d[1];
        const int above[2] = {it->w[0], it->w[1]};
        const signed char r = resultOf(below, above);
        result[static_cast<std::size_t>(i)] = r;
        if (r) {
            edge.w[0] = above[0];
            edge.w[1] = above[1];
            const auto rit = insert(resultStatus, edge, resultHinted, resultHint);
            whereResult[own(i)] = rit;
            previousResult = i;
            resultBelow[static_cast<std::size_t>(i)] =
                rit == resultStatus.begin() ? -1 : std::prev(rit)->i;
        }
    }
}

// The sweep over every edge, in pieces on threads when the operation is large.
void Sweep(const std::vector<Edge>& edges, const std::vector<int>& startOrder,
           const std::vector<std::pair<std::uint64_t, int>>& ends, int type,
           std::vector<signed char>& result, std::vector<int>& resultBelow, std::size_t pieceEdges)
{
    const int ne = static_cast<int>(edges.size());
    const int pieces = edges.size() < pieceEdges ? 1 : kPieces;
    std::vector<int> bounds(static_cast<std::size_t>(pieces) + 1, ne);
    bounds[0] = 0;
    for (int k = 1; k < pieces; ++k) {
        int b = std::max(bounds[static_cast<std::size_t>(k) - 1],
                         static_cast<int>(std::int64_t{ne} * k / pieces));
        while (b > 0 && b < ne &&
               edges[static_cast<std::size_t>(b)].l == edges[static_cast<std::size_t>(b) - 1].l)
            ++b;
        bounds[static_cast<std::size_t>(k)] = b;
    }
    CWorkerPool::Instance().Run(pieces, [&](int k) {
        SweepPiece(edges, startOrder, ends, type, bounds[static_cast<std::size_t>(k)],
                   bounds[static_cast<std::size_t>(k) + 1], result, resultBelow);
    });
}

void RemoveCollinear(std::vector<CPoint>& ring)
{
    // In place: the kept vertices are written over the ones already read; the first vertex
    // is kept aside as the last one's successor.
    bool changed = true;
    while (changed && ring.size() >= 3) {
        changed = false;
        const std::size_t n = ring.size();
        const CPoint first = ring[0];
        std::size_t kept = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const CPoint prev = kept == 0 ? ring[n - 1] : ring[kept - 1];
            const CPoint cur = ring[i];
            const CPoint next = i + 1 == n ? first : ring[i + 1];
            if (Orient(prev, cur, next) == 0) {
                changed = true;
                continue;
            }
            ring[kept++] = cur;
        }
        ring.resize(kept);
    }
}

} // namespace

void SPolyBuilder::Replace(SPoly& target, std::vector<std::unique_ptr<SPoly>>& contours,
                           const std::vector<int>& parent)
{
    const std::size_t n = contours.size();
    std::vector<SPoly*> lastChild(n, nullptr);
    SPoly* lastTop = nullptr;
    std::vector<SPoly*> raw(n);
    for (std::size_t i = 0; i < n; ++i)
        raw[i] = contours[i].get();
    std::unique_ptr<SPoly> root;
    for (std::size_t i = 0; i < n; ++i) {
        std::unique_ptr<SPoly> c = std::move(contours[i]);
        const int p = parent[i];
        SPoly* tail = p < 0 ? lastTop : lastChild[static_cast<std::size_t>(p)];
        SPoly* cp = c.get();
        if (tail)
            tail->SetNext(std::move(c));
        else if (p >= 0)
            raw[static_cast<std::size_t>(p)]->SetFirstChild(std::move(c));
        else
            root = std::move(c);
        (p < 0 ? lastTop : lastChild[static_cast<std::size_t>(p)]) = cp;
    }
    target.Clear();
    if (root)
        target.MoveContentFrom(*root);
}

namespace {

// The result of the operation on the operands' edges: contours in tree order, each with the
// index of its enclosing contour (or -1).
// False when the result edges cannot be traced into closed rings; nothing is returned then.
bool ComputeResult(std::vector<Seg>& segs, int type, std::vector<std::unique_ptr<SPoly>>& contours,
                   std::vector<int>& parents, std::size_t pieceEdges)
{
    if (!SplitEdges(segs, pieceEdges))
        return false;

    // Merge coincident edges into one with both operands' winding changes.
    const auto edgeOf = [&segs](std::size_t i) {
        const Seg& s = segs[i];
        Edge e{};
        const bool fwd = LexLess(s.a, s.b);
        e.l = fwd ? s.a : s.b;
        e.r = fwd ? s.b : s.a;
        e.d[s.op] = fwd ? 1 : -1;
        return e;
    };
    // By left end, then by right end among the few edges that share one.
    std::vector<Edge> edges = SortedByKey<Edge>(
        segs.size(), edgeOf, [](const Edge& x) { return PointKey(x.l); }, pieceEdges);
    segs.clear();
    segs.shrink_to_fit();
    for (std::size_t i = 0; i < edges.size();) {
        std::size_t j = i + 1;
        while (j < edges.size() && edges[j].l == edges[i].l)
            ++j;
        if (j - i > 1)
            std::sort(edges.begin() + static_cast<std::ptrdiff_t>(i),
                      edges.begin() + static_cast<std::ptrdiff_t>(j),
                      [](const Edge& x, const Edge& y) { return LexLess(x.r, y.r); });
        i = j;
    }
    std::size_t m = 0;
    for (std::size_t i = 0; i < edges.size();) {
        Edge e = edges[i];
        std::size_t j = i + 1;
        for (; j < edges.size() && edges[j].l == e.l && edges[j].r == e.r; ++j) {
            e.d[0] += edges[j].d[0];
            e.d[1] += edges[j].d[1];
        }
        if (e.d[0] != 0 || e.d[1] != 0)
            edges[m++] = e;
        i = j;
    }
    edges.resize(m);
    const int ne = static_cast<int>(edges.size());

    // Sweep: start events in x order, edges from one point from the lowest up.
    // The edges are in order of their left ends already, so only the edges that share a left
    // end need sorting among themselves (by angle, which orders them totally: no two of them
    // overlap once the edges are split and merged).
    std::vector<int> startOrder(static_cast<std::size_t>(ne));
    for (int i = 0; i < ne; ++i)
        startOrder[static_cast<std::size_t>(i)] = i;
    for (int i = 0; i < ne;) {
        int j = i + 1;
        while (j < ne &&
               edges[static_cast<std::size_t>(j)].l == edges[static_cast<std::size_t>(i)].l)
            ++j;
        if (j - i > 1)
            std::sort(startOrder.begin() + i, startOrder.begin() + j, [&](int a, int b) {
                const Edge& s = edges[static_cast<std::size_t>(a)];
                return polymath::Orient(s.l, s.r, edges[static_cast<std::size_t>(b)].r) > 0;
            });
        i = j;
    }
    // End events by right end; edges ending at one point all leave the status before the
    // next start, so their order among themselves does not matter.
    // Stable by right end: edges ending at one point stay in index order.
    std::vector<std::pair<std::uint64_t, int>> ends = SortedByKey<std::pair<std::uint64_t, int>>(
        static_cast<std::size_t>(ne),
        [&edges](std::size_t i) { return std::pair(PointKey(edges[i].r), static_cast<int>(i)); },
        [](const auto& x) { return x.first; }, pieceEdges);

    std::vector<signed char> result(static_cast<std::size_t>(ne), 0); // 1 l->r, -1 r->l
    std::vector<int> resultBelow(static_cast<std::size_t>(ne), -1);
    Sweep(edges, startOrder, ends, type, result, resultBelow, pieceEdges);
    std::vector<int>().swap(startOrder);

    // Trace the result edges into rings, the interior on the left. Where rings touch at a
    // vertex, each incoming edge leaves by the sharpest left turn.
    // Every edge end point, numbered in LexLess order by merging the left ends (the edges'
    // order) with the right ends (the end events' order); from and to are the numbers of
    // each result edge's ends in its result direction.
    std::vector<int> resEdges;
    for (int i = 0; i < ne; ++i)
        if (result[i])
            resEdges.push_back(i);
    std::vector<CPoint> verts;
    // Each operand's rings are closed, so every end point is shared by two edges or more and
    // there are no more points than edges.
    verts.reserve(static_cast<std::size_t>(ne));
    std::vector<int> from(static_cast<std::size_t>(ne)), to(static_cast<std::size_t>(ne));
    {
        const std::size_t count = static_cast<std::size_t>(ne);
        std::size_t a = 0, b = 0;
        std::uint64_t last = 0;
        while (a < count || b < count) {
            const std::uint64_t left = a < count ? PointKey(edges[a].l) : 0;
            const bool takeLeft = b == count || (a < count && left <= ends[b].first);
            const std::uint64_t key = takeLeft ? left : ends[b].first;
            if (verts.empty() || key != last)
                verts.push_back(polymath::KeyPoint(key));
            last = key;
            const int v = static_cast<int>(verts.size()) - 1;
            const std::size_t i = takeLeft ? a++ : static_cast<std::size_t>(ends[b++].second);
            // The left end starts a result edge running l->r and ends one running r->l.
            if (result[i])
                (takeLeft == (result[i] > 0) ? from : to)[i] = v;
        }
    }
    std::vector<std::pair<std::uint64_t, int>>().swap(ends);
    const std::size_t nv = verts.size();
    std::vector<int> outStart(nv + 1, 0);
    for (const int i : resEdges)
        ++outStart[static_cast<std::size_t>(from[i]) + 1];
    for (std::size_t v = 0; v < nv; ++v)
        outStart[v + 1] += outStart[v];
    std::vector<int> outList(resEdges.size());
    {
        std::vector<int> fill(outStart.begin(), outStart.end() - 1);
        for (const int i : resEdges)
            outList[static_cast<std::size_t>(fill[static_cast<std::size_t>(from[i])]++)] = i;
    }
    std::vector<char> visited(static_cast<std::size_t>(ne), 0);
    const auto nextEdge = [&](int in) {
        const int v = to[in];
        const int b = outStart[static_cast<std::size_t>(v)],
                  en = outStart[static_cast<std::size_t>(v) + 1];
        if (en - b == 1)
            return outList[static_cast<std::size_t>(b)];
        if (en == b)
            return -1;
        const CPoint& pv = verts[static_cast<std::size_t>(v)];
        const CPoint& pf = verts[static_cast<std::size_t>(from[in])];
        const CPoint d0{pf.x - pv.x, pf.y - pv.y};
        int best = -1, bestHalf = 4;
        CPoint bestDir{};
        for (int k = b; k < en; ++k) {
            const int o = outList[static_cast<std::size_t>(k)];
            const CPoint& pt = verts[static_cast<std::size_t>(to[o])];
            const CPoint d{pt.x - pv.x, pt.y - pv.y};
            // The smallest clockwise turn from the way back is the sharpest left turn: d
            // beats the best so far in the same half when it lies counter-clockwise of it.
            const int h = TurnHalf(d0, d);
            if (best < 0 || h < bestHalf ||
                (h == bestHalf && polymath::Orient(CPoint{}, bestDir, d) > 0)) {
                best = o;
                bestHalf = h;
                bestDir = d;
            }
        }
        return best;
    };

    struct Loop {
        std::size_t edgesBegin = 0, edgesEnd = 0; // its result edges in ringEdges, in order
        std::vector<CPoint> points;
        int lowest = -1; // lowest edge at the leftmost vertex
        CPoint first{};  // leftmost vertex
        int parent = -1;
        bool outer = false;
        bool keep = false;
    };
    std::vector<Loop> loops;
    std::vector<int> loopOf(static_cast<std::size_t>(ne), -1);
    std::vector<int> stackPos(nv, -1);
    std::vector<int> stackEdges, stackVerts, ringEdges;
    ringEdges.reserve(resEdges.size());
    const auto emit = [&](std::size_t startIndex) {
        Loop loop;
        loop.edgesBegin = ringEdges.size();
        ringEdges.insert(ringEdges.end(),
                         stackEdges.begin() + static_cast<std::ptrdiff_t>(startIndex),
                         stackEdges.end());
        loop.edgesEnd = ringEdges.size();
        for (std::size_t k = startIndex; k < stackVerts.size(); ++k)
            stackPos[static_cast<std::size_t>(stackVerts[k])] = -1;
        stackEdges.resize(startIndex);
        stackVerts.resize(startIndex);
        for (std::size_t k = loop.edgesBegin; k < loop.edgesEnd; ++k)
            loopOf[static_cast<std::size_t>(ringEdges[k])] = static_cast<int>(loops.size());
        loops.push_back(std::move(loop));
    };
    for (const int start : resEdges) {
        if (visited[start])
            continue;
        // Walk one traced ring; a vertex met again closes a simple loop at once. Each result
        // edge leaves its vertex for exactly one incoming edge, so the walk comes back to its
        // first edge; anything else means the result edges do not bound a region.
        int cur = start;
        do {
            visited[cur] = 1;
            const int v = from[cur];
            if (stackPos[static_cast<std::size_t>(v)] >= 0)
                emit(static_cast<std::size_t>(stackPos[static_cast<std::size_t>(v)]));
            stackPos[static_cast<std::size_t>(v)] = static_cast<int>(stackVerts.size());
            stackVerts.push_back(v);
            stackEdges.push_back(cur);
            cur = nextEdge(cur);
        } while (cur >= 0 && cur != start && !visited[cur]);
        if (cur != start)
            return false;
        emit(0);
    }

    // What the tracing needed goes before the rings take their points.
    std::vector<char>().swap(visited);
    std::vector<int>().swap(stackPos);
    std::vector<int>().swap(outStart);
    std::vector<int>().swap(outList);
    std::vector<int>().swap(resEdges);
    // Each loop's leftmost vertex and its lowest edge there.
    for (Loop& loop : loops) {
        const std::span<const int> ring(ringEdges.data() + loop.edgesBegin,
                                        loop.edgesEnd - loop.edgesBegin);
        std::size_t best = 0;
        for (std::size_t k = 1; k < ring.size(); ++k) {
            if (LexLess(verts[static_cast<std::size_t>(from[ring[k]])],
                        verts[static_cast<std::size_t>(from[ring[best]])]))
                best = k;
        }
        const int out = ring[best];
        const int in = ring[(best + ring.size() - 1) % ring.size()];
        loop.first = verts[static_cast<std::size_t>(from[out])];
        const CPoint& po = verts[static_cast<std::size_t>(to[out])];
        const CPoint& pi = verts[static_cast<std::size_t>(from[in])];
        loop.lowest = polymath::Orient(loop.first, po, pi) > 0 ? out : in;
        loop.points.reserve(ring.size());
        for (const int ed : ring)
            loop.points.push_back(verts[static_cast<std::size_t>(from[ed])]);
        const i128 area = polymath::RingArea2(loop.points);
        loop.outer = area > 0;
        RemoveCollinear(loop.points);
        loop.keep = loop.points.size() >= 3 && polymath::RingArea2(loop.points) != 0;
    }
    std::vector<int>().swap(ringEdges);
    std::vector<CPoint>().swap(verts);
    std::vector<int>().swap(from);
    std::vector<int>().swap(to);
    std::vector<int> loopOrder(loops.size());
    for (std::size_t k = 0; k < loops.size(); ++k)
        loopOrder[k] = static_cast<int>(k);
    std::sort(loopOrder.begin(), loopOrder.end(), [&](int x, int y) {
        const Loop& a = loops[static_cast<std::size_t>(x)];
        const Loop& b = loops[static_cast<std::size_t>(y)];
        if (a.first != b.first)
            return LexLess(a.first, b.first);
        const Edge& ea = edges[a.lowest];
        const Edge& eb = edges[b.lowest];
        return polymath::Orient(a.first, ea.r, eb.r) > 0;
    });
    // The nearest result edge below a ring's lowest edge belongs either to the contour that
    // encloses the ring (the other orientation) or to a sibling (the same orientation).
    for (const int k : loopOrder) {
        Loop& loop = loops[static_cast<std::size_t>(k)];
        const int below = resultBelow[loop.lowest];
        if (below < 0)
            continue;
        const int r = loopOf[static_cast<std::size_t>(below)];
        const Loop& encl = loops[static_cast<std::size_t>(r)];
        loop.parent = encl.outer != loop.outer ? r : encl.parent;
    }
    std::vector<Edge>().swap(edges);
    std::vector<int>().swap(resultBelow);
    std::vector<int>().swap(loopOf);

    std::vector<int> index(loops.size(), -1);
    for (const int k : loopOrder) {
        Loop& loop = loops[static_cast<std::size_t>(k)];
        if (!loop.keep)
            continue;
        int p = loop.parent;
        while (p >= 0 && !loops[static_cast<std::size_t>(p)].keep)
            p = loops[static_cast<std::size_t>(p)].parent;
        auto c = std::make_unique<SPoly>();
        SPolyBuilder::TakePoints(*c, std::move(loop.points));
        c->SetFlags(loop.outer ? SPoly::kOrientation : 0);
        index[static_cast<std::size_t>(k)] = static_cast<int>(contours.size());
        contours.push_back(std::move(c));
        parents.push_back(p < 0 ? -1 : index[static_cast<std::size_t>(p)]);
    }
    return true;
}

void AddEdges(const SPoly& c, int op, std::vector<Seg>& segs)
{
    const auto pts = c.Points();
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        const CPoint& a = pts[i];
        const CPoint& b = pts[i + 1 == n ? 0 : i + 1];
        if (a != b)
            segs.push_back({a, b, op});
    }
}

bool HasContours(const SPoly& set)
{
    return !set.Points().empty() || set.Next() || set.FirstChild();
}

std::int64_t AbsArea(const SPoly& c)
{
    const std::int64_t a = c.Area2();
    return a < 0 ? -a : a;
}

// The innermost contour of a forest (roots and children by index) that holds the point, or -1
// for none; *boundary tells that the point lies on one of the forest's rings.
int InnermostAt(const std::vector<SPoly*>& nodes, const std::vector<int>& roots,
                const std::vector<std::vector<int>>& kids, CPoint v, bool* boundary)
{
    int inner = -1;
    *boundary = false;
    for (const std::vector<int>* level = &roots; level;) {
        const std::vector<int>* next = nullptr;
        for (const int k : *level) {
            const SPoly::Box& b = nodes[static_cast<std::size_t>(k)]->GetBox();
            if (v.x < b.x1 || v.x > b.x2 || v.y < b.y1 || v.y > b.y2)
                continue;
            const int r = nodes[static_cast<std::size_t>(k)]->PointInPolygon(v.x, v.y);
            if (r == 2) {
                *boundary = true;
                return -1;
            }
            if (r == 1) {
                inner = k;
                next = &kids[static_cast<std::size_t>(k)];
                break;
            }
        }
        level = next;
    }
    return inner;
}

// The innermost contour of a forest that holds the probe ring, judged at the first of its
// vertices that lies on no boundary. A ring can touch the forest at every vertex (diamond
// clearances at exact pitch meet at their tips); it is then judged at the middle of an edge,
// exact midpoints first, since its edges cross no ring of the forest. -1 for none.
int Innermost(const std::vector<SPoly*>& nodes, const std::vector<int>& roots,
              const std::vector<std::vector<int>>& kids, const SPoly& probe)
{
    bool boundary = false;
    const auto pts = probe.Points();
    for (const CPoint& v : pts) {
        const int inner = InnermostAt(nodes, roots, kids, v, &boundary);
        if (!boundary)
            return inner;
    }
    const std::size_t n = pts.size();
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            const CPoint& a = pts[i];
            const CPoint& b = pts[i + 1 == n ? 0 : i + 1];
            const std::int64_t sx = std::int64_t{a.x} + b.x;
            const std::int64_t sy = std::int64_t{a.y} + b.y;
            const bool exact = sx % 2 == 0 && sy % 2 == 0;
            if (a == b || exact != (pass == 0))
                continue;
            const CPoint m{static_cast<std::int32_t>(sx >= 0 ? sx / 2 : (sx - 1) / 2),
                           static_cast<std::int32_t>(sy >= 0 ? sy / 2 : (sy - 1) / 2)};
            const int inner = InnermostAt(nodes, roots, kids, m, &boundary);
            if (!boundary)
                return inner;
        }
    }
    return -1;
}

} // namespace

// A set with many contours (a plane's copper with its cut-outs) meets a small operand: only
// the contours whose boxes touch the operand's box take part in the sweep, the others keep
// their rings and are placed in the tree again by containment.
constexpr std::size_t kLocalContours = 32;

bool SPoly::BooleanOp(SPoly& other, int type, std::size_t pieceEdges)
{
    Orient(1);
    other.Orient(1);
    if (type > opXor)
        type = opXor;

    std::vector<SPoly*> nodesA;
    if (HasContours(*this))
        for (SPoly* c = this; c; c = c->NextPreorder())
            nodesA.push_back(c);
    std::vector<char> passive(nodesA.size(), 0);
    std::size_t passiveCount = 0;
    const bool canLocalise = (type == opUnion || type == opUnion2 || type == opDifference) &&
                             nodesA.size() > kLocalContours && HasContours(other);
    if (canLocalise) {
        Box bb = other.m_box;
        for (const SPoly* c = &other; c; c = c->NextPreorder()) {
            bb.x1 = std::min(bb.x1, c->m_box.x1), bb.y1 = std::min(bb.y1, c->m_box.y1);
            bb.x2 = std::max(bb.x2, c->m_box.x2), bb.y2 = std::max(bb.y2, c->m_box.y2);
        }
        for (std::size_t i = 0; i < nodesA.size(); ++i) {
            const Box& b = nodesA[i]->m_box;
            passive[i] = b.x2 < bb.x1 || b.x1 > bb.x2 || b.y2 < bb.y1 || b.y1 > bb.y2;
            passiveCount += passive[i];
        }
    }

    std::vector<Seg> segs;
    {
        std::size_t count = 0;
        for (std::size_t i = 0; i < nodesA.size(); ++i)
            if (!passive[i])
                count += nodesA[i]->Points().size();
        if (HasContours(other))
            for (const SPoly* c = &other; c; c = c->NextPreorder())
                count += c->Points().size();
        segs.reserve(count);
    }
    for (std::size_t i = 0; i < nodesA.size(); ++i)
        if (!passive[i])
            AddEdges(*nodesA[i], 0, segs);
    if (HasContours(other))
        for (const SPoly* c = &other; c; c = c->NextPreorder())
            AddEdges(*c, 1, segs);
    other.Clear();
    std::vector<std::unique_ptr<SPoly>> contours;
    std::vector<int> parents;
    if (!ComputeResult(segs, type, contours, parents, pieceEdges)) {
        // Never a ring made up to close an open chain: the set stays as it was and the
        // failure is reported (and stops a debug build where it happens).
        qCritical("SPoly::BooleanOp: result edges do not close into rings; set left unchanged");
        Q_ASSERT_X(false, "SPoly::BooleanOp", "result edges do not close into rings");
        return false;
    }
    if (passiveCount == 0) {
        SPolyBuilder::Replace(*this, contours, parents);
        return true;
    }
    SPolyBuilder::Merge(*this, nodesA, passive, contours, parents);
    return true;
}

void SPolyBuilder::Merge(SPoly& target, std::vector<SPoly*>& nodesA,
                         const std::vector<char>& passive,
                         std::vector<std::unique_ptr<SPoly>>& contours, std::vector<int>& parents)
{
    // Take every contour of the target out of its tree, keeping the enclosing index.
    const std::size_t n = nodesA.size();
    std::unordered_map<const SPoly*, int> indexOf;
    for (std::size_t i = 0; i < n; ++i)
        indexOf[nodesA[i]] = static_cast<int>(i);
    std::vector<int> enclosing(n, -1);
    for (std::size_t i = 0; i < n; ++i)
        for (const SPoly* c = nodesA[i]->FirstChild(); c; c = c->Next())
            enclosing[static_cast<std::size_t>(indexOf[c])] = static_cast<int>(i);
    std::vector<std::unique_ptr<SPoly>> owned(n);
    owned[0] = std::make_unique<SPoly>();
    owned[0]->m_points = std::move(target.m_points);
    owned[0]->m_flags = target.m_flags;
    owned[0]->m_box = target.m_box;
    owned[0]->m_nCount = target.m_nCount;
    for (std::size_t i = 0; i < n; ++i) {
        SPoly* x = nodesA[i];
        if (x->m_pFirstChild) {
            const int j = indexOf[x->m_pFirstChild.get()];
            owned[static_cast<std::size_t>(j)] = std::move(x->m_pFirstChild);
        }
        if (x->m_pNext) {
            const int j = indexOf[x->m_pNext.get()];
            owned[static_cast<std::size_t>(j)] = std::move(x->m_pNext);
        }
    }
    target.Clear();

    // The result's contours first, then the kept ones.
    const std::size_t nl = contours.size();
    std::vector<int> finalIndex(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
        if (!passive[i])
            continue;
        SPoly* p = owned[i].get();
        p->m_pParent = p->m_pPrev = nullptr;
        p->m_flags &= SPoly::kOrientation;
        finalIndex[i] = static_cast<int>(contours.size());
        contours.push_back(std::move(owned[i]));
    }
    const std::size_t total = contours.size();
    std::vector<SPoly*> nodes(total);
    for (std::size_t k = 0; k < total; ++k)
        nodes[k] = contours[k].get();
    std::vector<int> own(total, -1);
    for (std::size_t k = 0; k < nl; ++k)
        own[k] = parents[k];
    for (std::size_t i = 0; i < n; ++i)
        if (finalIndex[i] >= 0 && enclosing[i] >= 0)
            own[static_cast<std::size_t>(finalIndex[i])] =
                finalIndex[static_cast<std::size_t>(enclosing[i])];
    // Each part as a forest of its own.
    std::vector<int> rootsL, rootsP;
    std::vector<std::vector<int>> kids(total);
    for (std::size_t k = 0; k < total; ++k) {
        if (own[k] >= 0)
            kids[static_cast<std::size_t>(own[k])].push_back(static_cast<int>(k));
        else
            (k < nl ? rootsL : rootsP).push_back(static_cast<int>(k));
    }
    // An enclosing contour that the operation left as it was (a plane's outline far from a
    // small cut) is found again among the result's contours: what it held stays in it unless
    // a new contour of the result, inside it, holds it now.
    std::vector<int> anchor(total, -1);
    {
        const auto keyOf = [](const SPoly& c) {
            const SPoly::Box& b = c.GetBox();
            return std::tuple(b.x1, b.y1, b.x2, b.y2, c.Points().size(), c.Area2());
        };
        std::map<decltype(keyOf(*nodes[0])), int> byKey;
        for (std::size_t k = 0; k < nl; ++k)
            byKey.emplace(keyOf(*nodes[k]), static_cast<int>(k));
        std::vector<int> sameAs(n, -2); // -2 not looked up yet
        for (std::size_t i = 0; i < n; ++i) {
            const int e = enclosing[i];
            if (finalIndex[i] < 0 || e < 0 || passive[static_cast<std::size_t>(e)])
                continue;
            int& same = sameAs[static_cast<std::size_t>(e)];
            if (same == -2) {
                same = -1;
                const SPoly& q = *owned[static_cast<std::size_t>(e)];
                const auto it = byKey.find(keyOf(q));
                if (it != byKey.end() && !q.Points().empty()) {
                    const auto a = q.Points();
                    const auto b = nodes[static_cast<std::size_t>(it->second)]->Points();
                    const auto start = std::find(b.begin(), b.end(), a[0]);
                    bool equal = start != b.end();
                    const std::size_t off = static_cast<std::size_t>(start - b.begin());
                    for (std::size_t m = 0; equal && m < a.size(); ++m)
                        equal = a[m] == b[(off + m) % b.size()];
                    if (equal)
                        same = it->second;
                }
            }
            anchor[static_cast<std::size_t>(finalIndex[i])] = same;
        }
    }
    // Otherwise a contour's parent is the smaller of its own part's enclosing contour and the
    // innermost contour of the other part that holds it.
    parents.assign(total, -1);
    for (std::size_t k = 0; k < total; ++k) {
        if (anchor[k] >= 0) {
            const int inner =
                Innermost(nodes, kids[static_cast<std::size_t>(anchor[k])], kids, *nodes[k]);
            parents[k] = inner >= 0 ? inner : anchor[k];
            continue;
        }
        const int other = Innermost(nodes, k < nl ? rootsP : rootsL, kids, *nodes[k]);
        int p = own[k];
        if (p < 0 || (other >= 0 && AbsArea(*nodes[static_cast<std::size_t>(other)]) <
                                        AbsArea(*nodes[static_cast<std::size_t>(p)])))
            p = other;
        parents[k] = p;
    }
    Replace(target, contours, parents);
}
