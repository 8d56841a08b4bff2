#include "model/IBoardDocument.h"
#include "model/cPCBObject.h"
#include "platform/CArchive.h"
#include "platform/CDocument.h"

// The board document that owns what an archive loads; none for archives of no board
// (clipboard data read outside a document, library items).
IBoardDocument* cPCBObject::BoardDocumentOf(CArchive& ar)
{
    return ar.DocumentAs<IBoardDocument>();
}

// Update hint 1 with this object to every view of the owner document.
void cPCBObject::SendObjectHint()
{
    if (m_pDocument)
        m_pDocument->Hint(UpdateHint::InvalidateObject, this);
}
