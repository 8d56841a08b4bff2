#include "document/CTavopcbDoc.h"
#include "model/cPlane.h"

bool CTavopcbDoc::UpdatePlane(cPlane& plane)
{
    if (plane.Update() == cPlane::UpdateResult::NetNotFound)
        return false;
    SetModifiedFlag();
    return true;
}

std::vector<cPlane*> CTavopcbDoc::PlanesNeedingUpdate(bool withoutFill)
{
    std::vector<cPlane*> planes;
    for (const auto& pObject : m_objects)
        if (pObject->ClassType() == cPCBObject::kTypePlane)
            planes.push_back(static_cast<cPlane*>(pObject.get()));
    std::erase_if(planes, [withoutFill](const cPlane* pPlane) {
        return pPlane->NeedsUpdate() ? !withoutFill : pPlane->IsFillCurrent();
    });
    return planes;
}

void CTavopcbDoc::AdoptPlaneFills()
{
    for (const auto& pObject : m_objects)
        if (pObject->ClassType() == cPCBObject::kTypePlane)
            static_cast<cPlane&>(*pObject).AdoptFill();
}
