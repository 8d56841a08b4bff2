#pragma once

#include "model/BoardCoord.h"

#include <vector>

class CTavopcbDoc;
class cPCBObject;

// A board view's way into its document's spatial index. The document keeps the index up to
// date itself, edit by edit, so what a view is told (selection changes, new extents) needs no
// rebuild here; a view told directly of an object that moved has the document refile it.
class CViewIndex {
public:
    // Nothing to do: the document's index follows the document.
    void MarkStale() {}
    void Sync(const CTavopcbDoc&) {}
    // Files the object again in its own document's index.
    void Update(const cPCBObject* pObject);
    // The document's objects whose bounding rectangle, as filed, overlaps the rectangle, in
    // list order.
    void Query(const CTavopcbDoc& document, const CRect& rect,
               std::vector<cPCBObject*>& out) const;
};
