#pragma once

#include "model/BoardCoord.h"

#include <cstdint>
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

    // Computes the shapes of the sets, in this order. The sets must stay unchanged until
    // their shapes are taken.
    void Prepare(const std::vector<const SPoly*>& sets, bool regions);
    // The shapes of a set prepared in the same mode, handed over once; nothing for any other.
    std::optional<Shapes> Take(const SPoly* pSet, bool regions);

private:
    std::vector<std::pair<const SPoly*, Shapes>> m_prepared;
    bool m_regions = true;
};
