#include "document/CTavopcbDoc.h"
#include "model/cPlane.h"

CTavopcbDoc::PlaneFills CTavopcbDoc::ComputePlaneFills(const std::vector<cPlane*>& planes)
{
    PlaneFills fills;
    fills.reserve(planes.size());
    for (cPlane* pPlane : planes)
        if (std::optional<PlaneFill> fill = pPlane->ComputeFill())
            fills.emplace_back(pPlane, std::move(*fill));
    return fills;
}

std::size_t CTavopcbDoc::ApplyPlaneFills(PlaneFills&& fills, bool shapeRegions)
{
    std::size_t copperRemoved = 0;
    for (auto& [pPlane, fill] : fills)
        if (pPlane->ApplyFill(std::move(fill), shapeRegions) ==
            cPlane::UpdateResult::AllCopperRemoved)
            ++copperRemoved;
    if (!fills.empty())
        SetModifiedFlag();
    for (; copperRemoved > 0; --copperRemoved)
        cPlane::ReportAllCopperRemoved();
    return fills.size();
}

std::size_t CTavopcbDoc::UpdatePlanes(const std::vector<cPlane*>& planes, bool shapeRegions)
{
    return ApplyPlaneFills(ComputePlaneFills(planes), shapeRegions);
}

bool CTavopcbDoc::UpdatePlane(cPlane& plane, bool shapeRegions)
{
    return UpdatePlanes({&plane}, shapeRegions) == 1;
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
