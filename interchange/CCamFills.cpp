#include "interchange/CCamFills.h"

#include "interchange/CGerberWriter.h"
#include "model/SPoly.h"
#include "model/Triangulate.h"

namespace {

void AddShape(CCamFills::Shapes& shapes, const CPoint* pPoints, std::size_t count, int flags)
{
    shapes.points.insert(shapes.points.end(), pPoints, pPoints + count);
    shapes.counts.push_back(static_cast<std::uint32_t>(count));
    shapes.flags.push_back(flags);
}

void OnTriangle(const CPoint* pTriangle, void* pUserData)
{
    AddShape(*static_cast<CCamFills::Shapes*>(pUserData), pTriangle, 3,
             CGerberWriter::kFill | CGerberWriter::kOutline);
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
    auto& shapes = *static_cast<CCamFills::Shapes*>(pUserData);
    const std::size_t n = mesh.corners.size() / 3;
    // The region of each triangle, -1 until it is taken; tree[3t + k] marks the edge opposite
    // corner k as crossed inside the region.
    std::vector<std::int32_t> region(n, -1);
    std::vector<std::uint8_t> tree(3 * n, 0);
    std::vector<std::size_t> queue;
    std::int32_t regions = 0;
    const auto other = [&](std::size_t u, std::size_t t) {
        for (std::size_t j = 0; j < 3; ++j)
            if (mesh.neighbours[3 * u + j] == static_cast<int>(t))
                return j;
        return std::size_t(3);
    };
    std::vector<CPoint> out;
    for (std::size_t seed = 0; seed < n; ++seed) {
        if (region[seed] >= 0)
            continue;
        const std::int32_t r = regions++;
        queue.assign(1, seed);
        region[seed] = r;
        for (std::size_t q = 0; q < queue.size() && queue.size() < kRegionTriangles; ++q) {
            const std::size_t t = queue[q];
            for (std::size_t k = 0; k < 3 && queue.size() < kRegionTriangles; ++k) {
                const int u = mesh.neighbours[3 * t + k];
                if (u < 0 || region[std::size_t(u)] >= 0)
                    continue;
                const std::size_t j = other(std::size_t(u), t);
                if (j > 2)
                    continue;
                region[std::size_t(u)] = r;
                tree[3 * t + k] = 1;
                tree[3 * std::size_t(u) + j] = 1;
                queue.push_back(std::size_t(u));
            }
        }
        // Round the region from an edge it does not cross: the seed's, or, when the region
        // crosses all three of those, one of another of its triangles.
        std::size_t t0 = seed, k0 = 0;
        while (k0 < 3 && tree[3 * t0 + k0])
            ++k0;
        if (k0 == 3) {
            for (const std::size_t t : queue) {
                std::size_t k = 0;
                while (k < 3 && tree[3 * t + k])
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
        for (std::size_t steps = 0; steps <= 6 * queue.size(); ++steps) {
            // Edge k runs from corner k + 1 to corner k + 2; its start is the next vertex.
            const CPoint p = mesh.points[std::size_t(mesh.corners[3 * t + (k + 1) % 3])];
            // A cut-in that ends where it began (there and straight back) is left out.
            if (out.size() >= 2 && out[out.size() - 2] == p)
                out.pop_back();
            else
                out.push_back(p);
            k = (k + 1) % 3;
            while (tree[3 * t + k]) {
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
        if (out.size() < 3)
            continue;
        AddShape(shapes, out.data(), out.size(), CGerberWriter::kFill);
    }
    const auto outline = [&](const SPoly& c) {
        const auto pts = c.Points();
        if (!pts.empty())
            AddShape(shapes, pts.data(), pts.size(), CGerberWriter::kOutline);
    };
    outline(ring);
    for (const SPoly* hole = ring.FirstChild(); hole; hole = hole->Next())
        outline(*hole);
}

} // namespace

CCamFills::Shapes CCamFills::Compute(const SPoly& set, bool regions)
{
    Shapes shapes;
    if (regions)
        TriangulateMeshes(set, &OnMesh, &shapes);
    else
        TriangulatePolygons(set, &OnTriangle, &shapes);
    return shapes;
}

void CCamFills::Prepare(const std::vector<const SPoly*>& sets, bool regions)
{
    m_prepared.clear();
    m_regions = regions;
    for (const SPoly* pSet : sets)
        m_prepared.emplace_back(pSet, Compute(*pSet, regions));
}

std::optional<CCamFills::Shapes> CCamFills::Take(const SPoly* pSet, bool regions)
{
    if (regions != m_regions)
        return std::nullopt;
    for (auto it = m_prepared.begin(); it != m_prepared.end(); ++it) {
        if (it->first == pSet) {
            Shapes shapes = std::move(it->second);
            m_prepared.erase(it);
            return shapes;
        }
    }
    return std::nullopt;
}
