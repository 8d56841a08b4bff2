#include "model/SPolyLocator.h"

#include <algorithm>
#include <cmath>

SPolyLocator::SPolyLocator(const SPoly& set)
{
    if (set.Points().empty() && !set.Next() && !set.FirstChild())
        return;
    // Preorder with each contour's enclosing index: a contour, then its children's subtrees,
    // then its following siblings. (Walking back to the first sibling for every contour would
    // be quadratic in a plane's thousands of holes.)
    std::vector<Node> pending{{const_cast<SPoly*>(&set), -1}};
    while (!pending.empty()) {
        const Node n = pending.back();
        pending.pop_back();
        const int index = static_cast<int>(m_nodes.size());
        m_nodes.push_back(n);
        if (SPoly* pNext = n.pContour->Next())
            pending.push_back({pNext, n.enclosing});
        if (SPoly* pChild = n.pContour->FirstChild())
            pending.push_back({pChild, index});
    }
    std::int64_t x1 = INT64_MAX, y1 = INT64_MAX, x2 = INT64_MIN, y2 = INT64_MIN;
    for (const Node& n : m_nodes) {
        if (n.pContour->Points().empty())
            continue;
        const SPoly::Box& b = n.pContour->GetBox();
        x1 = std::min<std::int64_t>(x1, b.x1), y1 = std::min<std::int64_t>(y1, b.y1);
        x2 = std::max<std::int64_t>(x2, b.x2), y2 = std::max<std::int64_t>(y2, b.y2);
    }
    if (x1 > x2)
        return;
    // About one cell per contour, square cells.
    const double w = double(x2 - x1) + 1, h = double(y2 - y1) + 1;
    const double side = std::max(1.0, std::sqrt(w * h / double(m_nodes.size())));
    m_x0 = x1;
    m_y0 = y1;
    m_columns = static_cast<std::int32_t>(std::clamp(std::ceil(w / side), 1.0, 4096.0));
    m_rows = static_cast<std::int32_t>(std::clamp(std::ceil(h / side), 1.0, 4096.0));
    m_cellW = (x2 - x1) / m_columns + 1;
    m_cellH = (y2 - y1) / m_rows + 1;
    const std::size_t cells = static_cast<std::size_t>(m_columns) * m_rows;
    const auto span = [&](const SPoly::Box& b, std::int32_t& c1, std::int32_t& c2, std::int32_t& r1,
                          std::int32_t& r2) {
        c1 = static_cast<std::int32_t>((b.x1 - m_x0) / m_cellW);
        c2 = static_cast<std::int32_t>((b.x2 - m_x0) / m_cellW);
        r1 = static_cast<std::int32_t>((b.y1 - m_y0) / m_cellH);
        r2 = static_cast<std::int32_t>((b.y2 - m_y0) / m_cellH);
    };
    std::vector<std::int32_t> counts(cells + 1, 0);
    for (const Node& n : m_nodes) {
        if (n.pContour->Points().empty())
            continue;
        std::int32_t c1, c2, r1, r2;
        span(n.pContour->GetBox(), c1, c2, r1, r2);
        for (std::int32_t r = r1; r <= r2; ++r)
            for (std::int32_t c = c1; c <= c2; ++c)
                ++counts[static_cast<std::size_t>(r) * m_columns + c + 1];
    }
    for (std::size_t k = 0; k < cells; ++k)
        counts[k + 1] += counts[k];
    m_cellStart = counts;
    m_cellNodes.resize(static_cast<std::size_t>(counts[cells]));
    // Nodes go in in preorder, so every cell's list is ascending.
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        if (m_nodes[i].pContour->Points().empty())
            continue;
        std::int32_t c1, c2, r1, r2;
        span(m_nodes[i].pContour->GetBox(), c1, c2, r1, r2);
        for (std::int32_t r = r1; r <= r2; ++r)
            for (std::int32_t c = c1; c <= c2; ++c)
                m_cellNodes[static_cast<std::size_t>(
                    counts[static_cast<std::size_t>(r) * m_columns + c]++)] =
                    static_cast<std::int32_t>(i);
    }
}

int SPolyLocator::Locate(std::int32_t x, std::int32_t y, SPoly** ppContour) const
{
    if (ppContour)
        *ppContour = nullptr;
    if (m_columns == 0 || x < m_x0 || y < m_y0 || x - m_x0 >= m_cellW * m_columns ||
        y - m_y0 >= m_cellH * m_rows)
        return 0;
    const std::size_t cell = static_cast<std::size_t>((y - m_y0) / m_cellH) * m_columns +
                             static_cast<std::size_t>((x - m_x0) / m_cellW);
    // Locate's walk: at each level the siblings in order, into the first that holds the
    // point. Contours whose boxes miss the point answer 0 there and are not in the cell; in
    // preorder a contour's children follow it, and the contours of a level not entered do
    // not have the current contour as their enclosing one.
    int current = -1;
    SPoly* pInnermost = nullptr;
    for (std::int32_t k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k) {
        const Node& n = m_nodes[static_cast<std::size_t>(m_cellNodes[static_cast<std::size_t>(k)])];
        if (n.enclosing != current)
            continue;
        const int r = n.pContour->PointInPolygon(x, y);
        if (r == 2) {
            if (ppContour)
                *ppContour = (n.pContour->GetFlags() & SPoly::kOrientation)
                                 ? n.pContour
                                 : n.pContour->Enclosing();
            return 2;
        }
        if (r == 1) {
            pInnermost = n.pContour;
            current = m_cellNodes[static_cast<std::size_t>(k)];
        }
    }
    if (ppContour)
        *ppContour = pInnermost;
    return pInnermost ? static_cast<int>(pInnermost->GetFlags() & SPoly::kOrientation) : 0;
}
