#include "model/CFillShapes.h"

#include "model/RunPieces.h"
#include "model/SPoly.h"
#include "model/Triangulate.h"

#include <algorithm>
namespace {

void AddShape(CFillShapes::Shapes& shapes, const CPoint* pPoints, std::size_t count, int flags)
{
    shapes.points.insert(shapes.points.end(), pPoints, pPoints + count);
    shapes.counts.push_back(static_cast<std::uint32_t>(count));
    shapes.flags.push_back(flags);
}

void OnTriangle(const CPoint* pTriangle, void* pUserData)
{
    AddShape(*static_cast<CFillShapes::Shapes*>(pUserData), pTriangle, 3,
             CFillShapes::kFill | CFillShapes::kOutline);
}

// Triangles of one region at most: readers handle regions of a few thousand vertices well,
// and the walk round a region gives about one vertex per triangle.
constexpr std::size_t kRegionTriangles = 4000;

// A contour's triangles as regions, each the union of triangles grown across shared edges
// from a seed: the walk round such a group of triangles is one closed contour, with the edges
// between its triangles that the group does not cross as cut-ins (coincident there and back),
// so the holes stay open without bridges of their own. Then the set's rings are outlined with
// the current aperture, which is what outlining every triangle adds to their union.
void OnMesh(const SPoly& ring, const TriangleMesh& mesh, void* pUserData)
{
    auto& shapes = *static_cast<CFillShapes::Shapes*>(pUserData);
    const std::size_t n = mesh.corners.size() / 3;
    // The regions are grown one after another, each from the first triangle not yet taken:
    // members holds the triangles of region r, in the order they were taken, from
    // starts[r] to starts[r + 1] - 1; bit k of mark[t] marks the edge opposite corner k as
    // crossed inside the region, and kTaken that t is taken: one byte a triangle, as the growth
    // waits on memory.
    constexpr std::uint8_t kTaken = 8;
    std::vector<std::uint8_t> mark(n, 0);
    const auto tree = [&](std::size_t t, std::size_t k) { return (mark[t] >> k & 1) != 0; };
    std::vector<std::uint32_t> members;
    members.reserve(n);
    std::vector<std::size_t> starts;
    const auto other = [&](std::size_t u, std::size_t t) {
        for (std::size_t j = 0; j < 3; ++j)
            if (mesh.neighbours[3 * u + j] == static_cast<int>(t))
                return j;
        return std::size_t(3);
    };
    for (std::size_t seed = 0; seed < n; ++seed) {
        if (mark[seed] & kTaken)
            continue;
        const std::size_t start = members.size();
        starts.push_back(start);
        members.push_back(std::uint32_t(seed));
        mark[seed] = kTaken;
        const auto size = [&] { return members.size() - start; };
        for (std::size_t q = start; q < members.size() && size() < kRegionTriangles; ++q) {
            const std::size_t t = members[q];
            for (std::size_t k = 0; k < 3 && size() < kRegionTriangles; ++k) {
                const int u = mesh.neighbours[3 * t + k];
                if (u < 0 || (mark[std::size_t(u)] & kTaken))
                    continue;
                const std::size_t j = other(std::size_t(u), t);
                if (j > 2)
                    continue;
                mark[t] |= std::uint8_t(1u << k);
                mark[std::size_t(u)] = std::uint8_t(kTaken | 1u << j);
                members.push_back(std::uint32_t(u));
            }
        }
    }
    starts.push_back(members.size());
    // The walk round a region reads only its own triangles' marks, so the regions are
    // walked in parts on several threads, each part's outlines kept apart and joined in order.
    const std::size_t regions = starts.size() - 1;
    const std::size_t parts = std::size_t(polymath::PiecesFor(n, kMeshPartTriangles));
    const std::vector<std::size_t> firstRegion =
        polymath::PieceFirsts(starts.data(), regions, n, parts);
    std::vector<CFillShapes::Shapes> partShapes(parts);
    CWorkerPool::Instance().Run(int(parts), [&](int piece) {
        CFillShapes::Shapes& partOut = partShapes[std::size_t(piece)];
        std::vector<CPoint> out;
        for (std::size_t r = firstRegion[std::size_t(piece)];
             r < firstRegion[std::size_t(piece) + 1]; ++r) {
            const std::size_t seed = members[starts[r]];
            // Round the region from an edge it does not cross: the seed's, or, when the
            // region crosses all three of those, one of another of its triangles.
            std::size_t t0 = seed, k0 = 0;
            while (k0 < 3 && tree(t0, k0))
                ++k0;
            if (k0 == 3) {
                for (std::size_t m = starts[r]; m < starts[r + 1]; ++m) {
                    const std::size_t t = members[m];
                    std::size_t k = 0;
                    while (k < 3 && tree(t, k))
                        ++k;
                    if (k < 3) {
                        t0 = t;
                        k0 = k;
                        break;
                    }
                }
                if (k0 == 3)
                    continue;
            }
            out.clear();
            std::size_t t = t0, k = k0;
            // Each edge is passed once in each direction at most, so the walk ends.
            for (std::size_t steps = 0; steps <= 6 * (starts[r + 1] - starts[r]); ++steps) {
                // Edge k runs from corner k + 1 to corner k + 2; its start is the next vertex.
                const CPoint p = mesh.points[std::size_t(mesh.corners[3 * t + (k + 1) % 3])];
                // A cut-in that ends where it began (there and straight back) is left out.
                if (out.size() >= 2 && out[out.size() - 2] == p)
                    out.pop_back();
                else
                    out.push_back(p);
                k = (k + 1) % 3;
                while (tree(t, k)) {
                    const std::size_t u = std::size_t(mesh.neighbours[3 * t + k]);
                    const std::size_t j = other(u, t);
                    t = u;
                    k = (j + 1) % 3;
                }
                if (t == t0 && k == k0)
                    break;
            }
            while (out.size() >= 3 && out[out.size() - 2] == out.front())
                out.pop_back();
            if (out.size() >= 3)
                AddShape(partOut, out.data(), out.size(), CFillShapes::kFill);
        }
    });
    // The parts follow each other in the shapes, each copied by a thread of its own.
    std::vector<std::size_t> pointAt(parts + 1, shapes.points.size());
    std::vector<std::size_t> shapeAt(parts + 1, shapes.counts.size());
    for (std::size_t k = 0; k < parts; ++k) {
        pointAt[k + 1] = pointAt[k] + partShapes[k].points.size();
        shapeAt[k + 1] = shapeAt[k] + partShapes[k].counts.size();
    }
    shapes.points.resize(pointAt[parts]);
    shapes.counts.resize(shapeAt[parts]);
    shapes.flags.resize(shapeAt[parts]);
    CWorkerPool::Instance().Run(int(parts), [&](int piece) {
        const std::size_t k = std::size_t(piece);
        CFillShapes::Shapes& part = partShapes[k];
        std::copy(part.points.begin(), part.points.end(),
                  shapes.points.begin() + std::ptrdiff_t(pointAt[k]));
        std::copy(part.counts.begin(), part.counts.end(),
                  shapes.counts.begin() + std::ptrdiff_t(shapeAt[k]));
        std::copy(part.flags.begin(), part.flags.end(),
                  shapes.flags.begin() + std::ptrdiff_t(shapeAt[k]));
        part = {};
    });
    const auto outline = [&](const SPoly& c) {
        const auto pts = c.Points();
        if (!pts.empty())
            AddShape(shapes, pts.data(), pts.size(), CFillShapes::kOutline);
    };
    outline(ring);
    for (const SPoly* hole = ring.FirstChild(); hole; hole = hole->Next())
        outline(*hole);
}

} // namespace

CFillShapes::Shapes CFillShapes::Compute(const SPoly& set, bool regions)
{
    Shapes shapes;
    if (regions)
        TriangulateMeshes(set, &OnMesh, &shapes);
    else
        TriangulatePolygons(set, &OnTriangle, &shapes);
    return shapes;
}

CFillShapes::CFillShapes(std::shared_ptr<const SPoly> fill, bool regions)
    : m_state(std::make_shared<State>())
{
    m_state->fill = std::move(fill);
    m_state->regions = regions;
    // The task holds the state, so that it never reads a fill or writes shapes that are gone.
    m_task = CWorkerPool::Instance().Submit([state = m_state] {
        // Done however the computation ends, a failure or a cancellation included.
        struct MarkDone {
            State& state;
            ~MarkDone()
            {
                state.done.store(true, std::memory_order_release);
                State::MarkAlone(&state);
            }
        } markDone{*state};
        state->started.store(true, std::memory_order_release);
        const CTriangulatorStartNotice notice(&State::MarkAlone, state.get());
        if (!state->cancelled)
            state->shapes = Compute(*state->fill, state->regions);
    });
}

CFillShapes::~CFillShapes()
{
    Cancel();
}

void CFillShapes::State::MarkAlone(void* pState)
{
    State& state = *static_cast<State*>(pState);
    state.alone.store(true, std::memory_order_release);
    state.alone.notify_all();
}

void CFillShapes::WaitUntilAlone() const
{
    if (m_state->started.load(std::memory_order_acquire))
        m_state->alone.wait(false, std::memory_order_acquire);
}

const CFillShapes::Shapes* CFillShapes::Wait()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    try {
        m_task.Wait();
    } catch (...) {
        // A computation that failed gives no shapes; the output computes them itself.
        return nullptr;
    }
    return m_state->shapes ? &*m_state->shapes : nullptr;
}
