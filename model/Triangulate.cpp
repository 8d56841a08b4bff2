#include "model/Triangulate.h"

#include "model/SPolyMath.h"
#include "model/SPolySweep.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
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

// The triangulator ends the process on input it cannot handle, so the rings are checked
// here first: each has at least 3 distinct points, no point twice and a non-zero area, and
// no two edges cross (they may meet at end points or where a vertex lies on an edge).
bool RingsAcceptable(const std::vector<const SPoly*>& rings)
{
    std::vector<Edge> edges;
    for (const SPoly* r : rings) {
        const auto pts = r->Points();
        if (pts.size() < 3 || polymath::RingArea2(pts) == 0)
            return false;
        std::vector<CPoint> sorted(pts.begin(), pts.end());
        std::sort(sorted.begin(), sorted.end(), polymath::LexLess);
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
            return false;
        for (std::size_t i = 0; i < pts.size(); ++i)
            edges.push_back({pts[i], pts[(i + 1) % pts.size()]});
    }
    std::vector<polymath::Box> boxes(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i)
        boxes[i] = polymath::BoxOf(edges[i]);
    const std::vector<char> all(edges.size(), 1);
    bool crossing = false;
    polymath::BoxSweep(boxes, all, all, [&](int i, int j) {
        const Edge& s = edges[static_cast<std::size_t>(i)];
        const Edge& t = edges[static_cast<std::size_t>(j)];
        const int o1 = polymath::Sign(polymath::Orient(s.a, s.b, t.a));
        const int o2 = polymath::Sign(polymath::Orient(s.a, s.b, t.b));
        const int o3 = polymath::Sign(polymath::Orient(t.a, t.b, s.a));
        const int o4 = polymath::Sign(polymath::Orient(t.a, t.b, s.b));
        if (o1 * o2 < 0 && o3 * o4 < 0)
            crossing = true;
        // Collinear edges that overlap in more than a point.
        if (o1 == 0 && o2 == 0) {
            const auto key = [&](const CPoint& p) {
                return polymath::i128(p.x - std::int64_t{s.a.x}) * (std::int64_t{s.b.x} - s.a.x) +
                       polymath::i128(p.y - std::int64_t{s.a.y}) * (std::int64_t{s.b.y} - s.a.y);
            };
            const polymath::i128 len = key(s.b), k1 = key(t.a), k2 = key(t.b);
            if (std::max(k1, k2) > 0 && std::min(k1, k2) < len)
                crossing = true;
        }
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

// Triangulates one outer contour with its holes (not the islands inside them): false when
// the rings are refused. On success out holds the triangulator's output; neighbours adds the
// adjacency of the triangles. The caller frees out.
bool RunTriangulator(const SPoly& contour, bool neighbours, triangulateio& out)
{
    std::vector<const SPoly*> rings{&contour};
    for (const SPoly* hole = contour.FirstChild(); hole; hole = hole->Next())
        rings.push_back(hole);
    if (!RingsAcceptable(rings))
        return false;
    std::vector<CPoint> seeds;
    for (std::size_t k = 1; k < rings.size(); ++k) {
        CPoint seed;
        if (!FindHoleSeedPoint(*rings[k], seed) || contour.PointInPolygon(seed.x, seed.y) != 1)
            return false;
        seeds.push_back(seed);
    }

    // Points shared by two rings (a hole touching the outline) are given once.
    std::vector<int> segments;
    std::vector<CPoint> sorted;
    for (const SPoly* r : rings)
        sorted.insert(sorted.end(), r->Points().begin(), r->Points().end());
    std::sort(sorted.begin(), sorted.end(), polymath::LexLess);
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    const auto indexOf = [&](const CPoint& p) {
        return static_cast<int>(
            std::lower_bound(sorted.begin(), sorted.end(), p, polymath::LexLess) - sorted.begin());
    };
    for (const SPoly* r : rings) {
        const auto pts = r->Points();
        for (std::size_t i = 0; i < pts.size(); ++i) {
            segments.push_back(indexOf(pts[i]));
            segments.push_back(indexOf(pts[(i + 1) % pts.size()]));
        }
    }

    triangulateio in{};
    in.numberofpoints = static_cast<int>(sorted.size());
    in.pointlist = static_cast<double*>(std::malloc(sizeof(double) * 2 * sorted.size()));
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        in.pointlist[2 * i] = sorted[i].x;
        in.pointlist[2 * i + 1] = sorted[i].y;
    }
    in.numberofsegments = static_cast<int>(segments.size() / 2);
    in.segmentlist = static_cast<int*>(std::malloc(sizeof(int) * segments.size()));
    std::copy(segments.begin(), segments.end(), in.segmentlist);
    in.numberofholes = static_cast<int>(seeds.size());
    if (!seeds.empty()) {
        in.holelist = static_cast<double*>(std::malloc(sizeof(double) * 2 * seeds.size()));
        for (std::size_t i = 0; i < seeds.size(); ++i) {
            in.holelist[2 * i] = seeds[i].x;
            in.holelist[2 * i + 1] = seeds[i].y;
        }
    }
    char plain[] = "Qpz";
    char withNeighbours[] = "Qpzn";
    out = triangulateio{};
    triangulate(neighbours ? withNeighbours : plain, &in, &out, nullptr);
    // The output's hole list is the input's own array.
    if (out.holelist == in.holelist)
        out.holelist = nullptr;
    FreeTriangulateIO(&in);
    return true;
}

CPoint OutputPoint(const triangulateio& out, int v)
{
    return {static_cast<std::int32_t>(std::floor(out.pointlist[2 * v] + 0.5)),
            static_cast<std::int32_t>(std::floor(out.pointlist[2 * v + 1] + 0.5))};
}

} // namespace

int TriangulatePolygon(const SPoly& contour, TriangleCallback pfnCallback, void* pUserData)
{
    int result = 0;
    for (const SPoly* hole = contour.FirstChild(); hole; hole = hole->Next())
        for (const SPoly* island = hole->FirstChild(); island; island = island->Next())
            if (TriangulatePolygon(*island, pfnCallback, pUserData) < 0)
                result = -1;
    triangulateio out{};
    if (!RunTriangulator(contour, false, out))
        return -1;
    for (int t = 0; t < out.numberoftriangles; ++t) {
        CPoint tri[3];
        for (int c = 0; c < 3; ++c)
            tri[c] = OutputPoint(out, out.trianglelist[t * out.numberofcorners + c]);
        pfnCallback(tri, pUserData);
    }
    FreeTriangulateIO(&out);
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
    if (!RunTriangulator(contour, true, out))
        return -1;
    TriangleMesh mesh;
    mesh.points.resize(static_cast<std::size_t>(out.numberofpoints));
    for (int v = 0; v < out.numberofpoints; ++v)
        mesh.points[static_cast<std::size_t>(v)] = OutputPoint(out, v);
    const std::size_t n = static_cast<std::size_t>(out.numberoftriangles);
    mesh.corners.resize(3 * n);
    mesh.neighbours.assign(out.neighborlist, out.neighborlist + 3 * n);
    for (std::size_t t = 0; t < n; ++t)
        for (std::size_t c = 0; c < 3; ++c)
            mesh.corners[3 * t + c] =
                out.trianglelist[t * static_cast<std::size_t>(out.numberofcorners) + c];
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
