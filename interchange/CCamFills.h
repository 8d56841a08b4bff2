#pragma once

#include "model/BoardCoord.h"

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
    struct Shapes {
        std::vector<CPoint> points;
        std::vector<std::uint32_t> counts;
        std::vector<int> flags;
    };

    // With regions each contour's triangles are joined into regions and its rings outlined
    // (fill flags, then outline flags); without, every triangle is a filled and outlined
    // polygon of its own. Contours the triangulator refuses give nothing.
    static Shapes Compute(const SPoly& set, bool regions);

    // The sets whose shapes Prepare computes, in this order: a Take of one of them in the
    // same mode waits until its shapes are there. The sets must stay unchanged until their
    // shapes are taken.
    void Expect(const std::vector<const SPoly*>& sets, bool regions);
    // Computes the expected sets' shapes one after another, each handed to a Take waiting
    // for it as soon as it is there. Should a computation fail, the Takes still to come get
    // nothing, and the failure is thrown on.
    void Prepare();
    // The shapes of an expected set, handed over once, when they are there; nothing for any
    // other set or mode.
    std::optional<Shapes> Take(const SPoly* pSet, bool regions);

private:
    struct Entry {
        const SPoly* set = nullptr;
        std::optional<Shapes> shapes;
        bool done = false; // computed, or given up
    };
    std::vector<Entry> m_entries;
    bool m_regions = true;
    std::mutex m_mutex;
    std::condition_variable m_done;
};
