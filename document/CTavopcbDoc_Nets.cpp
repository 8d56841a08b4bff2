/*
 * Links pads to nets through the nets' connection lists, which name a pad by footprint identifier
 * and pin. AttachNetPads does this for one net and RelinkNets for many objects at once; both write
 * the pad's net pointer and the net's pad list together, as the two must agree. ReleaseNet clears
 * the pad side when a net is let go, and BuildComponentList derives the components from the same
 * connections.
 */
#include "document/CTavopcbDoc.h"
#include "model/CDRCErrorList.h"
#include "model/cCompData.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"

#include <QHash>
#include <QPair>
#include <QSet>

void CTavopcbDoc::AddNet(std::unique_ptr<cNet> pNet)
{
    m_nets.push_back(std::move(pNet));
}

void CTavopcbDoc::AddComponent(std::unique_ptr<cCompData> pEntry)
{
    m_components.push_back(std::move(pEntry));
}

// Clears the error entries and the pads' pointers to the net. The net's own pad list stays as it
// was.
void CTavopcbDoc::ReleaseNet(cNet& net)
{
    m_pErrors->RemovePadNetErrors(&net);
    // A pad in the list may name another net by now, and that link must stay.
    for (cPad* pPad : net.GetPads())
        if (pPad->GetNet() == &net)
            pPad->SetNet(nullptr);
}

// With duplicate names the first net in array order wins; null if none matches exactly.
cNet* CTavopcbDoc::FindNet(const QString& name) const
{
    for (const auto& p : m_nets) {
        auto* pNet = static_cast<cNet*>(p.get());
        if (pNet->m_name == name)
            return pNet;
    }
    return nullptr;
}

// The search goes on from pos and advances it, so another call with the same variable finds the
// next footprint of that identifier.
cFootPrint* CTavopcbDoc::FindFootprint(const QString& id, ObjectPos& pos) const
{
    while (cPCBObject* p = GetNextObject(pos)) {
        auto* pFootprint =
            p->ClassType() == cPCBObject::kTypeFootPrint ? static_cast<cFootPrint*>(p) : nullptr;
        if (pFootprint && pFootprint->GetId() == id)
            return pFootprint;
    }
    return nullptr;
}

void CTavopcbDoc::AttachNetPads(cNet& net)
{
    for (const auto& pObject : m_objects) {
        if (pObject->ClassType() != cPCBObject::kTypeFootPrint)
            continue;
        const auto& footprint = static_cast<const cFootPrint&>(*pObject);
        for (std::int32_t i = 0; i < net.GetConnectionCount(); ++i) {
            const cNet::Connection& c = net.GetConnection(i);
            if (c.componentId != footprint.GetId())
                continue;
            cPad* pPad = footprint.FindPad(c.pin);
            // Only a pad without a net is taken, so a connection listed twice adds the pad once.
            if (pPad && !pPad->GetNet()) {
                pPad->SetNet(&net);
                net.AddPad(pPad);
            }
        }
    }
}

// A null list means every object of the board. The objects given need not be in the document yet:
// a clone's copies are relinked before they are added.
void CTavopcbDoc::RelinkNets(const std::vector<cPCBObject*>* pObjects)
{
    // The first net (array order) that lists each (identifier, pin) pair, found once for the
    // whole call: a big board has thousands of nets and pads.
    QHash<QPair<QString, QString>, cNet*> firstNet;
    for (const auto& p : m_nets) {
        auto* pNet = static_cast<cNet*>(p.get());
        for (std::int32_t i = 0; i < pNet->GetConnectionCount(); ++i) {
            const cNet::Connection& c = pNet->GetConnection(i);
            const QPair<QString, QString> key{c.componentId, c.pin};
            if (!firstNet.contains(key))
                firstNet.insert(key, pNet);
        }
    }
    auto relink = [&firstNet](cPCBObject& object) {
        if (object.ClassType() != cPCBObject::kTypeFootPrint)
            return;
        const auto& footprint = static_cast<const cFootPrint&>(object);
        for (const auto& pChild : footprint.GetChildren()) {
            if (pChild->ClassType() != cPCBObject::kTypePad)
                continue;
            auto* pPad = static_cast<cPad*>(pChild.get());
            cNet* pOld = pPad->GetNet();
            // A pad whose present net still lists it stays there, even if an earlier net lists the
            // same pin.
            if (pOld && pOld->FindConnection(footprint.GetId(), pPad->GetPinName()) >= 0)
                continue;
            if (pOld)
                pOld->RemovePad(pPad);
            // If nets A and B both list pin 3 of U1, in that order, the pad goes to A; if none
            // does, it ends without a net.
            cNet* pNet = firstNet.value({footprint.GetId(), pPad->GetPinName()}, nullptr);
            pPad->SetNet(pNet);
            if (pNet)
                pNet->AddPad(pPad);
            // The pad's group belonged to its old net.
            if (pNet != pOld)
                pPad->SetGroup(nullptr);
        }
    };
    if (pObjects) {
        for (cPCBObject* p : *pObjects)
            relink(*p);
        return;
    }
    for (const auto& pObject : m_objects)
        relink(*pObject);
}

// Adds one entry for each distinct identifier, in order of first appearance. Entries already in
// the list are neither cleared nor compared.
void CTavopcbDoc::BuildComponentList()
{
    QSet<QString> seen;
    for (const auto& p : m_nets) {
        const auto& net = static_cast<const cNet&>(*p);
        for (std::int32_t i = 0; i < net.GetConnectionCount(); ++i) {
            const QString& id = net.GetConnection(i).componentId;
            if (seen.contains(id))
                continue;
            seen.insert(id);
            auto pEntry = std::make_unique<cCompData>();
            pEntry->m_id = id;
            AddComponent(std::move(pEntry));
        }
    }
}

// The callback may change a net but must not add or remove any, as that would upset the loop over
// m_nets.
void CTavopcbDoc::ForEachNet(const std::function<void(cNet&)>& fn) const
{
    for (const auto& p : m_nets)
        fn(static_cast<cNet&>(*p));
}

// The footprint is reported only for an object found among its direct children; for a board
// object, or one not found, it is null.
bool CTavopcbDoc::HoldsObject(const cPCBObject* pObject, cPCBObject** ppFootprint) const
{
    if (ppFootprint)
        *ppFootprint = nullptr;
    if (!pObject)
        return false;
    if (Contains(pObject))
        return true;
    for (const auto& p : m_objects) {
        if (p->ClassType() != cPCBObject::kTypeFootPrint)
            continue;
        for (const auto& pChild : static_cast<const cFootPrint&>(*p).GetChildren()) {
            if (pChild.get() == pObject) {
                if (ppFootprint)
                    *ppFootprint = p.get();
                return true;
            }
        }
    }
    return false;
}
