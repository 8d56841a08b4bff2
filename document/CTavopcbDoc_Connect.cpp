#include "document/CRatsNestTree.h"
#include "document/CTavopcbDoc.h"
#include "model/CDRCErrorList.h"
#include "model/CGroup.h"
#include "model/CLinkArray.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPCBObject.h"
#include "model/cPad.h"

#include <chrono>

namespace {

constexpr std::uint32_t kVisited = cPCBObject::kFlagVisited;
constexpr std::uint32_t kChanged = cPCBObject::kFlagChanged;

bool IsVisited(const cPCBObject& object)
{
    return (object.GetFlags() & kVisited) != 0;
}

void ClearFlag(cPCBObject& object, std::uint32_t bit)
{
    // The base operation: a footprint's own SetFlags would reach its children too.
    object.cPCBObject::SetFlags(0, bit);
}

void ClearProcessed(const cPCBObject& object)
{
    if (CGroup* pGroup = object.GetGroup())
        pGroup->m_flags &= ~CGroup::kProcessed;
}

bool IsProcessed(const CGroup* pGroup)
{
    return pGroup && (pGroup->m_flags & CGroup::kProcessed);
}

cFootPrint* AsFootprint(cPCBObject& object)
{
    return object.ClassType() == cPCBObject::kTypeFootPrint ? static_cast<cFootPrint*>(&object)
                                                            : nullptr;
}

cPad* AsPad(cPCBObject& object)
{
    return object.ClassType() == cPCBObject::kTypePad ? static_cast<cPad*>(&object) : nullptr;
}

// ClearMarks for one object of the list.
void ClearMarksOf(cPCBObject& object, bool redrawMarks, bool dropGroups)
{
    auto clearMark = [redrawMarks](cPCBObject& marked, cPCBObject& redrawn) {
        if (redrawMarks && (marked.GetFlags() & cPCBObject::kFlagDRCError)) {
            ClearFlag(marked, cPCBObject::kFlagDRCError);
            redrawn.Invalidate(nullptr);
        }
    };
    if (dropGroups)
        object.SetGroup(nullptr);
    if (cFootPrint* pFootprint = AsFootprint(object)) {
        for (const auto& pChild : pFootprint->GetChildren()) {
            ClearFlag(*pChild, kVisited);
            clearMark(*pChild, object);
            ClearProcessed(*pChild);
        }
    } else if (IsProcessed(object.GetGroup()) && !IsVisited(object)) {
        // The last pass did not reach it.
        object.SetGroup(nullptr);
    }
    ClearFlag(object, kVisited);
    clearMark(object, object);
    ClearProcessed(object);
}

// After a regroup pass, for one object of the list (a footprint: for its children): what the
// pass did not reach leaves a group it rebuilt. DropUnheldGroups follows.
void PruneObject(cPCBObject& object)
{
    auto prune = [](cPCBObject& leaf) {
        if (IsProcessed(leaf.GetGroup()) && !IsVisited(leaf))
            leaf.SetGroup(nullptr);
        ClearFlag(leaf, kVisited);
    };
    if (cFootPrint* pFootprint = AsFootprint(object)) {
        for (const auto& pChild : pFootprint->GetChildren())
            prune(*pChild);
    } else {
        prune(object);
    }
    ClearFlag(object, kVisited);
}

// A new group of the net, held by the document's array.
CGroup* NewGroup(CTavopcbDoc& document, cNet* pNet)
{
    auto* pGroup = new CGroup;
    pGroup->m_pNet = pNet;
    document.AddGroup(pGroup);
    return pGroup;
}

} // namespace

void CTavopcbDoc::MarkConnectivityDirty()
{
    ++m_edits;
    m_connectivityDirty = 1;
    m_connectivityIndex = 0;
    m_connectivityPad = 0;
    m_connectivityObject = 0;
    m_connectivityPhase = 0;
    m_ratsNest.reset();
}

void CTavopcbDoc::ResetConnectivityIdle()
{
    m_connectivityDirty = 0;
    m_connectivityIndex = 0;
    m_connectivityPad = 0;
    m_connectivityObject = 0;
    m_connectivityPhase = 0;
    m_ratsNest.reset();
}

void CTavopcbDoc::ClearConnectivity(bool redraw)
{
    // Lines being found hold groups that go now.
    m_ratsNest.reset();
    for (const auto& pObject : m_objects)
        pObject->SetGroup(nullptr);
    for (CGroup* pGroup : m_groups) {
        if (redraw)
            Hint(UpdateHint::InvalidateGroup, UpdateArg::Pointer(pGroup));
        pGroup->Release();
    }
    m_groups.clear();
}

void CTavopcbDoc::AddGroup(CGroup* pGroup)
{
    pGroup->AddRef();
    m_groups.push_back(pGroup);
}

bool CTavopcbDoc::ForObjectsSliced(const std::function<void(cPCBObject&)>& fn,
                                   const std::function<bool()>& outOfTime)
{
    // Objects between two looks at the clock: a footprint whose pads all changed, as after a
    // load, takes some microseconds, and a slice stays well within a loaded step's room.
    constexpr std::size_t kSliceObjects = 256;
    auto it = m_objects.begin();
    for (std::size_t i = 0; i < m_connectivityObject && it != m_objects.end(); ++i)
        ++it;
    while (it != m_objects.end()) {
        fn(**it++);
        if (++m_connectivityObject % kSliceObjects == 0 && it != m_objects.end() && outOfTime())
            return false;
    }
    m_connectivityObject = 0;
    return true;
}

std::function<bool()> CTavopcbDoc::StepClock() const
{
    using Clock = std::chrono::steady_clock;
    return [start = Clock::now(), budget = m_stepBudget] {
        return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start)
                   .count() >= budget;
    };
}

bool CTavopcbDoc::IdleStep()
{
    const std::function<bool()> outOfTime = StepClock();
    const bool rebuilding = m_connectivityDirty != 0;
    if (ConnectivityStep(outOfTime))
        return true;
    // A rebuild leaves the plane checks to the next step: the edits it counts start a check's
    // gathering again, whose first slice asks the index for the plane's whole area at once.
    if (rebuilding)
        return !m_checkPlanes.empty();
    return PlaneCheckStep(outOfTime);
}

bool CTavopcbDoc::ConnectivityIdleStep()
{
    return ConnectivityStep(StepClock());
}

bool CTavopcbDoc::ConnectivityStep(const std::function<bool()>& outOfTime)
{
    // A big board's passes go in slices: a step hands back once it has used its budget, and
    // the next one goes on where it stopped.
    switch (m_connectivityPhase) {
    case 0:
        if (!m_connectivityDirty)
            return false;
        m_connectivityIndex = 0;
        m_connectivityPad = 0;
        if (!ForObjectsSliced([](cPCBObject& object) { ClearMarksOf(object, false, false); },
                              outOfTime))
            return true;
        m_connectivityPhase = 1;
        return true;
    case 1: {
        // Nets go on with the following net, or with the next pad of a big net.
        const auto count = static_cast<std::int32_t>(m_nets.size());
        while (m_connectivityIndex < count) {
            auto& net = static_cast<cNet&>(*m_nets[static_cast<std::size_t>(m_connectivityIndex)]);
            if (!(net.m_flags & cNet::kRebuild)) {
                ++m_connectivityIndex;
                continue;
            }
            if (!BuildNetGroupsSlice(net, outOfTime))
                return true;
            ++m_connectivityIndex;
            m_connectivityPad = 0;
            if (m_connectivityIndex < count && outOfTime())
                return true;
        }
        m_connectivityPhase = 2;
        [[fallthrough]];
    }
    case 2:
        if (!ForObjectsSliced([this](cPCBObject& object) { UpdateChangedFootprint(object); },
                              outOfTime))
            return true;
        m_connectivityPhase = 3;
        return true;
    case 3:
        if (!ForObjectsSliced(PruneObject, outOfTime))
            return true;
        DropUnheldGroups();
        m_connectivityDirty = 0;
        m_connectivityPhase = 0;
        return false;
    default:
        m_connectivityDirty = 0;
        m_connectivityPhase = 0;
        return false;
    }
}

void CTavopcbDoc::ClearMarks(bool redrawMarks, bool dropGroups)
{
    for (const auto& pObject : m_objects)
        ClearMarksOf(*pObject, redrawMarks, dropGroups);
}

void CTavopcbDoc::ClearErrorMarks()
{
    for (const auto& pObject : m_objects)
        pObject->SetFlags(0, cPCBObject::kFlagDRCError);
}

void CTavopcbDoc::BuildNetGroups(cNet& net)
{
    m_connectivityPad = 0;
    BuildNetGroupsSlice(net, [] { return false; });
    m_connectivityPad = 0;
}

bool CTavopcbDoc::BuildNetGroupsSlice(cNet& net, const std::function<bool()>& outOfTime)
{
    // Pads between two looks at the clock, and the least a net is sliced from.
    constexpr std::size_t kSlicePads = 256;
    const std::vector<cPad*>& pads = net.GetPads();
    if (m_connectivityPad == 0)
        m_pErrors->RemovePadNetErrors(&net);
    if (pads.empty())
        return true;
    // Floods can report shorts, which never touch the net's pad list.
    while (m_connectivityPad < pads.size()) {
        cPad* pPad = pads[m_connectivityPad++];
        ClearFlag(*pPad, kChanged);
        CGroup* pGroup = pPad->GetGroup();
        // A processed group of this net that did not reach the pad: the pad lies on an
        // island of its own.
        if (!pGroup ||
            (IsProcessed(pGroup) && pGroup->m_pNet == pPad->GetNet() && !IsVisited(*pPad))) {
            pGroup = NewGroup(*this, pPad->GetNet());
            pPad->SetGroup(pGroup);
        }
        if (!IsProcessed(pGroup)) {
            FloodFromPad(pPad, pGroup);
            pGroup->m_flags |= CGroup::kProcessed;
        }
        if (m_connectivityPad % kSlicePads == 0 && m_connectivityPad < pads.size() && outOfTime())
            return false;
        // A big net's ratsnest gets a step of its own when this one has used its time; the
        // next slice starts with it.
        if (m_connectivityPad == pads.size() && pads.size() >= kSlicePads && outOfTime())
            return false;
    }
    // A big net's lines go on over as many steps as they take.
    if (!m_ratsNest)
        m_ratsNest.emplace(pads);
    if (!m_ratsNest->Step(*this, outOfTime))
        return false;
    m_ratsNest.reset();
    return true;
}

void CTavopcbDoc::UpdateChangedFootprint(cPCBObject& object)
{
    cFootPrint* pFootprint = AsFootprint(object);
    if (!pFootprint || !(pFootprint->GetFlags() & kChanged))
        return;
    ClearFlag(*pFootprint, kChanged);
    for (const auto& pChild : pFootprint->GetChildren()) {
        cPad* pPad = AsPad(*pChild);
        if (!pPad || !(pPad->GetFlags() & kChanged))
            continue;
        ClearFlag(*pPad, kChanged);
        cNet* pNet = pPad->GetNet();
        CGroup* pGroup = pPad->GetGroup();
        if (!pNet) {
            // Keeps the group alive while the pad lets go of it.
            if (pGroup)
                pGroup->AddRef();
            pPad->SetGroup(nullptr);
            if (!pGroup) {
                FloodFromPad(pPad, nullptr);
            } else {
                if (!IsProcessed(pGroup)) {
                    FloodFromPad(pPad, pGroup);
                    pGroup->m_flags |= CGroup::kProcessed;
                }
                pGroup->Release();
            }
            continue;
        }
        if (!pGroup || (IsProcessed(pGroup) && pGroup->m_pNet == pNet && !IsVisited(*pPad))) {
            pGroup = NewGroup(*this, pNet);
            pPad->SetGroup(pGroup);
        }
        if (!IsProcessed(pGroup)) {
            FloodFromPad(pPad, pGroup);
            pGroup->m_flags |= CGroup::kProcessed;
        }
    }
}

void CTavopcbDoc::DropUnheldGroups()
{
    std::size_t kept = 0;
    for (CGroup* pGroup : m_groups) {
        pGroup->m_flags &= ~CGroup::kProcessed;
        // Only the array holds it.
        if (pGroup->GetRefCount() <= 1) {
            Hint(UpdateHint::InvalidateGroup, UpdateArg::Pointer(pGroup));
            pGroup->Release();
            continue;
        }
        m_groups[kept++] = pGroup;
    }
    m_groups.resize(kept);
}

void CTavopcbDoc::SettleGroups()
{
    auto settle = [](cPCBObject& object) {
        CGroup* pGroup = object.GetGroup();
        if (pGroup && pGroup->GetParent())
            object.SetGroup(pGroup->Root());
    };
    for (const auto& pObject : m_objects) {
        settle(*pObject);
        if (cFootPrint* pFootprint = AsFootprint(*pObject))
            for (const auto& pChild : pFootprint->GetChildren())
                settle(*pChild);
    }
    // Objects now hold roots only, so a group below a root is held by nothing but the array
    // and the parent links of groups further down its chain. Such a group must leave even
    // when one of those links still holds it as the array is walked (it comes before the
    // group linking to it): left behind it would count as a second group of its net.
    // Dropping them first leaves every root held by the array and its objects alone.
    const auto drop = [this](const auto& leaves) {
        std::size_t kept = 0;
        for (CGroup* pGroup : m_groups) {
            pGroup->m_flags &= ~CGroup::kProcessed;
            if (leaves(*pGroup)) {
                Hint(UpdateHint::InvalidateGroup, UpdateArg::Pointer(pGroup));
                pGroup->Release();
                continue;
            }
            m_groups[kept++] = pGroup;
        }
        m_groups.resize(kept);
    };
    drop([](const CGroup& group) { return group.GetParent() != nullptr; });
    drop([](const CGroup& group) { return group.GetRefCount() <= 1; });
}

void CTavopcbDoc::FloodFromPad(cPad* pPad, CGroup* pGroup)
{
    FloodFromObject(pPad, pGroup);
}

void CTavopcbDoc::FloodFromObject(cPCBObject* pStart, CGroup* pGroup)
{
    // An explicit work list instead of recursion: a long chain of tracks must not exhaust
    // the stack. Only explicit links are followed (a pad's attached tracks, a track's link
    // records), never geometric contact.
    std::vector<cPCBObject*> pending{pStart};
    // One list of an object's linked objects for the whole flood: a board of many small
    // groups floods once per pad.
    std::vector<cPCBObject*> next;
    while (!pending.empty()) {
        cPCBObject* pObject = pending.back();
        pending.pop_back();
        if (cPad* pPad = AsPad(*pObject)) {
            cPCBObject* pFootprint = pPad->GetFootprint();
            if (pFootprint && pGroup && pGroup->m_pNet != pPad->GetNet()) {
                const cNet* pNet = pGroup->m_pNet;
                m_pErrors->AddPadNetError(pPad, pFootprint, pNet,
                                          static_cast<cFootPrint*>(pFootprint)->GetId(),
                                          pPad->GetPinName(), pNet ? pNet->m_name : QString());
                continue;
            }
            if (IsVisited(*pPad))
                continue;
            pPad->cPCBObject::SetFlags(kVisited, kVisited | kChanged);
            if (pPad->GetGroup() != pGroup)
                pPad->SetGroup(pGroup);
            const auto& tracks = pPad->GetAttachedTracks();
            pending.insert(pending.end(), tracks.rbegin(), tracks.rend());
            continue;
        }
        if (IsVisited(*pObject))
            continue;
        pObject->cPCBObject::SetFlags(kVisited, kVisited | kChanged);
        if (pObject->GetGroup() != pGroup)
            pObject->SetGroup(pGroup);
        CLinkArray links;
        pObject->CollectLinks(links);
        next.clear();
        for (const LinkRecord& r : links) {
            for (CObject* p : {static_cast<CObject*>(r.pObject), r.pTarget, r.pExtra}) {
                if (p && p != pObject && p->IsKindOf(cPCBObject::ThisClass()))
                    next.push_back(static_cast<cPCBObject*>(p));
            }
        }
        pending.insert(pending.end(), next.rbegin(), next.rend());
    }
}

void CTavopcbDoc::RebuildAllRatsNest()
{
    for (CGroup* pGroup : m_groups)
        pGroup->m_flags |= CGroup::kProcessed;
    for (const auto& p : m_nets) {
        const auto& net = static_cast<const cNet&>(*p);
        if (net.GetPads().size() > 1)
            CRatsNestTree::Build(*this, net.GetPads());
    }
}
