#pragma once

#include "model/SPoly.h"

#include <memory>
#include <utility>
#include <vector>

struct triangulateio;

// Called once per triangle with its three corners (micrometres) and the caller's data.
using TriangleCallback = void (*)(const CPoint* pTriangle, void* pUserData);

// Triangulates every top-level contour of the set with its holes; the islands inside a
// contour's holes come before the contour's own triangles. 0 when every contour was
// triangulated, -1 when a contour was refused (it is skipped, the others go on).
int TriangulatePolygons(const SPoly& set, TriangleCallback pfnCallback, void* pUserData);
// One outer contour with its holes (and, first, the islands inside them). -1 refuses a
// contour the triangulator cannot take: a ring with fewer than 3 distinct points, a repeated
// point or no area, rings that cross, or a hole with no point inside it.
int TriangulatePolygon(const SPoly& contour, TriangleCallback pfnCallback, void* pUserData);
// From this many triangles on, a mesh is worked on in parts on several threads.
constexpr std::size_t kMeshPartTriangles = 100000;

// One contour's triangulation with its adjacency: the corners of triangle t are
// points[corners[3t]], points[corners[3t + 1]], points[corners[3t + 2]], counter-clockwise;
// neighbours[3t + k] is the triangle across the edge opposite corner k, -1 on a ring.
struct TriangleMesh {
    // Leaves the values a resize adds unset: the mesh's arrays are filled in parts on several
    // threads right after, not first zeroed on one.
    template <class T> struct UnsetAllocator : std::allocator<T> {
        template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
        template <class U, class... Args> void construct(U* p, Args&&... args)
        {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };
    std::vector<CPoint> points;
    std::vector<int, UnsetAllocator<int>> corners;
    std::vector<int, UnsetAllocator<int>> neighbours;
};
// Called once per triangulated outer contour (islands first, as above) with its mesh.
using MeshCallback = void (*)(const SPoly& contour, const TriangleMesh& mesh, void* pUserData);
// As TriangulatePolygons and TriangulatePolygon, one mesh per contour instead of triangles.
int TriangulateMeshes(const SPoly& set, MeshCallback pfnCallback, void* pUserData);
int TriangulateMesh(const SPoly& contour, MeshCallback pfnCallback, void* pUserData);
// A point strictly inside a clockwise hole ring; false when none was found.
bool FindHoleSeedPoint(const SPoly& hole, CPoint& seed);
// Called with true right before each of the triangulator's own calls and with false right
// after it, on the thread that makes it; the calls run one at a time. A benchmark installs one
// to time them; nullptr for none. Returns the one it replaces.
using TriangulatorWatch = void (*)(bool starting);
TriangulatorWatch SetTriangulatorWatch(TriangulatorWatch watch);
// While one lives on a thread, the triangulations that thread makes call notify(pUserData) right
// before each of the triangulator's own calls: from then until the call returns the thread
// works alone, and the threads that shared the pieces of its work before are free.
class CTriangulatorStartNotice {
public:
    CTriangulatorStartNotice(void (*notify)(void*), void* pUserData);
    ~CTriangulatorStartNotice();
    CTriangulatorStartNotice(const CTriangulatorStartNotice&) = delete;
    CTriangulatorStartNotice& operator=(const CTriangulatorStartNotice&) = delete;

private:
    void (*m_previous)(void*);
    void* m_pPreviousData;
};
// Frees every array of a triangulator input or output structure.
void FreeTriangulateIO(triangulateio* pIO);
