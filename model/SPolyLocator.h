#pragma once

#include "model/SPoly.h"

#include <cstdint>
#include <vector>

// Answers SPoly::Locate for many points of one set without walking every contour each time:
// a grid over the contours' boxes hands each point the few contours whose boxes hold it,
// in the set's preorder, and the walk of Locate is replayed over those alone. The answers
// are Locate's own. The set's rings must not change while the locator is in use (their
// flags may).
class SPolyLocator {
public:
    explicit SPolyLocator(const SPoly& set);

    // As SPoly::Locate on the set.
    int Locate(std::int32_t x, std::int32_t y, SPoly** ppContour = nullptr) const;

private:
    struct Node {
        SPoly* pContour;
        int enclosing; // index of the enclosing contour, -1 at the top level
    };
    std::vector<Node> m_nodes; // preorder
    std::int64_t m_x0 = 0, m_y0 = 0;
    std::int64_t m_cellW = 1, m_cellH = 1;
    std::int32_t m_columns = 0, m_rows = 0;
    std::vector<std::int32_t> m_cellStart; // per cell, into m_cellNodes
    std::vector<std::int32_t> m_cellNodes; // node indexes, ascending within a cell
};
