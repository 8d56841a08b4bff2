/*
 * Forwards each call straight to the document's own index; an object whose document is no
 * CTavopcbDoc is left alone.
 */
#include "view/CViewIndex.h"

#include "document/CTavopcbDoc.h"
#include "model/cPCBObject.h"

void CViewIndex::Update(const cPCBObject* pObject)
{
    if (const auto* pDoc = dynamic_cast<const CTavopcbDoc*>(pObject->GetDocument()))
        pDoc->RefileObject(pObject);
}

void CViewIndex::Query(const CTavopcbDoc& document, const CRect& rect,
                       std::vector<cPCBObject*>& out) const
{
    document.QueryIndex(rect, out);
}
