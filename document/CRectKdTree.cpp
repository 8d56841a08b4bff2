/*
 * Stores rectangles in a tree whose nodes split their region in turn on x and y, and answers
 * overlap queries by walking down it. Insert descends from the node it is called on and makes
 * children through Child only when an item needs them. Query prunes by the children's bounds,
 * while Find has only the object to go by and may visit the whole subtree.
 */
#include "document/CRectKdTree.h"

#include <algorithm>

namespace {

// The sum is taken in 64 bits, as two large 32-bit edges could overflow. Division rounds towards
// zero, so -3 and 0 give -1.
std::int32_t Middle(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>((std::int64_t{a} + b) / 2);
}

} // namespace

CRectKdTree::~CRectKdTree() = default;

void CRectKdTree::Init(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                       std::int32_t axis)
{
    m_bounds = {left, top, right, bottom};
    m_axis = axis;
    m_items.clear();
    m_split = axis == kAxisX ? Middle(left, right) : Middle(top, bottom);
}

// Both children include the split line: bounds 0 to 100 give 0 to 50 and 50 to 100.
CRectKdTree& CRectKdTree::Child(bool high)
{
    std::unique_ptr<CRectKdTree>& pChild = high ? m_pHigh : m_pLow;
    if (!pChild) {
        CRect r = m_bounds;
        if (m_axis == kAxisX)
            (high ? r.left : r.right) = m_split;
        else
            (high ? r.top : r.bottom) = m_split;
        pChild = std::make_unique<CRectKdTree>();
        pChild->Init(r.left, r.top, r.right, r.bottom, m_axis == kAxisX ? kAxisY : kAxisX);
    }
    return *pChild;
}

void CRectKdTree::Store(const CRect& rect, cPCBObject* pObject, Location* pLocation)
{
    if (m_items.size() == m_items.capacity())
        m_items.reserve(m_items.size() + kGrowBy);
    m_items.push_back({rect, pObject});
    if (pLocation)
        *pLocation = {this, static_cast<std::int32_t>(m_items.size()) - 1};
}

void CRectKdTree::Insert(const CRect& rect, cPCBObject* pObject, Location* pLocation)
{
    CRectKdTree* pNode = this;
    for (;;) {
        const bool onX = pNode->m_axis == kAxisX;
        const std::int32_t nearEdge = onX ? rect.left : rect.top;
        const std::int32_t farEdge = onX ? rect.right : rect.bottom;
        // A node less than two units wide on its axis has a child as wide as itself on one
        // side: items stay there, so equal rectangles cannot chain the tree without end.
        const std::int64_t width = onX ? std::int64_t{pNode->m_bounds.right} - pNode->m_bounds.left
                                       : std::int64_t{pNode->m_bounds.bottom} - pNode->m_bounds.top;
        if (pNode->m_items.empty() || width < 2 ||
            (farEdge >= pNode->m_split && nearEdge <= pNode->m_split)) {
            pNode->Store(rect, pObject, pLocation);
            return;
        }
        // The item lies wholly on one side here, so its near edge decides: with the split at 50,
        // 60..70 goes high and 30..40 low, while 50..60 touches it and has stayed.
        pNode = &pNode->Child(nearEdge > pNode->m_split);
    }
}

bool CRectKdTree::Find(const cPCBObject* pObject, Location& location)
{
    std::vector<CRectKdTree*> pending{this};
    while (!pending.empty()) {
        CRectKdTree* pNode = pending.back();
        pending.pop_back();
        const auto it =
            std::find_if(pNode->m_items.begin(), pNode->m_items.end(),
                         [pObject](const Item& item) { return item.pObject == pObject; });
        if (it != pNode->m_items.end()) {
            location = {pNode, static_cast<std::int32_t>(it - pNode->m_items.begin())};
            return true;
        }
        // The high subtree is searched before the low one.
        if (pNode->m_pLow)
            pending.push_back(pNode->m_pLow.get());
        if (pNode->m_pHigh)
            pending.push_back(pNode->m_pHigh.get());
    }
    return false;
}

cPCBObject* CRectKdTree::RemoveAt(std::int32_t index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    cPCBObject* pObject = m_items[static_cast<std::size_t>(index)].pObject;
    // Locations of later items in this node are off by one afterwards. A node emptied here keeps
    // its children and takes the next item that reaches it.
    m_items.erase(m_items.begin() + index);
    return pObject;
}

// The callback must not insert or remove items, since the walk runs over the live arrays.
void CRectKdTree::Query(const CRect& rect, QueryCallback callback, void* pContext) const
{
    for (const Item& item : m_items) {
        if (!item.rect.Overlaps(rect))
            continue;
        if (!callback(item.pObject, item.rect.Intersected(rect), pContext))
            break;
    }
    if (m_pLow && m_pLow->m_bounds.Overlaps(rect))
        m_pLow->Query(rect, callback, pContext);
    if (m_pHigh && m_pHigh->m_bounds.Overlaps(rect))
        m_pHigh->Query(rect, callback, pContext);
}
