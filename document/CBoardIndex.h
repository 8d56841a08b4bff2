#pragma once

#include "model/BoardCoord.h"
#include "model/CDrawContext.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CTavopcbDoc;
class cPCBObject;

// A spatial index of a board's objects by bounding rectangle, so that picking near a point
// and painting a small area do not walk the whole object list. Queries answer in list order,
// the order of the document's own searches. The index is a view's private cache: it is
// rebuilt when the view marks it stale (document hints) or the object count changed, and a
// moved object is re-filed by Update. Every object handed out is checked to be still in the
// document, so a stale entry is never followed.
class CBoardIndex {
public:
    CBoardIndex();
    ~CBoardIndex();
    CBoardIndex(const CBoardIndex&) = delete;
    CBoardIndex& operator=(const CBoardIndex&) = delete;

    void MarkStale() { m_stale = true; }
    // Rebuilds when stale, for another document, or when the document's object count changed.
    void Sync(const CTavopcbDoc& document);
    // Files the object again under its current bounding rectangle; an object the index does not
    // know makes it stale.
    void Update(const cPCBObject* pObject);
    // The new object takes the old one's entry (its place in the list) under its own rectangle;
    // nothing when the index is stale or does not know the old object.
    void Replace(const cPCBObject* pOld, cPCBObject* pNew);
    // The objects of the document whose bounding rectangle, as filed, overlaps the rectangle
    // (touching is not enough), in list order. The rectangle may be in any corner order.
    void Query(const CTavopcbDoc& document, const CRect& rect,
               std::vector<cPCBObject*>& out) const;

private:
    struct Entry {
        cPCBObject* pObject;
        CRect rect; // normalised bounding rectangle when filed
    };
    bool m_stale = true;
    const CTavopcbDoc* m_pDocument = nullptr;
    std::vector<Entry> m_entries; // in list order
    std::unordered_map<const cPCBObject*, std::uint32_t> m_entryOf;
    // A uniform grid of cells over the filed rectangles; objects that would cover many cells
    // are kept aside and tested on every query.
    CRect m_area;
    std::int64_t m_cellW = 1;
    std::int64_t m_cellH = 1;
    int m_nx = 0;
    int m_ny = 0;
    std::vector<std::vector<std::uint32_t>> m_cells;
    std::vector<std::uint32_t> m_large;
    // Query-local marks, one per entry, so an entry found in several cells is taken once.
    mutable std::vector<std::uint32_t> m_seen;
    mutable std::uint32_t m_queryStamp = 0;

    void Rebuild(const CTavopcbDoc& document);
    void File(std::uint32_t index);
    void Unfile(std::uint32_t index);
    // The cell range a rectangle covers, clamped to the grid.
    void CellRange(const CRect& r, int& x0, int& y0, int& x1, int& y1) const;
};

// Objects a query found, handed to a draw context's layer pass.
class CIndexedObjects : public CDrawableObjects {
public:
    explicit CIndexedObjects(const std::vector<cPCBObject*>& objects) : m_objects(objects) {}
    void ForEachObject(const std::function<void(cPCBObject&)>& fn) const override
    {
        for (cPCBObject* p : m_objects)
            fn(*p);
    }

private:
    const std::vector<cPCBObject*>& m_objects;
};
