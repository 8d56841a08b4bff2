#include "model/Triangulate.h"

#include "model/RunPieces.h"
#include "model/SPolyMath.h"
#include "model/SPolySweep.h"
#include "platform/CWorkerPool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <numeric>
#include <optional>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

#define REAL double
#define VOID void
#define ANSI_DECLARATORS
extern "C" {
#include <triangle.h>
}
#undef REAL
#undef VOID
#undef ANSI_DECLARATORS

namespace {

struct Edge {
    CPoint a, b;
};

// Rings are checked and given to the triangulator in pieces of about this many points, each
// piece on a thread of its own.
constexpr std::size_t kPiecePoints = 50000;

// The rings of one contour with their points numbered on from ring to ring: ring r's points
// are offsets[r] to offsets[r + 1] - 1, and piece k takes the rings from firstRing[k] on.
struct RingPieces {
    std::vector<const SPoly*> rings;
    std::vector<std::size_t> offsets;
    std::vector<std::size_t> firstRing;

    explicit RingPieces(std::vector<const SPoly*> all) : rings(std::move(all))
    {
        offsets.assign(rings.size() + 1, 0);
        for (std::size_t r = 0; r < rings.size(); ++r)
            offsets[r + 1] = offsets[r] + rings[r]->Points().size();
        const std::size_t pieces = std::size_t(polymath::PiecesFor(Points(), kPiecePoints));
        firstRing = polymath::PieceFirsts(offsets.data(), rings.size(), Points(), pieces);
    }
    std::size_t Points() const { return offsets.back(); }
    int Pieces() const { return static_cast<int>(firstRing.size()) - 1; }
    // work(r) for every ring, the rings of a piece on one thread.
    template <class F> void ForEachRing(F&& work) const
    {
        CWorkerPool::Instance().Run(Pieces(), [&](int piece) {
            for (std::size_t r = firstRing[std::size_t(piece)];
                 r < firstRing[std::size_t(piece) + 1]; ++r)
                work(r);
        });
    }
};

// At least 3 distinct points, no point twice and a non-zero area.
bool RingShapeAcceptable(std::span<const CPoint> pts, std::vector<CPoint>& sorted)
{
    if (pts.size() < 3 || polymath::RingArea2(pts) == 0)
        return false;
    sorted.assign(pts.begin(), pts.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const CPoint& a, const CPoint& b) { return polymath::LexLess(a, b); });
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

// Whether two edges cross, or run along each other for more than a point.
bool EdgesCross(const Edge& s, const Edge& t)
{
    const int o1 = polymath::Sign(polymath::Orient(s.a, s.b, t.a));
    const int o2 = polymath::Sign(polymath::Orient(s.a, s.b, t.b));
    const int o3 = polymath::Sign(polymath::Orient(t.a, t.b, s.a));
    const int o4 = polymath::Sign(polymath::Orient(t.a, t.b, s.b));
    if (o1 * o2 < 0 && o3 * o4 < 0)
        return true;
    if (o1 != 0 || o2 != 0)
        return false;
    const auto key = [&](const CPoint& p) {
        return polymath::i128(p.x - std::int64_t{s.a.x}) * (std::int64_t{s.b.x} - s.a.x) +
               polymath::i128(p.y - std::int64_t{s.a.y}) * (std::int64_t{s.b.y} - s.a.y);
    };
    const polymath::i128 len = key(s.b), k1 = key(t.a), k2 = key(t.b);
    return std::max(k1, k2) > 0 && std::min(k1, k2) < len;
}

// An edge whose box covers more cells of the grid below than this is a long one.
constexpr std::int64_t kLongEdgeCells = 16;
// With more long edges than this, more edges than this in a cell, or more cells than this for
// each edge on average, the grid does not pay.
constexpr std::size_t kMostLongEdges = 64;
constexpr std::uint32_t kMostCellEdges = 256;
constexpr std::size_t kMostCellsPerEdge = 8;

// An array of count values from the C heap, left unset: the triangulator's structures, which
// it frees with the C library, and work arrays whose pages the threads of a run that fill them
// touch first, in their own parts, instead of this thread zeroing all of them before. The
// values are plain data that need no construction.
template <class T> T* HeapArray(std::size_t count)
{
    void* p = std::malloc(sizeof(T) * std::max<std::size_t>(count, 1));
    if (!p)
        throw std::bad_alloc();
    return static_cast<T*>(p);
}
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using UnsetArray = std::unique_ptr<T[], FreeDeleter>;
template <class T> UnsetArray<T> MakeUnsetArray(std::size_t count)
{
    return UnsetArray<T>(HeapArray<T>(count));
}

// Sorts the n keys ascending, a byte a pass from the lowest, each pass counted and scattered
// in pieces on several threads (piece by piece in order, so each pass is stable); a byte that
// is the same in every key takes no pass. The sorted keys end up in keys, with scratch, of the
// same size, swapped for it when the passes leave them there.
void SortKeys(UnsetArray<std::uint64_t>& keys, UnsetArray<std::uint64_t>& scratch, std::size_t n,
              int pieces)
{
    using Counts = std::array<std::size_t, 256>;
    CWorkerPool& pool = CWorkerPool::Instance();
    std::vector<std::array<Counts, 8>> all(static_cast<std::size_t>(pieces));
    pool.Run(pieces, [&](int piece) {
        std::array<Counts, 8> counts{};
        const auto [from, to] = polymath::PieceRange(n, pieces, piece);
        for (std::size_t i = from; i < to; ++i)
            for (std::size_t d = 0; d < 8; ++d)
                ++counts[d][(keys[i] >> (8 * d)) & 0xFF];
        all[std::size_t(piece)] = counts;
    });
    std::vector<Counts> starts(static_cast<std::size_t>(pieces));
    for (std::size_t d = 0; d < 8; ++d) {
        std::size_t most = 0;
        for (std::size_t v = 0; v < 256; ++v) {
            std::size_t total = 0;
            for (const std::array<Counts, 8>& counts : all)
                total += counts[d][v];
            most = std::max(most, total);
        }
        if (most == n)
            continue;
        std::uint64_t* const from = keys.get();
        std::uint64_t* const into = scratch.get();
        pool.Run(pieces, [&](int piece) {
            Counts& counts = starts[std::size_t(piece)];
            counts.fill(0);
            const auto [begin, end] = polymath::PieceRange(n, pieces, piece);
            for (std::size_t i = begin; i < end; ++i)
                ++counts[(from[i] >> (8 * d)) & 0xFF];
        });
        // Bucket v of piece k begins after the smaller buckets and bucket v of the pieces before.
        std::size_t sum = 0;
        for (std::size_t v = 0; v < 256; ++v)
            for (Counts& counts : starts) {
                const std::size_t count = counts[v];
                counts[v] = sum;
                sum += count;
            }
        pool.Run(pieces, [&](int piece) {
            Counts& at = starts[std::size_t(piece)];
            const auto [begin, end] = polymath::PieceRange(n, pieces, piece);
            for (std::size_t i = begin; i < end; ++i)
                into[at[(from[i] >> (8 * d)) & 0xFF]++] = from[i];
        });
        keys.swap(scratch);
    }
}

// Whether two of the edges cross, found on a grid of cells about an edge long: two edges whose
// boxes meet share a cell, so each cell's edges are tested in pairs, and the few long edges
// against those of the cells they run through and each other; the grid is counted, filled and
// tested in pieces on several threads (the order of a cell's edges does not change the answer).
// Nothing for edges the grid does not suit.
std::optional<bool> GridCrossing(const Edge* edges, const polymath::Box* boxes, std::size_t total,
                                 int pieces)
{
    if (total < 2)
        return false;
    CWorkerPool& pool = CWorkerPool::Instance();
    struct Extent {
        std::int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
        std::vector<std::int64_t> sizes;
    };
    std::vector<Extent> extents(static_cast<std::size_t>(pieces));
    const std::size_t stride = std::max<std::size_t>(1, total / 4096);
    pool.Run(pieces, [&](int piece) {
        Extent& x = extents[std::size_t(piece)];
        const auto [from, to] = polymath::PieceRange(total, pieces, piece);
        for (std::size_t e = from; e < to; ++e) {
            const polymath::Box& b = boxes[e];
            x.x0 = std::min<std::int64_t>(x.x0, b.x1);
            x.y0 = std::min<std::int64_t>(x.y0, b.y1);
            x.x1 = std::max<std::int64_t>(x.x1, b.x2);
            x.y1 = std::max<std::int64_t>(x.y1, b.y2);
            if (e % stride == 0)
                x.sizes.push_back(
                    std::max<std::int64_t>(std::int64_t{b.x2} - b.x1, std::int64_t{b.y2} - b.y1));
        }
    });
    Extent all;
    for (Extent& x : extents) {
        all.x0 = std::min(all.x0, x.x0);
        all.y0 = std::min(all.y0, x.y0);
        all.x1 = std::max(all.x1, x.x1);
        all.y1 = std::max(all.y1, x.y1);
        all.sizes.insert(all.sizes.end(), x.sizes.begin(), x.sizes.end());
    }
    const std::int64_t x0 = all.x0, y0 = all.y0, x1 = all.x1, y1 = all.y1;
    std::vector<std::int64_t>& sizes = all.sizes;
    std::nth_element(sizes.begin(), sizes.begin() + std::ptrdiff_t(sizes.size() / 2), sizes.end());
    std::int64_t cell = std::max<std::int64_t>(1, sizes[sizes.size() / 2]);
    const auto columns = [&] { return (x1 - x0) / cell + 1; };
    const auto rows = [&] { return (y1 - y0) / cell + 1; };
    while (columns() * rows() > 2 * std::int64_t(total))
        cell *= 2;
    const std::int64_t nx = columns(), cells = nx * rows();
    const auto cellsOf = [&](const polymath::Box& b) {
        return std::array<std::int64_t, 4>{(b.x1 - x0) / cell, (b.y1 - y0) / cell,
                                           (b.x2 - x0) / cell, (b.y2 - y0) / cell};
    };
    const auto isLong = [&](std::size_t e) {
        const auto [cx1, cy1, cx2, cy2] = cellsOf(boxes[e]);
        return (cx2 - cx1 + 1) * (cy2 - cy1 + 1) > kLongEdgeCells;
    };
    // visit(cell) for each cell the edge's box covers.
    const auto forCells = [&](std::size_t e, auto&& visit) {
        const auto [cx1, cy1, cx2, cy2] = cellsOf(boxes[e]);
        for (std::int64_t cy = cy1; cy <= cy2; ++cy)
            for (std::int64_t cx = cx1; cx <= cx2; ++cx)
                visit(std::size_t(cy * nx + cx));
    };
    // Each cell's count of edges, then where its edges begin.
    std::vector<std::vector<std::size_t>> longOf(static_cast<std::size_t>(pieces));
    std::vector<std::uint32_t> first(std::size_t(cells) + 1, 0);
    pool.Run(pieces, [&](int piece) {
        const auto [from, to] = polymath::PieceRange(total, pieces, piece);
        std::vector<std::size_t>& longEdges = longOf[std::size_t(piece)];
        for (std::size_t e = from; e < to; ++e) {
            if (isLong(e)) {
                if (longEdges.size() <= kMostLongEdges)
                    longEdges.push_back(e);
                continue;
            }
            forCells(e, [&](std::size_t c) {
                std::atomic_ref<std::uint32_t>(first[c + 1])
                    .fetch_add(1, std::memory_order_relaxed);
            });
        }
    });
    std::vector<std::size_t> longEdges;
    for (const std::vector<std::size_t>& l : longOf)
        longEdges.insert(longEdges.end(), l.begin(), l.end());
    if (longEdges.size() > kMostLongEdges)
        return std::nullopt;
    // A crowded cell, or edges in many cells each, are left to the sweep.
    for (std::size_t c = 0; c < std::size_t(cells); ++c) {
        if (first[c + 1] > kMostCellEdges)
            return std::nullopt;
        first[c + 1] += first[c];
    }
    if (first.back() > kMostCellsPerEdge * total)
        return std::nullopt;
    const UnsetArray<std::uint32_t> items = MakeUnsetArray<std::uint32_t>(first.back());
    {
        std::vector<std::uint32_t> fill(first.begin(), first.end() - 1);
        pool.Run(pieces, [&](int piece) {
            const auto [from, to] = polymath::PieceRange(total, pieces, piece);
            for (std::size_t e = from; e < to; ++e)
                if (!isLong(e))
                    forCells(e, [&](std::size_t c) {
                        items[std::atomic_ref<std::uint32_t>(fill[c]).fetch_add(
                            1, std::memory_order_relaxed)] = std::uint32_t(e);
                    });
        });
    }
    const auto meet = [&](std::size_t i, std::size_t j) {
        const polymath::Box &a = boxes[i], &b = boxes[j];
        return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2 &&
               EdgesCross(edges[i], edges[j]);
    };
    std::vector<char> crossing(std::size_t(pieces), 0);
    pool.Run(pieces, [&](int piece) {
        // Kept here and stored once: the pieces' flags share a cache line.
        bool found = false;
        const auto [from, to] = polymath::PieceRange(std::size_t(cells), pieces, piece);
        for (std::size_t c = from; c < to && !found; ++c)
            for (std::uint32_t i = first[c]; i < first[c + 1] && !found; ++i)
                for (std::uint32_t j = i + 1; j < first[c + 1] && !found; ++j)
                    found = meet(items[i], items[j]);
        // A long edge meets the edges of the cells it runs through: column by column, the
        // rows between its heights at the column's sides, and a row more each way for the
        // rounding of those heights.
        for (const std::size_t l : longEdges) {
            const Edge& s = edges[l];
            const polymath::Box& b = boxes[l];
            const auto [cx1, cy1, cx2, cy2] = cellsOf(b);
            const auto [firstColumn, endColumn] =
                polymath::PieceRange(std::size_t(cx2 - cx1 + 1), pieces, piece);
            for (std::int64_t cx = cx1 + std::int64_t(firstColumn);
                 cx < cx1 + std::int64_t(endColumn) && !found; ++cx) {
                std::int64_t ry1 = cy1, ry2 = cy2;
                if (s.a.x != s.b.x) {
                    const std::int64_t xa = std::max<std::int64_t>(x0 + cx * cell, b.x1);
                    const std::int64_t xb = std::min<std::int64_t>(x0 + (cx + 1) * cell - 1, b.x2);
                    const double slope =
                        double(std::int64_t{s.b.y} - s.a.y) / double(std::int64_t{s.b.x} - s.a.x);
                    const double ya = s.a.y + double(xa - s.a.x) * slope;
                    const double yb = s.a.y + double(xb - s.a.x) * slope;
                    const auto rowOf = [&](double y) {
                        return std::int64_t(std::floor((y - double(y0)) / double(cell)));
                    };
                    ry1 = std::max(cy1, rowOf(std::min(ya, yb)) - 1);
                    ry2 = std::min(cy2, rowOf(std::max(ya, yb)) + 1);
                }
                for (std::int64_t cy = ry1; cy <= ry2 && !found; ++cy) {
                    const std::size_t c = std::size_t(cy * nx + cx);
                    for (std::uint32_t i = first[c]; i < first[c + 1] && !found; ++i)
                        found = meet(l, items[i]);
                }
            }
        }
        // The long edges with each other.
        if (piece == 0)
            for (std::size_t i = 0; i < longEdges.size() && !found; ++i)
                for (std::size_t j = i + 1; j < longEdges.size() && !found; ++j)
                    found = meet(longEdges[i], longEdges[j]);
        crossing[std::size_t(piece)] = found;
    });
    return std::find(crossing.begin(), crossing.end(), 1) != crossing.end();
}

// The triangulator ends the process on input it cannot handle, so the rings are checked
// here first: each has the shape above, and no two edges cross (they may meet at end points
// or where a vertex lies on an edge).
bool RingsAcceptable(const RingPieces& rp)
{
    const std::size_t total = rp.Points();
    const UnsetArray<Edge> edges = MakeUnsetArray<Edge>(total);
    const UnsetArray<polymath::Box> boxes = MakeUnsetArray<polymath::Box>(total);
    std::vector<char> shapeRefused(rp.rings.size(), 0);
    rp.ForEachRing([&](std::size_t r) {
        std::vector<CPoint> sorted;
        const auto pts = rp.rings[r]->Points();
        shapeRefused[r] = !RingShapeAcceptable(pts, sorted);
        for (std::size_t i = 0, e = rp.offsets[r]; i < pts.size(); ++i, ++e) {
            edges[e] = {pts[i], pts[(i + 1) % pts.size()]};
            boxes[e] = polymath::BoxOf(edges[e]);
        }
    });
    if (std::find(shapeRefused.begin(), shapeRefused.end(), 1) != shapeRefused.end())
        return false;
    if (const std::optional<bool> crossing =
            GridCrossing(edges.get(), boxes.get(), total, rp.Pieces()))
        return !*crossing;
    // Edges of every length: one sweep.
    const std::vector<polymath::Box> sweepBoxes(boxes.get(), boxes.get() + total);
    const std::vector<char> all(total, 1);
    bool crossing = false;
    polymath::BoxSweep(sweepBoxes, all, all, [&](int i, int j) {
        if (!crossing && EdgesCross(edges[std::size_t(i)], edges[std::size_t(j)]))
            crossing = true;
    });
    return !crossing;
}

} // namespace

void FreeTriangulateIO(triangulateio* p)
{
    std::free(p->pointlist);
    std::free(p->pointattributelist);
    std::free(p->pointmarkerlist);
    std::free(p->trianglelist);
    std::free(p->triangleattributelist);
    std::free(p->trianglearealist);
    std::free(p->neighborlist);
    std::free(p->segmentlist);
    std::free(p->segmentmarkerlist);
    std::free(p->holelist);
    std::free(p->regionlist);
    std::free(p->edgelist);
    std::free(p->edgemarkerlist);
    std::free(p->normlist);
    std::memset(p, 0, sizeof *p);
}

bool FindHoleSeedPoint(const SPoly& hole, CPoint& seed)
{
    const auto pts = hole.Points();
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        const CPoint& a = pts[(i + n - 1) % n];
        const CPoint& v = pts[i];
        const CPoint& b = pts[(i + 1) % n];
        // A vertex where the clockwise ring turns right.
        if (!(polymath::i128(std::int64_t{v.x} - a.x) * (std::int64_t{b.y} - a.y) <
              polymath::i128(std::int64_t{v.y} - a.y) * (std::int64_t{b.x} - a.x)))
            continue;
        std::int64_t x = (std::int64_t{a.x} + b.x + 1) / 2, y = (std::int64_t{a.y} + b.y + 1) / 2;
        for (;;) {
            const int r =
                hole.PointInPolygon(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
            if (r == 1) {
                seed = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
                return true;
            }
            if (r == 2 || (x == v.x && y == v.y))
                break;
            x = v.x + (x - v.x + 1) / 2;
            y = v.y + (y - v.y + 1) / 2;
        }
        // This corner gave no point; the next right turn may.
    }
    return false;
}

namespace {

// The triangulator keeps its state in globals (its random seed among them), so one call runs
// at a time in the process.
std::mutex g_triangulatorMutex;

// The blocks of memory the triangulator holds in the call under way on this thread.
thread_local std::unordered_set<void*>* t_pTriangulatorBlocks = nullptr;

// The notice of this thread's triangulator calls, if one lives.
thread_local void (*t_pfnStartNotice)(void*) = nullptr;
thread_local void* t_pStartNoticeData = nullptr;

// What the triangulator's own exit throws: it gives up on the input.
struct TriangulatorStopped {};

// The rings' check that runs beside the call under way on this thread, if one does.
enum class Verdict { kChecking, kPassed, kRefused };
thread_local const std::atomic<Verdict>* t_pVerdict = nullptr;

// Room of the input's for the call's list of triangles, which the triangulator asks for as the
// call ends, long after it has read its input (it reads the points only as it starts, into the
// first block of its vertices, which asks more than the room). A request takes the room when
// the rings have passed their check (so no vertex was added, and a mesh of n vertices has at
// most 2n - 5 triangles, which the room has space for), a block larger than the room has been
// handed out before, and it asks no more than the room holds and at least an eighth of it: the
// list, or the sort array the triangulator gives back before it asks for the list; its pools'
// later blocks ask far less.
struct OutputRoom {
    void* p = nullptr;
    std::size_t bytes = 0;
    bool taken = false;
    bool largeSeen = false;
};
thread_local OutputRoom* t_pRoom = nullptr;

// Installs the check and the room for the calls on this thread while it lives.
class CCheckedBeside {
public:
    CCheckedBeside(const std::atomic<Verdict>* pVerdict, OutputRoom* pRoom)
    {
        t_pVerdict = pVerdict;
        t_pRoom = pRoom;
    }
    ~CCheckedBeside()
    {
        t_pVerdict = nullptr;
        t_pRoom = nullptr;
    }
    CCheckedBeside(const CCheckedBeside&) = delete;
    CCheckedBeside& operator=(const CCheckedBeside&) = delete;
};

} // namespace

// The triangulator's allocator, in place of the library's own, which the library's documentation
// lets a program replace: the shared library takes every block from trimalloc and gives it back
// through trifree, both reached through the dynamic linker, which finds these first. The
// library's own would print a line and end the process on a refusal; this one throws
// std::bad_alloc through the library's frames (C code with unwind tables, holding nothing but
// these blocks) to CallTriangulator, which gives the call's blocks back. triexit, the library's
// one way to end the process, throws to it as well.
extern "C" {

void* trimalloc(int size)
{
    const std::size_t bytes = static_cast<unsigned>(size);
    const Verdict verdict =
        t_pVerdict ? t_pVerdict->load(std::memory_order_acquire) : Verdict::kChecking;
    if (verdict == Verdict::kRefused)
        throw TriangulatorStopped{};
    if (OutputRoom* pRoom = t_pRoom) {
        if (!pRoom->taken && pRoom->largeSeen && bytes <= pRoom->bytes &&
            bytes >= pRoom->bytes / 8 && verdict == Verdict::kPassed) {
            pRoom->taken = true;
            return pRoom->p;
        }
        pRoom->largeSeen = pRoom->largeSeen || bytes > pRoom->bytes;
    }
    void* p = std::malloc(bytes);
    if (!p)
        throw std::bad_alloc();
    if (t_pTriangulatorBlocks) {
        try {
            t_pTriangulatorBlocks->insert(p);
        } catch (...) {
            std::free(p);
            throw;
        }
    }
    return p;
}

void trifree(void* p)
{
    if (t_pRoom && p == t_pRoom->p) {
        t_pRoom->taken = false;
        return;
    }
    if (t_pTriangulatorBlocks)
        t_pTriangulatorBlocks->erase(p);
    std::free(p);
}

void triexit(int)
{
    throw TriangulatorStopped{};
}

} // extern "C"

namespace {

// One call of the triangulator; false when it gave up on the input. Should memory run out on
// the way, the blocks it holds are given back, out is left empty, and std::bad_alloc goes on.
// The output's hole list, the one array it may share with the input, stays the input's: out
// does not name it.
bool CallTriangulator(char* switches, triangulateio& in, triangulateio& out)
{
    std::unordered_set<void*> blocks;
    t_pTriangulatorBlocks = &blocks;
    try {
        triangulate(switches, &in, &out, nullptr);
    } catch (...) {
        t_pTriangulatorBlocks = nullptr;
        for (void* p : blocks)
            std::free(p);
        out = triangulateio{};
        try {
            throw;
        } catch (const TriangulatorStopped&) {
            return false;
        }
    }
    t_pTriangulatorBlocks = nullptr;
    if (out.holelist == in.holelist)
        out.holelist = nullptr;
    return true;
}
std::atomic<TriangulatorWatch> g_triangulatorWatch{nullptr};

// Tells the watch, if one is installed, that a call starts, and that it ended when the scope
// ends, however it ends.
class CWatchedCall {
public:
    CWatchedCall() : m_watch(g_triangulatorWatch.load(std::memory_order_acquire))
    {
        if (m_watch)
            m_watch(true);
    }
    ~CWatchedCall()
    {
        if (m_watch)
            m_watch(false);
    }
    CWatchedCall(const CWatchedCall&) = delete;
    CWatchedCall& operator=(const CWatchedCall&) = delete;

private:
    TriangulatorWatch m_watch;
};

// The rings' edges handed to the triangulator, as pairs of point indices.
struct RingSegments {
    UnsetArray<int> ends;
    std::size_t count = 0;
};

// Frees a triangulator structure's arrays however the scope is left, so that none of the
// triangulator's memory outlives the call that asked for it.
struct IOFreer {
    explicit IOFreer(triangulateio& owned) : io(owned) {}
    IOFreer(const IOFreer&) = delete;
    IOFreer& operator=(const IOFreer&) = delete;
    ~IOFreer() { FreeTriangulateIO(&io); }
    triangulateio& io;
};

// Triangulates one outer contour with its holes (not the islands inside them): false when
// the rings are refused. On success out holds the triangulator's output and the caller frees
// it. Without pSegments the holes are carved out by the triangulator; with it the triangles
// inside holes stay and pSegments receives the rings' edges as pairs of point indices, each in
// its ring's direction.
bool RunTriangulator(const SPoly& contour, triangulateio& out, RingSegments* pSegments = nullptr)
{
    const bool keepHoles = pSegments != nullptr;
    std::vector<const SPoly*> all{&contour};
    for (const SPoly* hole = contour.FirstChild(); hole; hole = hole->Next())
        all.push_back(hole);
    const RingPieces rp(std::move(all));
    const std::vector<const SPoly*>& rings = rp.rings;
    // Ring k's seed is seeds[k - 1]; the outline has none.
    std::vector<CPoint> seeds(rings.size() - 1);
    bool acceptable = false;
    const auto check = [&] {
        if (!RingsAcceptable(rp))
            return;
        std::vector<char> seedless(rings.size(), 0);
        rp.ForEachRing([&](std::size_t k) {
            if (k > 0)
                seedless[k] = !FindHoleSeedPoint(*rings[k], seeds[k - 1]) ||
                              contour.PointInPolygon(seeds[k - 1].x, seeds[k - 1].y) != 1;
        });
        acceptable = std::find(seedless.begin(), seedless.end(), 1) == seedless.end();
    };
    // Points shared by two rings (a hole touching the outline) are given once, in LexLess
    // order. The arrays are made here, so that the memory stays with this thread's, which
    // the triangulator takes next.
    UnsetArray<std::uint64_t> keys = MakeUnsetArray<std::uint64_t>(rp.Points());
    UnsetArray<std::uint64_t> scratch = MakeUnsetArray<std::uint64_t>(rp.Points());
    std::size_t numbered = 0;
    triangulateio in{};
    const IOFreer freeIn(in);
    // Room for two triangles a point: they are written over the points (below).
    in.pointlist = HeapArray<double>(3 * rp.Points());
    in.numberofsegments = static_cast<int>(rp.Points());
    in.segmentlist = HeapArray<int>(2 * rp.Points());
    // The points in their numbering, as the triangulator takes them.
    const auto writePoints = [&](double* pointlist) {
        rp.ForEachRing([&](std::size_t r) {
            // The rings' share of the points, so that each thread writes its own part.
            const std::size_t from = rp.offsets[r] * numbered / rp.Points();
            const std::size_t to = rp.offsets[r + 1] * numbered / rp.Points();
            for (std::size_t i = from; i < to; ++i) {
                const CPoint p = polymath::KeyPoint(keys[i]);
                pointlist[2 * i] = p.x;
                pointlist[2 * i + 1] = p.y;
            }
        });
    };
    const auto number = [&] {
        rp.ForEachRing([&](std::size_t r) {
            std::size_t i = rp.offsets[r];
            for (const CPoint& p : rings[r]->Points())
                keys[i++] = polymath::PointKey(p);
        });
        SortKeys(keys, scratch, rp.Points(), rp.Pieces());
        numbered = std::size_t(std::unique(keys.get(), keys.get() + rp.Points()) - keys.get());
        in.numberofpoints = static_cast<int>(numbered);
        writePoints(in.pointlist);
        // Where the keys of each bucket of x values begin, about a key a bucket, so that a
        // point is looked up among the few keys of its bucket rather than all of them.
        const std::uint64_t lowX = numbered ? keys[0] >> 32 : 0;
        const std::uint64_t spanX = numbered ? (keys[numbered - 1] >> 32) - lowX : 0;
        int shift = 0;
        while ((spanX >> shift) >= std::max<std::size_t>(numbered, 1))
            ++shift;
        const auto bucketOf = [&](std::uint64_t key) {
            return static_cast<std::size_t>(((key >> 32) - lowX) >> shift);
        };
        const std::size_t buckets = (spanX >> shift) + 1;
        const UnsetArray<int> bucketFirst = MakeUnsetArray<int>(buckets + 1);
        CWorkerPool::Instance().Run(rp.Pieces(), [&](int piece) {
            const auto [from, to] = polymath::PieceRange(numbered, rp.Pieces(), piece);
            for (std::size_t i = from; i < to; ++i) {
                const std::size_t first = i == 0 ? 0 : bucketOf(keys[i - 1]) + 1;
                for (std::size_t b = first, last = bucketOf(keys[i]); b <= last; ++b)
                    bucketFirst[b] = static_cast<int>(i);
            }
        });
        bucketFirst[buckets] = static_cast<int>(numbered);
        const auto indexOf = [&](const CPoint& p) {
            const std::uint64_t key = polymath::PointKey(p);
            const std::size_t b = bucketOf(key);
            return static_cast<int>(std::lower_bound(keys.get() + bucketFirst[b],
                                                     keys.get() + bucketFirst[b + 1], key) -
                                    keys.get());
        };
        // Each ring's edges in its direction, as pairs of point indices; each point is looked
        // up once, as the end of one edge and the start of the next.
        rp.ForEachRing([&](std::size_t r) {
            const auto pts = rings[r]->Points();
            if (pts.empty())
                return;
            int* segment = in.segmentlist + 2 * rp.offsets[r];
            const int first = indexOf(pts[0]);
            int from = first;
            for (std::size_t i = 1; i < pts.size(); ++i) {
                const int to = indexOf(pts[i]);
                *segment++ = from;
                *segment++ = to;
                from = to;
            }
            *segment++ = from;
            *segment = first;
        });
    };
    // A mesh of many points is triangulated once its points are numbered, and its rings are
    // checked beside the call, on the workers, while the call has this thread: they nearly
    // always pass, and a refusal stops the call at its next request for memory, or has what
    // it gave thrown away. Other many points are numbered by a worker while the rings are
    // checked here, and the triangulator is called only once they have passed.
    const bool checkBeside = keepHoles && rp.Pieces() > 1;
    std::atomic<Verdict> verdict{Verdict::kChecking};
    CWorkerPool::Task checker;
    std::exception_ptr numberError;
    if (checkBeside) {
        number();
        checker = CWorkerPool::Instance().Submit(
            [&] {
                check();
                verdict.store(acceptable ? Verdict::kPassed : Verdict::kRefused,
                              std::memory_order_release);
            },
            true);
    } else if (rp.Pieces() > 1) {
        // A check that throws leaves the numbering to be waited for by the handle.
        CWorkerPool::Task numberer = CWorkerPool::Instance().Submit(number, true);
        check();
        try {
            numberer.Wait();
        } catch (...) {
            numberError = std::current_exception();
        }
    } else {
        check();
        if (acceptable)
            number();
    }
    scratch.reset();
    if (numberError)
        std::rethrow_exception(numberError);
    if (!checkBeside && !acceptable)
        return false;
    in.numberofholes = keepHoles ? 0 : static_cast<int>(seeds.size());
    if (in.numberofholes > 0) {
        in.holelist = HeapArray<double>(2 * seeds.size());
        for (std::size_t i = 0; i < seeds.size(); ++i) {
            in.holelist[2 * i] = seeds[i].x;
            in.holelist[2 * i + 1] = seeds[i].y;
        }
    }
    // N, B and P leave out the points and segments, which the triangulator would otherwise
    // write out while it still holds its whole mesh: its vertices are the input's points in
    // the same order unless it had to add some, and then the call is made again with them.
    // The triangles are written over the input's points, which it reads only as it starts (the
    // library's documentation lets an output array be given the space of an input array): rings
    // that passed the check cross nowhere, so it adds no vertex, and a triangulation of n
    // vertices has at most 2n - 5 triangles, which the point array has room for.
    char plain[] = "QpzNBP";
    char withPoints[] = "Qpz";
    // Beside the check, the list of triangles goes over the points only once they have passed.
    out = triangulateio{};
    double* const pointRoom = in.pointlist;
    OutputRoom room;
    if (checkBeside)
        room = {pointRoom, 3 * rp.Points() * sizeof(double)};
    else
        out.trianglelist = reinterpret_cast<int*>(pointRoom);
    bool done = false;
    if (t_pfnStartNotice)
        t_pfnStartNotice(t_pStartNoticeData);
    {
        const std::lock_guard<std::mutex> lock(g_triangulatorMutex);
        const CWatchedCall watched;
        {
            const CCheckedBeside beside(checkBeside ? &verdict : nullptr,
                                        checkBeside ? &room : nullptr);
            done = CallTriangulator(plain, in, out);
        }
        // The points' array is the output's once the triangles are written over it.
        const bool overPoints = done && out.trianglelist == reinterpret_cast<int*>(pointRoom);
        if (overPoints)
            in.pointlist = nullptr;
        if (checkBeside) {
            checker.Wait();
            done = done && verdict.load(std::memory_order_acquire) == Verdict::kPassed;
        }
        if (done && out.numberofpoints != in.numberofpoints) {
            if (overPoints) {
                out.trianglelist = nullptr;
                in.pointlist = pointRoom;
            }
            FreeTriangulateIO(&out);
            out = triangulateio{};
            writePoints(in.pointlist);
            done = CallTriangulator(withPoints, in, out);
        }
    }
    if (!done)
        return false;
    if (!out.pointlist) {
        out.pointlist = HeapArray<double>(2 * numbered);
        writePoints(out.pointlist);
    }
    keys.reset();
    if (pSegments) {
        pSegments->ends.reset(std::exchange(in.segmentlist, nullptr));
        pSegments->count = std::size_t(in.numberofsegments);
    }
    return true;
}

// The triangle across the edge opposite each corner of the triangles, -1 where there is none:
// the adjacency the triangulator would list, found here from the corners once it has given
// back its mesh, which it would otherwise hold beside both lists (the peak of a large plane's
// triangulation). Each edge is held by two triangles at most, running round them in opposite
// directions, so the triangle across edge a to b is the one whose edge runs from b to a.
UnsetArray<int> MeshNeighbours(const int* corners, std::size_t triangles, std::size_t points)
{
    // Edge 3t + k runs from corner k + 1 of triangle t to corner k + 2, opposite corner k.
    struct Leaving {
        int to;
        int edge;
    };
    // The edges leaving point v are leaving[first[v]] to leaving[first[v + 1] - 1], in no set
    // order: the parts of the triangles count and place theirs side by side.
    const int parts = polymath::PiecesFor(triangles, kMeshPartTriangles);
    const auto slot = [](std::vector<int>& counts, int v) {
        return std::atomic_ref<int>(counts[static_cast<std::size_t>(v)])
            .fetch_add(1, std::memory_order_relaxed);
    };
    std::vector<int> first(points + 1, 0);
    CWorkerPool::Instance().Run(parts, [&](int piece) {
        const auto [begin, end] = polymath::PieceRange(triangles, parts, piece);
        for (std::size_t i = 3 * begin; i < 3 * end; ++i)
            slot(first, corners[i] + 1);
    });
    std::partial_sum(first.begin(), first.end(), first.begin());
    // The large arrays are left unset and filled in parts, so that their fresh pages are
    // taken on all threads side by side rather than on this one.
    const UnsetArray<Leaving> leaving = MakeUnsetArray<Leaving>(3 * triangles);
    {
        std::vector<int> fill(first.begin(), first.end() - 1);
        CWorkerPool::Instance().Run(parts, [&](int piece) {
            const auto [begin, end] = polymath::PieceRange(triangles, parts, piece);
            for (std::size_t t = begin; t < end; ++t)
                for (std::size_t k = 0; k < 3; ++k)
                    leaving[static_cast<std::size_t>(slot(fill, corners[3 * t + (k + 1) % 3]))] = {
                        corners[3 * t + (k + 2) % 3], static_cast<int>(3 * t + k)};
        });
    }
    UnsetArray<int> neighbours = MakeUnsetArray<int>(3 * triangles);
    CWorkerPool::Instance().Run(parts, [&](int piece) {
        const auto [begin, end] = polymath::PieceRange(triangles, parts, piece);
        std::fill(neighbours.get() + 3 * begin, neighbours.get() + 3 * end, -1);
    });
    // Each pair of edges is joined once, from the lower of its two points; a mesh has about
    // half as many points as triangles.
    const int pointParts = polymath::PiecesFor(points, kMeshPartTriangles / 2);
    CWorkerPool::Instance().Run(pointParts, [&](int piece) {
        const auto [begin, end] = polymath::PieceRange(points, pointParts, piece);
        for (std::size_t a = begin; a < end; ++a) {
            for (int i = first[a]; i < first[a + 1]; ++i) {
                const Leaving e = leaving[static_cast<std::size_t>(i)];
                const std::size_t b = static_cast<std::size_t>(e.to);
                if (b < a)
                    continue;
                for (int j = first[b]; j < first[b + 1]; ++j) {
                    const Leaving back = leaving[static_cast<std::size_t>(j)];
                    if (back.to == static_cast<int>(a)) {
                        neighbours[static_cast<std::size_t>(e.edge)] = back.edge / 3;
                        neighbours[static_cast<std::size_t>(back.edge)] = e.edge / 3;
                        break;
                    }
                }
            }
        }
    });
    return neighbours;
}

CPoint OutputPoint(const triangulateio& out, int v)
{
    return {static_cast<std::int32_t>(std::floor(out.pointlist[2 * v] + 0.5)),
            static_cast<std::int32_t>(std::floor(out.pointlist[2 * v + 1] + 0.5))};
}

} // namespace

CTriangulatorStartNotice::CTriangulatorStartNotice(void (*notify)(void*), void* pUserData)
    : m_previous(std::exchange(t_pfnStartNotice, notify)),
      m_pPreviousData(std::exchange(t_pStartNoticeData, pUserData))
{
}

CTriangulatorStartNotice::~CTriangulatorStartNotice()
{
    t_pfnStartNotice = m_previous;
    t_pStartNoticeData = m_pPreviousData;
}

TriangulatorWatch SetTriangulatorWatch(TriangulatorWatch watch)
{
    return g_triangulatorWatch.exchange(watch, std::memory_order_acq_rel);
}

int TriangulatePolygon(const SPoly& contour, TriangleCallback pfnCallback, void* pUserData)
{
    int result = 0;
    for (const SPoly* hole = contour.FirstChild(); hole; hole = hole->Next())
        for (const SPoly* island = hole->FirstChild(); island; island = island->Next())
            if (TriangulatePolygon(*island, pfnCallback, pUserData) < 0)
                result = -1;
    triangulateio out{};
    const IOFreer freeOut(out);
    if (!RunTriangulator(contour, out))
        return -1;
    for (int t = 0; t < out.numberoftriangles; ++t) {
        CPoint tri[3];
        for (int c = 0; c < 3; ++c)
            tri[c] = OutputPoint(out, out.trianglelist[t * out.numberofcorners + c]);
        pfnCallback(tri, pUserData);
    }
    return result;
}

int TriangulateMesh(const SPoly& contour, MeshCallback pfnCallback, void* pUserData)
{
    int result = 0;
    for (const SPoly* hole = contour.FirstChild(); hole; hole = hole->Next())
        for (const SPoly* island = hole->FirstChild(); island; island = island->Next())
            if (TriangulateMesh(*island, pfnCallback, pUserData) < 0)
                result = -1;
    triangulateio out{};
    const IOFreer freeOut(out);
    RingSegments rings;
    if (!RunTriangulator(contour, out, &rings))
        return -1;
    const int* const segments = rings.ends.get();
    const std::size_t segmentCount = rings.count;
    const std::size_t n = static_cast<std::size_t>(out.numberoftriangles);
    const std::size_t stride = static_cast<std::size_t>(out.numberofcorners);
    const auto corner = [&](std::size_t t, std::size_t c) {
        return out.trianglelist[t * stride + c % 3];
    };
    const std::size_t points = static_cast<std::size_t>(out.numberofpoints);
    const UnsetArray<int> neighbours = MeshNeighbours(out.trianglelist, n, points);
    // The holes are found here rather than by the triangulator, which would look up a seed
    // point for every hole: the rings keep the copper on their left, so a triangle with a
    // ring edge running its own way round is copper and one with a ring edge running against
    // it lies in a hole; the others take the side of the triangles they share an edge with.
    // The ring edges from each point, made in pieces: most points begin one, whose end is
    // kept in next; those that begin several (where rings touch) are marked so, and their
    // edges kept apart in order.
    constexpr int kNone = -1, kSeveral = -2;
    const int segmentPieces = polymath::PiecesFor(segmentCount, kPiecePoints);
    const UnsetArray<int> next = MakeUnsetArray<int>(points);
    CWorkerPool::Instance().Run(segmentPieces, [&](int piece) {
        const auto [from, to] = polymath::PieceRange(points, segmentPieces, piece);
        std::fill(next.get() + from, next.get() + to, kNone);
    });
    CWorkerPool::Instance().Run(segmentPieces, [&](int piece) {
        const auto [from, to] = polymath::PieceRange(segmentCount, segmentPieces, piece);
        for (std::size_t e = from; e < to; ++e) {
            std::atomic_ref<int> end(next[static_cast<std::size_t>(segments[2 * e])]);
            int none = kNone;
            if (!end.compare_exchange_strong(none, segments[2 * e + 1], std::memory_order_relaxed))
                end.store(kSeveral, std::memory_order_relaxed);
        }
    });
    std::vector<std::vector<std::pair<int, int>>> severalOf(
        static_cast<std::size_t>(segmentPieces));
    CWorkerPool::Instance().Run(segmentPieces, [&](int piece) {
        const auto [from, to] = polymath::PieceRange(segmentCount, segmentPieces, piece);
        for (std::size_t e = from; e < to; ++e)
            if (next[static_cast<std::size_t>(segments[2 * e])] == kSeveral)
                severalOf[std::size_t(piece)].emplace_back(segments[2 * e], segments[2 * e + 1]);
    });
    std::vector<std::pair<int, int>> several;
    for (const std::vector<std::pair<int, int>>& edges : severalOf)
        several.insert(several.end(), edges.begin(), edges.end());
    severalOf = {};
    std::sort(several.begin(), several.end());
    rings.ends.reset();
    const auto isRingEdge = [&](int a, int b) {
        const int end = next[static_cast<std::size_t>(a)];
        return end == b || (end == kSeveral &&
                            std::binary_search(several.begin(), several.end(), std::pair{a, b}));
    };
    // 1 copper, 0 hole, -1 not known yet; ring[3t + k] marks the edge opposite corner k.
    std::vector<std::int8_t> side(n, -1);
    std::vector<std::uint8_t> ring(3 * n, 0);
    // The sides spread from triangle to triangle across the edges no ring runs along, within
    // the triangles from begin to end.
    const auto spread = [&](std::vector<std::size_t>& stack, std::size_t begin, std::size_t end) {
        while (!stack.empty()) {
            const std::size_t t = stack.back();
            stack.pop_back();
            for (std::size_t k = 0; k < 3; ++k) {
                const int u = neighbours[3 * t + k];
                if (u < int(begin) || u >= int(end) || ring[3 * t + k])
                    continue;
                std::int8_t& s = side[static_cast<std::size_t>(u)];
                if (s >= 0)
                    continue;
                s = side[t];
                stack.push_back(static_cast<std::size_t>(u));
            }
        }
    };
    // Each triangle's own edges decide its side, and the sides spread within a part of the
    // triangles, the parts on several threads; then from the triangles that border ones still
    // not known, across the parts. The side of the triangles the rings enclose together is the
    // same whichever way it comes, unless they lie between rings of both sides.
    const std::size_t parts = std::size_t(polymath::PiecesFor(n, kMeshPartTriangles));
    CWorkerPool::Instance().Run(int(parts), [&](int piece) {
        const auto [begin, end] = polymath::PieceRange(n, int(parts), piece);
        std::vector<std::size_t> stack;
        for (std::size_t t = begin; t < end; ++t) {
            for (std::size_t e = 0; e < 3; ++e) {
                const int a = corner(t, e + 1), b = corner(t, e + 2);
                if (isRingEdge(a, b)) {
                    side[t] = 1;
                    ring[3 * t + e] = 1;
                } else if (isRingEdge(b, a)) {
                    if (side[t] < 0)
                        side[t] = 0;
                    ring[3 * t + e] = 1;
                }
            }
            if (side[t] >= 0)
                stack.push_back(t);
        }
        spread(stack, begin, end);
    });
    // The triangles that border ones not known yet, and whether a side meets the other.
    std::vector<std::vector<std::size_t>> borders(parts);
    std::vector<char> mixedPart(parts, 0);
    CWorkerPool::Instance().Run(int(parts), [&](int piece) {
        const auto [begin, end] = polymath::PieceRange(n, int(parts), piece);
        // Kept here and stored once: the parts' flags share a cache line.
        bool mixedHere = false;
        for (std::size_t t = begin; t < end; ++t) {
            if (side[t] < 0)
                continue;
            bool border = false;
            for (std::size_t k = 0; k < 3; ++k) {
                const int u = neighbours[3 * t + k];
                if (u < 0 || ring[3 * t + k])
                    continue;
                const std::int8_t s = side[static_cast<std::size_t>(u)];
                border = border || s < 0;
                mixedHere = mixedHere || (s >= 0 && s != side[t]);
            }
            if (border)
                borders[std::size_t(piece)].push_back(t);
        }
        mixedPart[std::size_t(piece)] = mixedHere;
    });
    // From the borders the sides spread over all the triangles, each part's from its own on a
    // thread of its own: a triangle goes to the first side to reach it, and a side that finds
    // the other there tells so. Where only one side reaches, it is the one an ordered spread
    // gives; where both do, the order decides below.
    CWorkerPool::Instance().Run(int(parts), [&](int piece) {
        std::vector<std::size_t>& stack = borders[std::size_t(piece)];
        bool mixedHere = false;
        const auto sideOf = [&](std::size_t t) {
            return std::atomic_ref<std::int8_t>(side[t]).load(std::memory_order_relaxed);
        };
        while (!stack.empty()) {
            const std::size_t t = stack.back();
            stack.pop_back();
            const std::int8_t mine = sideOf(t);
            for (std::size_t k = 0; k < 3; ++k) {
                const int u = neighbours[3 * t + k];
                if (u < 0 || ring[3 * t + k])
                    continue;
                std::int8_t found = -1;
                if (std::atomic_ref<std::int8_t>(side[std::size_t(u)])
                        .compare_exchange_strong(found, mine, std::memory_order_relaxed))
                    stack.push_back(std::size_t(u));
                else if (found != mine)
                    mixedHere = true;
            }
        }
        if (mixedHere)
            mixedPart[std::size_t(piece)] = 1;
    });
    borders = {};
    // Rings that nest without an island between them leave triangles between both sides:
    // those take the side of the one they are reached from first, in order.
    if (std::find(mixedPart.begin(), mixedPart.end(), 1) != mixedPart.end()) {
        std::vector<std::size_t> stack;
        for (std::size_t t = 0; t < n; ++t) {
            if (!ring[3 * t] && !ring[3 * t + 1] && !ring[3 * t + 2])
                side[t] = -1;
            else
                stack.push_back(t);
        }
        spread(stack, 0, n);
    }
    // The triangles kept are numbered on from part to part.
    std::vector<std::size_t> keptBefore(parts + 1, 0);
    CWorkerPool::Instance().Run(int(parts), [&](int piece) {
        const auto [begin, end] = polymath::PieceRange(n, int(parts), piece);
        keptBefore[std::size_t(piece) + 1] = std::size_t(
            std::count_if(side.begin() + std::ptrdiff_t(begin), side.begin() + std::ptrdiff_t(end),
                          [](std::int8_t s) { return s != 0; }));
    });
    std::partial_sum(keptBefore.begin(), keptBefore.end(), keptBefore.begin());
    const std::size_t kept = keptBefore.back();
    const UnsetArray<int> index = MakeUnsetArray<int>(n);
    CWorkerPool::Instance().Run(int(parts), [&](int piece) {
        const auto [begin, end] = polymath::PieceRange(n, int(parts), piece);
        int number = int(keptBefore[std::size_t(piece)]);
        for (std::size_t t = begin; t < end; ++t)
            index[t] = side[t] != 0 ? number++ : -1;
    });
    TriangleMesh mesh;
    mesh.points.resize(points);
    mesh.corners.resize(3 * kept);
    mesh.neighbours.resize(3 * kept);
    CWorkerPool::Instance().Run(int(parts), [&](int piece) {
        const auto [firstPoint, endPoint] = polymath::PieceRange(points, int(parts), piece);
        for (std::size_t v = firstPoint; v < endPoint; ++v)
            mesh.points[v] = OutputPoint(out, static_cast<int>(v));
        const auto [begin, end] = polymath::PieceRange(n, int(parts), piece);
        for (std::size_t t = begin; t < end; ++t) {
            if (index[t] < 0)
                continue;
            const std::size_t to = 3 * static_cast<std::size_t>(index[t]);
            for (std::size_t e = 0; e < 3; ++e) {
                mesh.corners[to + e] = corner(t, e);
                const int u = neighbours[3 * t + e];
                mesh.neighbours[to + e] = u < 0 ? -1 : index[static_cast<std::size_t>(u)];
            }
        }
    });
    FreeTriangulateIO(&out);
    pfnCallback(contour, mesh, pUserData);
    return result;
}

int TriangulateMeshes(const SPoly& set, MeshCallback pfnCallback, void* pUserData)
{
    if (set.Points().empty() && !set.Next())
        return 0;
    int result = 0;
    for (const SPoly* c = &set; c; c = c->Next())
        if (TriangulateMesh(*c, pfnCallback, pUserData) < 0)
            result = -1;
    return result;
}

int TriangulatePolygons(const SPoly& set, TriangleCallback pfnCallback, void* pUserData)
{
    if (set.Points().empty() && !set.Next())
        return 0;
    int result = 0;
    for (const SPoly* c = &set; c; c = c->Next())
        if (TriangulatePolygon(*c, pfnCallback, pUserData) < 0)
            result = -1;
    return result;
}
