/*
 * Finds the board objects that touch or crowd one object, and merges those in contact into one
 * group with one net. CheckPartners measures the distance to its candidates and passes contact to
 * MergeConnectivity, which drops pairs that cannot join; MergeNets then either reports a short or
 * unites the groups. A non-zero result means a finding was recorded. When errors.Defer returns
 * true, MarkVisited and MergeConnectivity change nothing on the objects themselves.
 */
#include "model/CDRCErrorList.h"
#include "model/CGroup.h"
#include "model/IBoardDocument.h"
#include "model/IFootprint.h"
#include "model/LayerTable.h"
#include "model/cNet.h"
#include "model/cPad.h"

void cPCBObject::MarkVisited(CDRCErrorList& errors)
{
    if (!errors.Defer(CDRCFindings::Kind::kVisit, *this))
        m_flags |= kFlagVisited;
}

CGroup* cPCBObject::SetGroup(CGroup* pGroup)
{
    AssignReference(m_pGroup, pGroup);
    return pGroup;
}

// The gap is distance minus halfWidth: at distance 300, half width 100 and clearance 250 the gap
// is 200, a clearance finding; a gap of exactly 250 passes.
int cPCBObject::CheckPartners(const CRect& area, std::int32_t layer, std::int32_t clearance,
                              double halfWidth, const DesignRuleValues& rules,
                              CDRCErrorList& errors, bool bottomSide,
                              const PlacedDistance& distance)
{
    constexpr std::uint32_t kPartnerTypes = 0xFBFF;
    int result = 0;
    // One partner at the layer, with its placement; the footprint to redraw for a child.
    auto check = [&](cPCBObject& partner, std::int32_t partnerLayer, const Matrix* pPlacement,
                     cPCBObject* pFootprint) {
        if (errors.IsVisited(partner))
            return;
        const double d = distance(partner, partnerLayer, pPlacement);
        // -1 means there is nothing to measure. It must leave here, since minus halfWidth it would
        // pass for contact.
        if (d == -1.0)
            return;
        const double gap = d - halfWidth;
        if (gap <= 0) {
            // OR-ed in, so a later partner that joins without a fault keeps an earlier finding.
            result |= MergeConnectivity(partner, rules, errors);
        } else if (gap < clearance) {
            errors.AddUnique(DesignRule::kClearance, this, &partner);
            if (pFootprint)
                errors.Redraw(*pFootprint);
            result = 1;
        }
    };
    std::vector<cPCBObject*> candidates;
    m_pDocument->FindInRect(area, 1u << layer, kPartnerTypes, candidates);
    for (cPCBObject* p : candidates) {
        if (p == this)
            continue;
        const auto* pFootprint =
            p->ClassType() == kTypeFootPrint ? dynamic_cast<IFootprint*>(p) : nullptr;
        if (!pFootprint) {
            check(*p, layer, nullptr, nullptr);
            continue;
        }
        // A footprint on the other side from this object's is asked on the mirrored layer, while
        // its matrix places the children.
        const std::int32_t childLayer =
            pFootprint->IsBottomSide() != bottomSide ? MirrorLayer(m_layer) : m_layer;
        const Matrix& placement = pFootprint->GetMatrix();
        for (const auto& pChild : pFootprint->GetChildObjects())
            if (pChild.get() != this)
                check(*pChild, childLayer, &placement, p);
    }
    return result;
}

int cPCBObject::MergeConnectivity(cPCBObject& other, const DesignRuleValues&, CDRCErrorList& errors)
{
    if (errors.Defer(CDRCFindings::Kind::kJoin, *this, &other))
        return 0;
    // The partner must carry copper, as a pad asks of its partners: an unplated hole that
    // touches copper joins nothing. This object's contact was measured on its own copper, and
    // one without any (an overlay shape asked directly) joins nothing either.
    if (!(other.GetLayerMask() & kCopperLayerMask) || !(GetLayerMask() & kCopperLayerMask))
        return 0;
    // Text on copper never belongs to a connection: touching it is a clearance fault.
    if (ClassType() == kTypeText || other.ClassType() == kTypeText) {
        errors.AddUnique(DesignRule::kClearance, this, &other);
        return 1;
    }
    cNet* pOwnNet = m_pGroup ? m_pGroup->m_pNet : nullptr;
    return MergeNets(other, pOwnNet, errors);
}

int cPCBObject::MergeNets(cPCBObject& other, cNet* pOwnNet, CDRCErrorList& errors)
{
    cNet* pOtherNet = other.m_pGroup ? other.m_pGroup->m_pNet : nullptr;
    if (!pOtherNet && other.IsKindOf(cPad::ThisClass()))
        pOtherNet = static_cast<const cPad&>(other).GetNet();
    // Two different nets: the short is reported and both groups stay as they are, so neither net
    // spreads over the other.
    if (pOwnNet && pOtherNet && pOwnNet != pOtherNet) {
        errors.Add(DRCError::kShortedNet,
                   QStringLiteral("'") + pOwnNet->m_name + QStringLiteral("' to '") +
                       pOtherNet->m_name + QStringLiteral("'"),
                   this, &other, false);
        return 1;
    }
    // At most one net is left here; if just one side has it, both sides end up with it.
    cNet* pNet = pOwnNet ? pOwnNet : pOtherNet;
    CGroup* pOwn = m_pGroup;
    CGroup* pOthers = other.m_pGroup;
    if (pOthers) {
        CGroup::SetNetOnChain(pOthers, pNet);
        if (pOwn && pOwn != pOthers) {
            CGroup::SetNetOnChain(pOwn, pNet);
            CGroup::Union(pOwn, pOthers);
        } else {
            SetGroup(pOthers);
        }
    } else if (pOwn) {
        CGroup::SetNetOnChain(pOwn, pNet);
        other.SetGroup(pOwn);
    } else {
        // Neither side has a group, so both enter a fresh one, which carries the net before
        // anything joins it.
        auto* pGroup = new CGroup;
        pGroup->m_pNet = pNet;
        if (m_pDocument)
            m_pDocument->AddGroup(pGroup);
        SetGroup(pGroup);
        other.SetGroup(pGroup);
    }
    return 0;
}
