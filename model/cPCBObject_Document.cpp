#include "model/cPCBObject.h"
#include "platform/CArchive.h"

// The board document that owns what an archive loads. Until the board document class exists
// archives belong to no board document.
CTavopcbDoc* cPCBObject::BoardDocumentOf(CArchive&)
{
    return nullptr;
}

// Update hint 1 with this object to every view of the owner document.
void cPCBObject::SendObjectHint() {}
