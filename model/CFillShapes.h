#pragma once

#include "model/BoardCoord.h"
#include "platform/CWorkerPool.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class SPoly;

// The filled polygons that a polygon set (a plane fill) becomes in a photoplot file, and
// their computation on the worker pool for one fill: the triangulation of a large plane takes
// longer than all the rest of the manufacturing output, and a plane's shapes depend only on its
// fill and the mode, so they are worked out while the user goes on after the fill.
class CFillShapes {
public:
    // The photoplot writer's polygon flags: files and other readers rely on the same values.
    static constexpr int kFill = 1;
    static constexpr int kOutline = 2;

    // The writer's Polygon calls of one set, in order: shape i has counts[i] points, taken
    // one after another from points (micrometres in the set's own coordinates, before the
    // draw's matrix), and the polygon flags flags[i].
    struct Shapes {
        std::vector<CPoint> points;
        std::vector<std::uint32_t> counts;
        std::vector<int> flags;
    };

    // With regions each contour's triangles are joined into regions and its rings outlined
    // (fill flags, then outline flags); without, every triangle is a filled and outlined
    // polygon of its own. Contours the triangulator refuses give nothing.
    static Shapes Compute(const SPoly& set, bool regions);

    // Starts the computation of fill's shapes in the mode on the worker pool. The fill is
    // shared with its owner, who never changes it: a changed fill is a new set.
    CFillShapes(std::shared_ptr<const SPoly> fill, bool regions);
    // A computation not started yet is given up; one running is waited for.
    ~CFillShapes();
    CFillShapes(const CFillShapes&) = delete;
    CFillShapes& operator=(const CFillShapes&) = delete;

    const SPoly* GetFill() const { return m_state->fill.get(); }
    bool GetRegions() const { return m_state->regions; }
    // The shapes, once computed (done on this thread when no worker has started them); none
    // when the computation failed or was given up. Any thread may ask.
    const Shapes* Wait();
    // Gives up the computation when it has not started yet.
    void Cancel() { m_state->cancelled = true; }
    // Whether the computation has ended, so that Wait returns at once.
    bool IsDone() const { return m_state->done.load(std::memory_order_acquire); }
    // Once a worker has started the computation, returns when it has come to the part of it
    // that one thread does alone (the triangulator's call), or ended: work that would take the
    // other threads from it before then can start now. At once when no worker has started it.
    void WaitUntilAlone() const;

private:
    struct State {
        std::shared_ptr<const SPoly> fill;
        bool regions = true;
        std::atomic<bool> cancelled{false};
        std::atomic<bool> done{false};    // set once shapes is written
        std::atomic<bool> started{false}; // a worker has begun the computation
        std::atomic<bool> alone{false};   // it has come to its one-thread part, or ended
        // Sets alone and wakes who waits for it; pState is the State.
        static void MarkAlone(void* pState);
        std::optional<Shapes> shapes;
    };
    std::shared_ptr<State> m_state;
    std::mutex m_mutex; // guards m_task
    CWorkerPool::Task m_task;
};
