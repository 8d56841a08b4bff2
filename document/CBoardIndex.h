#pragma once

#include "model/BoardCoord.h"
#include "model/CDrawContext.h"

#include <cstdint>
#include <vector>

class CTavopcbDoc;
class cPCBObject;

// A spatial index of a board's objects by bounding rectangle, so that picking near a point
// and painting a small area do not walk the whole object list. Queries answer in list order,
// the order of the document's own searches. The document that owns the index reports every
// object it links (with its neighbours in the list), unlinks, exchanges in place or moves, so
// the index follows a board edit by edit; it is rebuilt from the list only when marked stale,
// for another document, when its object count differs from the list's, or when edits have
// worn its grid out.
class CBoardIndex {
public:
    CBoardIndex();
    ~CBoardIndex();
    CBoardIndex(const CBoardIndex&) = delete;
    CBoardIndex& operator=(const CBoardIndex&) = delete;

    void MarkStale() { m_stale = true; }
    // Rebuilds when stale, for another document, when the document's object count changed or
    // when many entries went or came since the last build.
    void Sync(const CTavopcbDoc& document);
    // The object was linked into the list between pPrevious and pNext (nullptr at the head or
    // the end). Either neighbour unknown to the index makes it stale.
    void Insert(cPCBObject* pObject, const cPCBObject* pPrevious, const cPCBObject* pNext);
    // The object left the list; nothing when the index does not know it.
    void Remove(const cPCBObject* pObject);
    // Files the object again under its current bounding rectangle; an object the index does not
    // know makes it stale.
    void Update(const cPCBObject* pObject);
    // The new object takes the old one's entry (its place in the list) under its own rectangle;
    // nothing when the index is stale or does not know the old object.
    void Replace(const cPCBObject* pOld, cPCBObject* pNew);
    // The objects of the document whose bounding rectangle, as filed, overlaps the rectangle
    // (touching is not enough), in list order. The rectangle may be in any corner order. Nothing
    // while stale: Sync first. Queries change nothing in the index: several threads may ask at
    // once while nobody edits it.
    void Query(const CTavopcbDoc& document, const CRect& rect, std::vector<cPCBObject*>& out) const;

private:
    struct Entry {
        cPCBObject* pObject; // nullptr: the slot is free
        CRect rect;          // normalised bounding rectangle when filed
        std::uint64_t order; // rises along the list
    };
    bool m_stale = true;
    const CTavopcbDoc* m_pDocument = nullptr;
    // Slots are never reused between builds, so slot order stays list order as long as objects
    // are only appended; m_inOrder says whether it still is.
    std::vector<Entry> m_entries;
    std::size_t m_count = 0;      // slots in use
    std::size_t m_builtCount = 0; // objects at the last build
    bool m_inOrder = true;
    std::uint64_t m_lastOrder = 0; // of the last slot taken
    // A uniform grid of cells over the filed rectangles of the last build (later rectangles
    // outside it go to the border cells); objects that would cover many cells are kept aside
    // and tested on every query.
    CRect m_area;
    std::int64_t m_cellW = 1;
    std::int64_t m_cellH = 1;
    int m_nx = 0;
    int m_ny = 0;
    std::vector<std::vector<std::uint32_t>> m_cells;
    std::vector<std::uint32_t> m_large;

    void Rebuild(const CTavopcbDoc& document);
    // The object's slot, cPCBObject::kNoIndexSlot when the index does not hold it: the slot
    // an object carries counts only where that slot holds the very object.
    std::uint32_t SlotOf(const cPCBObject* pObject) const;
    std::uint32_t TakeSlot(cPCBObject* pObject, std::uint64_t order);
    void File(std::uint32_t slot);
    void Unfile(std::uint32_t slot);
    // The cell range a rectangle covers, clamped to the grid.
    void CellRange(const CRect& r, int& x0, int& y0, int& x1, int& y1) const;
    // Calls visit(cell number) for each cell the rectangle covers; false, visiting none, for a
    // rectangle over too many cells to be filed in them (it is kept in m_large).
    template <class Visit> bool ForEachCell(const CRect& r, Visit&& visit) const;
};
