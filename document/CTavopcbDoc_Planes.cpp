#include "document/CTavopcbDoc.h"

#include "model/cPlane.h"

bool CTavopcbDoc::UpdatePlane(cPlane& plane)
{
    if (plane.Update() == cPlane::UpdateResult::NetNotFound)
        return false;
    SetModifiedFlag();
    return true;
}
