#include "model/CLinkArray.h"

#include "model/cNet.h"
#include "model/cPCBObject.h"
#include "model/cPad.h"

#include <algorithm>
#include <vector>

// A grow-by below 1 would leave a full array without room for the next record.
CLinkArray::CLinkArray(std::int32_t growBy) : m_growBy(std::max(growBy, 1)) {}

void CLinkArray::Add(const LinkRecord& record)
{
    // A copy first: the record may live in this array's own storage (Append of itself).
    const LinkRecord copy = record;
    if (m_count == m_capacity) {
        const std::int32_t capacity = m_capacity + m_growBy;
        auto items = std::make_unique<LinkRecord[]>(static_cast<std::size_t>(capacity));
        std::copy(m_items.get(), m_items.get() + m_count, items.get());
        m_items = std::move(items);
        m_capacity = capacity;
    }
    m_items[m_count++] = copy;
}

void CLinkArray::Append(const CLinkArray& other)
{
    // Counted first, so appending an array to itself copies what it held before.
    const std::int32_t n = other.m_count;
    for (std::int32_t i = 0; i < n; ++i)
        Add(other.m_items[i]);
}

void CLinkArray::SetMarks(std::span<cPCBObject* const> objects, bool on)
{
    for (cPCBObject* p : objects)
        p->SetMark(on);
}

void CLinkArray::Collect(std::span<cPCBObject* const> objects)
{
    // Each object skips links to marked objects, so a link between two listed objects is
    // taken by the first one only.
    for (cPCBObject* p : objects) {
        p->CollectLinks(*this);
        p->SetMark(true);
    }
    SetMarks(objects, false);
}

void CLinkArray::CollectExternal(std::span<cPCBObject* const> objects)
{
    SetMarks(objects, true);
    for (cPCBObject* p : objects)
        p->CollectLinks(*this);
    SetMarks(objects, false);
}

void CLinkArray::CollectAndBreak(std::span<cPCBObject* const> objects)
{
    const std::int32_t first = m_count;
    CollectExternal(objects);
    for (std::int32_t i = first; i < m_count; ++i)
        m_items[i].pObject->BreakLink(m_items[i]);
}

void CLinkArray::BreakAll()
{
    for (const LinkRecord& r : *this)
        r.pObject->BreakLink(r);
}

void CLinkArray::RestoreAll()
{
    std::vector<const LinkRecord*> order;
    order.reserve(static_cast<std::size_t>(m_count));
    for (const LinkRecord& r : *this)
        order.push_back(&r);
    std::stable_sort(order.begin(), order.end(), [](const LinkRecord* a, const LinkRecord* b) {
        return std::max(a->position, -1) < std::max(b->position, -1);
    });
    for (const LinkRecord* r : order)
        r->pObject->RestoreLink(*r);
}

CLinkArray::ScopedBreak::ScopedBreak(std::span<cPCBObject* const> objects)
{
    m_links.CollectAndBreak(objects);
}

CLinkArray::ScopedBreak::~ScopedBreak()
{
    m_links.RestoreAll();
}

void CLinkArray::AddNetPads(cNet& net)
{
    for (cPad* pPad : net.GetPads())
        Add({pPad, cPad::kLinkNet, &net, nullptr});
}
