#pragma once

#include "model/BoardCoord.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class SPoly;

// The filled polygons that polygon sets (plane fills) become in a photoplot file, and a worker
// thread that works them out for the sets a run will draw while the run draws its other
// files: the triangulation of a large plane takes longer than all the rest together.
class CCamFills {
public:
    // The writer's Polygon calls of one set, in order: shape i has counts[i] points, taken
    // one after another from points (micrometres in the set's own coordinates, before the
    // draw's matrix), and the writer's polygon flags flags[i].
    struct Shapes {
        std::vector<CPoint> points;
        std::vector<std::uint32_t> counts;
        std::vector<int> flags;
    };

    CCamFills() = default;
    // Waits for the worker.
    ~CCamFills();
    CCamFills(const CCamFills&) = delete;
    CCamFills& operator=(const CCamFills&) = delete;

    // With regions each contour's triangles are joined into regions and its rings outlined
    // (fill flags, then outline flags); without, every triangle is a filled and outlined
    // polygon of its own. Contours the triangulator refuses give nothing.
    static Shapes Compute(const SPoly& set, bool regions);

    // Begins computing the shapes of the sets, in this order, on the worker thread. The sets
    // must stay unchanged until the shapes are taken or this object is gone.
    void Start(std::vector<const SPoly*> sets, bool regions);
    // The shapes of a set handed to Start in the same mode, once the worker has them; nothing
    // for any other set, or when the worker could not compute them.
    std::optional<Shapes> Take(const SPoly* pSet, bool regions);

private:
    struct Slot {
        const SPoly* pSet = nullptr;
        bool done = false;
        std::optional<Shapes> shapes;
    };
    std::vector<Slot> m_slots;
    bool m_regions = true;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::jthread m_worker;

    void Run();
};
