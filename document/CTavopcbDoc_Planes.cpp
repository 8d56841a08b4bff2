/*
 * Fills planes in two stages: ComputePlaneFills gathers the results, then ApplyPlaneFills puts
 * them into the planes and marks the document modified. Fills read with the board take another
 * path: AdoptPlaneFills queues the planes that await a check, and PlaneCheckStep works on the
 * queue in steps. m_planeCheckEdits holds the edit count the checks were last matched to, so a
 * later edit makes them gather their data again.
 */
#include "document/CTavopcbDoc.h"
#include "model/cPlane.h"

#include <algorithm>

// A plane that yields no fill is left out, so the result may be shorter than the input.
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
    // The reports wait until every fill is applied and the document is marked, one for each plane
    // that lost its copper.
    for (; copperRemoved > 0; --copperRemoved)
        cPlane::ReportAllCopperRemoved();
    return fills.size();
}

std::size_t CTavopcbDoc::UpdatePlanes(const std::vector<cPlane*>& planes, bool shapeRegions)
{
    return ApplyPlaneFills(ComputePlaneFills(planes), shapeRegions);
}

// True means a fill was computed and applied, even if it left no copper.
bool CTavopcbDoc::UpdatePlane(cPlane& plane, bool shapeRegions)
{
    return UpdatePlanes({&plane}, shapeRegions) == 1;
}

std::vector<cPlane*> CTavopcbDoc::PlanesNeedingUpdate(bool withoutFill)
{
    std::vector<cPlane*> planes = Planes();
    // A fill read with the board is checked against the copper as the board groups it.
    if (std::any_of(planes.begin(), planes.end(),
                    [](const cPlane* pPlane) { return pPlane->AwaitsFillCheck(); })) {
        while (ConnectivityIdleStep()) {
        }
        RegatherPlaneChecks();
    }
    // A plane that needs an update is listed only if withoutFill is set; any other is listed,
    // whatever the flag, unless its fill is current.
    std::erase_if(planes, [withoutFill](cPlane* pPlane) {
        return pPlane->NeedsUpdate() ? !withoutFill : pPlane->IsFillCurrent();
    });
    return planes;
}

void CTavopcbDoc::AdoptPlaneFills()
{
    m_checkPlanes.clear();
    for (cPlane* pPlane : Planes()) {
        pPlane->AdoptFill();
        if (pPlane->AwaitsFillCheck())
            m_checkPlanes.push_back(pPlane);
    }
    m_planeCheckEdits = m_edits;
}

bool CTavopcbDoc::PlaneCheckStep(const std::function<bool()>& outOfTime)
{
    // Checks wait while connectivity is out of date; false means no step was made.
    if (m_checkPlanes.empty() || m_connectivityDirty)
        return false;
    RegatherPlaneChecks();
    // Planes off the board are passed over but stay queued, so one that returns can still be
    // checked.
    const auto next = std::find_if(m_checkPlanes.begin(), m_checkPlanes.end(),
                                   [this](const cPCBObject* p) { return Contains(p); });
    if (next == m_checkPlanes.end())
        return false;
    static_cast<cPlane*>(*next)->StepFillCheck(outOfTime);
    // Edits counted during the step itself must not look like new ones at the next call.
    m_planeCheckEdits = m_edits;
    return true;
}

std::vector<cPlane*> CTavopcbDoc::Planes() const
{
    std::vector<cPlane*> planes;
    for (const auto& pObject : m_objects)
        if (pObject->ClassType() == cPCBObject::kTypePlane)
            planes.push_back(static_cast<cPlane*>(pObject.get()));
    return planes;
}

void CTavopcbDoc::RegatherPlaneChecks()
{
    // A plane whose check has started waits no more, nor does an object that took the place of
    // one that is gone.
    std::erase_if(m_checkPlanes, [this](const cPCBObject* p) {
        return Contains(p) && (p->ClassType() != cPCBObject::kTypePlane ||
                               !static_cast<const cPlane*>(p)->AwaitsFillCheck());
    });
    if (m_edits != m_planeCheckEdits)
        for (cPCBObject* p : m_checkPlanes)
            if (Contains(p))
                static_cast<cPlane*>(p)->RegatherFillCheck();
    m_planeCheckEdits = m_edits;
}
