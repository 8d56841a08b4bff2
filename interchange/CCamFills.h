#pragma once

#include "model/CFillShapes.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

class SPoly;

// The filled polygons that polygon sets (plane fills) become in a photoplot file, worked out
// ahead for the sets a run will draw: the triangulation of a large plane takes longer than
// drawing all the other files, which are drawn meanwhile.
class CCamFills {
public:
    // The writer's Polygon calls of one set, in order: shape i has counts[i] points, taken
    // one after another from points (micrometres in the set's own coordinates, before the
    // draw's matrix), and the writer's polygon flags flags[i].
    using Shapes = CFillShapes::Shapes;

    // See CFillShapes::Compute.
    static Shapes Compute(const SPoly& set, bool regions)
    {
        return CFillShapes::Compute(set, regions);
    }

    // The sets whose shapes Prepare computes, in this order: a Take of one of them in the
    // same mode waits until its shapes are there. The sets must stay unchanged until their
    // shapes are taken. ready[i], when given, holds shapes already under way for sets[i]:
    // those of the same set and mode are waited for by the Take instead of computed.
    void Expect(const std::vector<const SPoly*>& sets, bool regions,
                const std::vector<CFillShapes*>& ready = {});
    // Whether Prepare has shapes to compute: without, the Takes wait for those under way.
    bool Computes() const;
    // Computes the shapes of the expected sets that have none under way, one after another,
    // each handed to a Take waiting for it as soon as it is there. Should a computation fail,
    // the Takes still to come get nothing, and the failure is thrown on.
    void Prepare();
    // The shapes of an expected set, handed over once, when they are there: moved into owned
    // when computed here, else those kept with the set's plane, which stay there; null for any
    // other set or mode, and when the shapes under way failed.
    const Shapes* Take(const SPoly* pSet, bool regions, std::optional<Shapes>& owned);

private:
    struct Entry {
        const SPoly* set = nullptr;
        CFillShapes* ready = nullptr;
        std::optional<Shapes> shapes;
        bool done = false; // computed, given up, or the ready shapes handed over
    };
    std::vector<Entry> m_entries;
    bool m_regions = true;
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
};
