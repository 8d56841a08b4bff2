#pragma once

#include "model/BoardCoord.h"

#include <cstdint>
#include <memory>
#include <vector>

class cPCBObject;

// A k-d tree of rectangles (micrometres, normalised) with the objects they stand for: the
// overlap queries of the automatic placement. Each node covers a region split in two on its
// axis; an item lying wholly below the split goes to the low child, one wholly above it to the
// high child, and one that straddles or touches the split stays in the node. A node without
// items takes the next item that reaches it wherever it lies, so the first items fill the top
// of the tree. Items are expected inside the root's bounds; one that reaches outside is still
// found by every query that lies inside them.
//
// Ownership: a node owns its children; the objects are not owned.
class CRectKdTree {
public:
    static constexpr std::int32_t kAxisX = 0;
    static constexpr std::int32_t kAxisY = 1;
    // A full item array grows by this many entries.
    static constexpr std::int32_t kGrowBy = 5;

    struct Item {
        CRect rect;
        cPCBObject* pObject;
    };
    // Where an item is stored: its node and its index in the node's items.
    struct Location {
        CRectKdTree* pNode = nullptr;
        std::int32_t index = -1;
    };
    // Called for each item whose rectangle meets the query, with the common part; false ends
    // the walk over the rest of that node's items (its children are still asked).
    using QueryCallback = bool (*)(cPCBObject* pObject, const CRect& intersection, void* pContext);

    CRectKdTree() = default;
    ~CRectKdTree();
    CRectKdTree(const CRectKdTree&) = delete;
    CRectKdTree& operator=(const CRectKdTree&) = delete;

    // Bounds and axis of a fresh tree; the split is the middle of the bounds on the axis.
    void Init(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
              std::int32_t axis);
    // Stores the item from this node down; pLocation (when given) receives where.
    void Insert(const CRect& rect, cPCBObject* pObject, Location* pLocation = nullptr);
    // The item holding the object: this node's items, then the high child's subtree, then the
    // low child's. False when no item holds it.
    bool Find(const cPCBObject* pObject, Location& location);
    // Removes this node's item at the index (the later items move down) and returns its object;
    // nullptr for an index out of range.
    cPCBObject* RemoveAt(std::int32_t index);
    // Calls the callback for each stored item whose rectangle overlaps the query (touching is
    // not enough): this node's items, then each child whose bounds overlap it, low child first.
    void Query(const CRect& rect, QueryCallback callback, void* pContext) const;

    const CRect& GetBounds() const { return m_bounds; }
    std::int32_t GetSplit() const { return m_split; }
    std::int32_t GetAxis() const { return m_axis; }
    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_items.size()); }
    const std::vector<Item>& GetItems() const { return m_items; }
    const CRectKdTree* GetLow() const { return m_pLow.get(); }
    const CRectKdTree* GetHigh() const { return m_pHigh.get(); }

private:
    CRect m_bounds;
    std::int32_t m_split = 0;
    std::int32_t m_axis = kAxisX;
    std::vector<Item> m_items;
    std::unique_ptr<CRectKdTree> m_pLow;
    std::unique_ptr<CRectKdTree> m_pHigh;

    // The child on that side, made with its bounds cut at the split when it is missing.
    CRectKdTree& Child(bool high);
    void Store(const CRect& rect, cPCBObject* pObject, Location* pLocation);
};
