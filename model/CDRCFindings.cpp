/*
 * Collects what a read-only check finds as a flat list of notes and replays them later, object by
 * object. BeginObject must come before an object's notes, since notes made ahead of the first one
 * belong to no object and are not applied.
 */
#include "model/CDRCFindings.h"

#include "model/CDRCErrorList.h"
#include "model/DesignRuleValues.h"
#include "model/cPad.h"

#include <algorithm>
#include <functional>

const std::uint32_t* CDRCFindings::FindOrder(const cPCBObject& object) const
{
    // std::less orders unrelated pointers consistently, which a plain < does not promise; m_order
    // must be sorted the same way.
    const auto it = std::lower_bound(
        m_order.begin(), m_order.end(), &object,
        [](const std::pair<const cPCBObject*, std::uint32_t>& e, const cPCBObject* p) {
            return std::less<const cPCBObject*>()(e.first, p);
        });
    return it != m_order.end() && it->first == &object ? &it->second : nullptr;
}

bool CDRCFindings::IsVisited(const cPCBObject& object) const
{
    if (object.GetFlags() & cPCBObject::kFlagVisited)
        return true;
    const std::uint32_t* pOrder = FindOrder(object);
    // With m_current at 5, orders 0 to 5 count as visited, the current object included, and 6 does
    // not.
    return pOrder && *pOrder <= m_current;
}

void CDRCFindings::Note(Kind kind, cPCBObject& object, cPCBObject* pOther, std::int32_t type)
{
    if (kind == Kind::kVisit) {
        if (const std::uint32_t* pOrder = FindOrder(object))
            m_current = *pOrder;
    }
    m_entries.push_back({kind, type, &object, pOther});
}

void CDRCFindings::BeginObject(cPCBObject* pRedrawOnShort)
{
    m_objects.push_back({m_entries.size(), pRedrawOnShort});
}

void CDRCFindings::ApplyObject(std::size_t index, const DesignRuleValues& rules,
                               CDRCErrorList& errors) const
{
    const Object& object = m_objects[index];
    // An object's notes end where the next object's begin: starts 0, 3, 3 with 7 entries give 3, 0
    // and 4 notes.
    const std::size_t end =
        index + 1 < m_objects.size() ? m_objects[index + 1].first : m_entries.size();
    for (std::size_t i = object.first; i < end; ++i) {
        const Entry& e = m_entries[i];
        switch (e.kind) {
        case Kind::kVisit:
            e.pObject->MarkVisited(errors);
            break;
        case Kind::kGroup:
            static_cast<cPad*>(e.pObject)->EnsureGroup();
            break;
        case Kind::kRecord:
            errors.AddUnique(e.type, e.pObject, e.pOther, false);
            break;
        case Kind::kJoin:
            // The merge runs in every case; only the redraw depends on its result.
            if (e.pObject->MergeConnectivity(*e.pOther, rules, errors) && object.pRedrawOnShort)
                object.pRedrawOnShort->Invalidate(nullptr);
            break;
        case Kind::kRedraw:
            e.pObject->Invalidate(nullptr);
            break;
        case Kind::kCheck:
            e.pObject->CheckDRC(rules, errors, nullptr, false);
            break;
        }
    }
}
