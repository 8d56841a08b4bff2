#include "document/CBoardIndex.h"

#include "document/CTavopcbDoc.h"
#include "model/cPCBObject.h"

#include <algorithm>
#include <cmath>

namespace {

// An object filed in more cells than this is kept in the list tested on every query.
constexpr std::int64_t kMaxCellsPerObject = 64;
constexpr int kMaxCellsPerSide = 1024;

bool Overlaps(const CRect& a, const CRect& b)
{
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

} // namespace

CBoardIndex::CBoardIndex() = default;
CBoardIndex::~CBoardIndex() = default;

void CBoardIndex::Sync(const CTavopcbDoc& document)
{
    if (m_stale || m_pDocument != &document || m_entries.size() != document.GetObjectCount())
        Rebuild(document);
}

void CBoardIndex::Rebuild(const CTavopcbDoc& document)
{
    m_stale = false;
    m_pDocument = &document;
    m_entries.clear();
    m_entryOf.clear();
    m_large.clear();
    m_entries.reserve(document.GetObjectCount());
    m_entryOf.reserve(document.GetObjectCount());
    CRect area;
    bool first = true;
    for (const auto& pObject : document.GetObjects()) {
        const CRect r = pObject->GetBoundingRect().Normalized();
        m_entryOf.emplace(pObject.get(), std::uint32_t(m_entries.size()));
        m_entries.push_back({pObject.get(), r});
        if (first) {
            area = r;
            first = false;
        } else {
            area = {std::min(area.left, r.left), std::min(area.top, r.top),
                    std::max(area.right, r.right), std::max(area.bottom, r.bottom)};
        }
    }
    m_area = area;
    // About two objects per cell, square-ish cells over the filed area.
    const double n = double(m_entries.size());
    const double w = std::max<double>(1.0, double(area.right) - area.left);
    const double h = std::max<double>(1.0, double(area.bottom) - area.top);
    const double cells = std::max(1.0, n / 2.0);
    const double side = std::sqrt(w * h / cells);
    m_nx = int(std::clamp(std::ceil(w / side), 1.0, double(kMaxCellsPerSide)));
    m_ny = int(std::clamp(std::ceil(h / side), 1.0, double(kMaxCellsPerSide)));
    m_cellW = std::max<std::int64_t>(1, std::int64_t(std::ceil(w / m_nx)));
    m_cellH = std::max<std::int64_t>(1, std::int64_t(std::ceil(h / m_ny)));
    m_cells.assign(std::size_t(m_nx) * m_ny, {});
    for (std::uint32_t i = 0; i < m_entries.size(); ++i)
        File(i);
    m_seen.assign(m_entries.size(), 0);
    m_queryStamp = 0;
}

void CBoardIndex::CellRange(const CRect& r, int& x0, int& y0, int& x1, int& y1) const
{
    auto cell = [](std::int64_t v, std::int64_t origin, std::int64_t size, int count) {
        return int(std::clamp<std::int64_t>((v - origin) / size, 0, count - 1));
    };
    x0 = cell(r.left, m_area.left, m_cellW, m_nx);
    x1 = cell(r.right, m_area.left, m_cellW, m_nx);
    y0 = cell(r.top, m_area.top, m_cellH, m_ny);
    y1 = cell(r.bottom, m_area.top, m_cellH, m_ny);
}

void CBoardIndex::File(std::uint32_t index)
{
    int x0, y0, x1, y1;
    CellRange(m_entries[index].rect, x0, y0, x1, y1);
    if (std::int64_t(x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerObject) {
        m_large.push_back(index);
        return;
    }
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            m_cells[std::size_t(y) * m_nx + x].push_back(index);
}

void CBoardIndex::Unfile(std::uint32_t index)
{
    auto drop = [index](std::vector<std::uint32_t>& list) {
        list.erase(std::remove(list.begin(), list.end(), index), list.end());
    };
    int x0, y0, x1, y1;
    CellRange(m_entries[index].rect, x0, y0, x1, y1);
    if (std::int64_t(x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerObject) {
        drop(m_large);
        return;
    }
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            drop(m_cells[std::size_t(y) * m_nx + x]);
}

void CBoardIndex::Update(const cPCBObject* pObject)
{
    if (m_stale || !m_pDocument)
        return;
    const auto found = m_entryOf.find(pObject);
    if (found == m_entryOf.end() || !m_pDocument->Contains(pObject)) {
        m_stale = true;
        return;
    }
    const CRect r = pObject->GetBoundingRect().Normalized();
    Entry& entry = m_entries[found->second];
    if (entry.rect == r)
        return;
    Unfile(found->second);
    entry.rect = r;
    File(found->second);
}

void CBoardIndex::Replace(const cPCBObject* pOld, cPCBObject* pNew)
{
    if (m_stale || !m_pDocument)
        return;
    const auto found = m_entryOf.find(pOld);
    if (found == m_entryOf.end())
        return;
    const std::uint32_t index = found->second;
    m_entryOf.erase(found);
    m_entryOf.emplace(pNew, index);
    Entry& entry = m_entries[index];
    entry.pObject = pNew;
    const CRect r = pNew->GetBoundingRect().Normalized();
    if (entry.rect == r)
        return;
    Unfile(index);
    entry.rect = r;
    File(index);
}

void CBoardIndex::Query(const CTavopcbDoc& document, const CRect& rect,
                        std::vector<cPCBObject*>& out) const
{
    out.clear();
    if (m_pDocument != &document || m_entries.empty())
        return;
    const CRect q = rect.Normalized();
    int x0, y0, x1, y1;
    CellRange(q, x0, y0, x1, y1);
    const std::int64_t touched = std::int64_t(x1 - x0 + 1) * (y1 - y0 + 1);
    std::vector<std::uint32_t> hits;
    if (touched * 2 > std::int64_t(m_cells.size())) {
        // Most of the board: one walk in list order is cheaper than collecting and sorting.
        for (std::uint32_t i = 0; i < m_entries.size(); ++i)
            if (Overlaps(m_entries[i].rect, q))
                hits.push_back(i);
    } else {
        if (++m_queryStamp == 0) {
            std::fill(m_seen.begin(), m_seen.end(), 0);
            m_queryStamp = 1;
        }
        auto take = [&](std::uint32_t i) {
            if (m_seen[i] == m_queryStamp)
                return;
            m_seen[i] = m_queryStamp;
            if (Overlaps(m_entries[i].rect, q))
                hits.push_back(i);
        };
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                for (std::uint32_t i : m_cells[std::size_t(y) * m_nx + x])
                    take(i);
        for (std::uint32_t i : m_large)
            take(i);
        std::sort(hits.begin(), hits.end());
    }
    out.reserve(hits.size());
    for (std::uint32_t i : hits)
        if (document.Contains(m_entries[i].pObject))
            out.push_back(m_entries[i].pObject);
}
