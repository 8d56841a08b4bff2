#include "document/CBoardIndex.h"

#include "document/CTavopcbDoc.h"
#include "model/cPCBObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// An object filed in more cells than this is kept in the list tested on every query.
constexpr std::int64_t kMaxCellsPerObject = 64;
constexpr int kMaxCellsPerSide = 1024;
// Order numbers of a build start here and step by kOrderStep, leaving room for objects linked
// later at either end or between two neighbours (each one between halves the gap there; a gap
// used up makes the index stale).
constexpr std::uint64_t kFirstOrder = std::uint64_t{1} << 62;
constexpr std::uint64_t kOrderStep = std::uint64_t{1} << 32;
// What SlotOf gives for an object the index does not hold.
constexpr std::uint32_t kNoSlot = cPCBObject::kNoIndexSlot;
// Slots taken since the last build beyond this share of it wear the grid out.
constexpr std::size_t kRebuildSlack = 1024;

// The slots a query found, one list per thread, so that queries from several threads at once
// share nothing they write and still allocate nothing once warm.
std::vector<std::uint32_t>& ThreadHits()
{
    thread_local std::vector<std::uint32_t> hits;
    return hits;
}

} // namespace

CBoardIndex::CBoardIndex() = default;
CBoardIndex::~CBoardIndex() = default;

void CBoardIndex::Sync(const CTavopcbDoc& document)
{
    if (m_stale || m_pDocument != &document || m_count != document.GetObjectCount() ||
        m_entries.size() > 2 * m_builtCount + kRebuildSlack)
        Rebuild(document);
}

template <class Visit> bool CBoardIndex::ForEachCell(const CRect& r, Visit&& visit) const
{
    int x0, y0, x1, y1;
    CellRange(r, x0, y0, x1, y1);
    if (std::int64_t(x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerObject)
        return false;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            visit(std::size_t(y) * m_nx + x);
    return true;
}

void CBoardIndex::Rebuild(const CTavopcbDoc& document)
{
    m_stale = false;
    m_pDocument = &document;
    m_entries.clear();
    m_large.clear();
    m_entries.reserve(document.GetObjectCount());
    CRect area;
    bool first = true;
    std::uint64_t order = kFirstOrder;
    for (const auto& pObject : document.GetObjects()) {
        const CRect r = pObject->GetBoundingRect().Normalized();
        pObject->SetIndexSlot(std::uint32_t(m_entries.size()));
        m_entries.push_back({pObject.get(), r, order});
        order += kOrderStep;
        if (first) {
            area = r;
            first = false;
        } else {
            area = {std::min(area.left, r.left), std::min(area.top, r.top),
                    std::max(area.right, r.right), std::max(area.bottom, r.bottom)};
        }
    }
    m_count = m_entries.size();
    m_builtCount = m_count;
    m_inOrder = true;
    m_lastOrder = order - kOrderStep;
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
    // Each cell's list is sized once: the entries of every cell are counted first.
    std::vector<std::uint32_t> counts(m_cells.size(), 0);
    for (const Entry& e : m_entries)
        ForEachCell(e.rect, [&](std::size_t cell) { ++counts[cell]; });
    for (std::size_t c = 0; c < m_cells.size(); ++c)
        m_cells[c].reserve(counts[c]);
    for (std::uint32_t i = 0; i < m_entries.size(); ++i)
        File(i);
}

std::uint32_t CBoardIndex::SlotOf(const cPCBObject* pObject) const
{
    const std::uint32_t slot = pObject->GetIndexSlot();
    return slot < m_entries.size() && m_entries[slot].pObject == pObject ? slot : kNoSlot;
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

void CBoardIndex::File(std::uint32_t slot)
{
    if (!ForEachCell(m_entries[slot].rect,
                     [&](std::size_t cell) { m_cells[cell].push_back(slot); }))
        m_large.push_back(slot);
}

void CBoardIndex::Unfile(std::uint32_t slot)
{
    auto drop = [slot](std::vector<std::uint32_t>& list) {
        list.erase(std::remove(list.begin(), list.end(), slot), list.end());
    };
    if (!ForEachCell(m_entries[slot].rect, [&](std::size_t cell) { drop(m_cells[cell]); }))
        drop(m_large);
}

std::uint32_t CBoardIndex::TakeSlot(cPCBObject* pObject, std::uint64_t order)
{
    const auto slot = std::uint32_t(m_entries.size());
    if (order <= m_lastOrder)
        m_inOrder = false;
    m_lastOrder = order;
    m_entries.push_back({pObject, pObject->GetBoundingRect().Normalized(), order});
    pObject->SetIndexSlot(slot);
    ++m_count;
    File(slot);
    return slot;
}

void CBoardIndex::Insert(cPCBObject* pObject, const cPCBObject* pPrevious, const cPCBObject* pNext)
{
    if (m_stale || !m_pDocument || m_entries.size() >= std::numeric_limits<std::uint32_t>::max())
        return;
    auto orderOf = [this](const cPCBObject* p, std::uint64_t& order) {
        const std::uint32_t slot = SlotOf(p);
        if (slot == kNoSlot)
            return false;
        order = m_entries[slot].order;
        return true;
    };
    std::uint64_t low = 0, high = std::numeric_limits<std::uint64_t>::max();
    if ((pPrevious && !orderOf(pPrevious, low)) || (pNext && !orderOf(pNext, high)) ||
        SlotOf(pObject) != kNoSlot) {
        m_stale = true;
        return;
    }
    std::uint64_t order;
    if (!pPrevious && !pNext)
        order = kFirstOrder;
    else if (!pNext && high - low > kOrderStep)
        order = low + kOrderStep;
    else if (!pPrevious && high - low > kOrderStep)
        order = high - kOrderStep;
    else
        order = low + (high - low) / 2;
    if (order <= low || order >= high) {
        // No room between the neighbours: the next search numbers the list afresh.
        m_stale = true;
        return;
    }
    TakeSlot(pObject, order);
}

void CBoardIndex::Remove(const cPCBObject* pObject)
{
    if (m_stale || !m_pDocument)
        return;
    const std::uint32_t slot = SlotOf(pObject);
    if (slot == kNoSlot)
        return;
    Unfile(slot);
    m_entries[slot].pObject = nullptr;
    --m_count;
}

void CBoardIndex::Update(const cPCBObject* pObject)
{
    if (m_stale || !m_pDocument)
        return;
    const std::uint32_t slot = SlotOf(pObject);
    if (slot == kNoSlot || !m_pDocument->Contains(pObject)) {
        m_stale = true;
        return;
    }
    const CRect r = pObject->GetBoundingRect().Normalized();
    Entry& entry = m_entries[slot];
    if (entry.rect == r)
        return;
    Unfile(slot);
    entry.rect = r;
    File(slot);
}

void CBoardIndex::Replace(const cPCBObject* pOld, cPCBObject* pNew)
{
    if (m_stale || !m_pDocument)
        return;
    const std::uint32_t slot = SlotOf(pOld);
    if (slot == kNoSlot)
        return;
    Entry& entry = m_entries[slot];
    entry.pObject = pNew;
    pNew->SetIndexSlot(slot);
    const CRect r = pNew->GetBoundingRect().Normalized();
    if (entry.rect == r)
        return;
    Unfile(slot);
    entry.rect = r;
    File(slot);
}

void CBoardIndex::Query(const CTavopcbDoc& document, const CRect& rect,
                        std::vector<cPCBObject*>& out) const
{
    out.clear();
    if (m_stale || m_pDocument != &document || m_count == 0)
        return;
    const CRect q = rect.Normalized();
    int x0, y0, x1, y1;
    CellRange(q, x0, y0, x1, y1);
    const std::int64_t touched = std::int64_t(x1 - x0 + 1) * (y1 - y0 + 1);
    std::vector<std::uint32_t>& hits = ThreadHits();
    hits.clear();
    if (touched * 2 > std::int64_t(m_cells.size())) {
        // Most of the board: one walk over the slots is cheaper than collecting from cells.
        for (std::uint32_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].pObject && m_entries[i].rect.Overlaps(q))
                hits.push_back(i);
    } else {
        // An entry filed in several of the cells is found once in each: sorted, the copies
        // sit together.
        auto take = [&](std::uint32_t i) {
            if (m_entries[i].rect.Overlaps(q))
                hits.push_back(i);
        };
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                for (std::uint32_t i : m_cells[std::size_t(y) * m_nx + x])
                    take(i);
        for (std::uint32_t i : m_large)
            take(i);
        std::sort(hits.begin(), hits.end());
        hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    }
    if (!m_inOrder)
        std::sort(hits.begin(), hits.end(), [this](std::uint32_t a, std::uint32_t b) {
            return m_entries[a].order < m_entries[b].order;
        });
    out.reserve(hits.size());
    for (std::uint32_t i : hits)
        out.push_back(m_entries[i].pObject);
}
