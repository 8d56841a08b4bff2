/*
 * Gathers net-membership records and takes nets out of the document for the commands that edit
 * netlists. The collectors only append to the caller's link array and change no pad or net
 * themselves. The reset, attach and relink helpers pass the work on to the nets or the document.
 */
#include "document/NetlistEditing.h"

#include "document/CNetlistArrays.h"
#include "model/CDRCErrorList.h"
#include "model/CLinkArray.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"

namespace NetlistEditing {

void CollectNetPads(CLinkArray& links, cNet& net)
{
    const auto& pads = net.GetPads();
    for (std::size_t i = 0; i < pads.size(); ++i)
        links.Add({pads[i], cPad::kLinkNet, &net, nullptr, static_cast<std::int32_t>(i)});
}

void CollectAllNetPads(CLinkArray& links, CTavopcbDoc& doc)
{
    for (const auto& p : doc.GetNets())
        CollectNetPads(links, static_cast<cNet&>(*p));
}

void ResetAllNetPads(CTavopcbDoc& doc)
{
    for (const auto& p : doc.GetNets())
        static_cast<cNet&>(*p).ResetPads();
}

void AttachNetPads(CTavopcbDoc& doc, cNet& net)
{
    doc.AttachNetPads(net);
}

void RelinkNets(CTavopcbDoc& doc)
{
    doc.RelinkNets(nullptr);
}

void CollectFreePads(CLinkArray& links, CTavopcbDoc& doc, cNet& net, const QString& componentId,
                     const QString& pin)
{
    // The search moves pos forward, so several footprints sharing the identifier can each
    // contribute a pad.
    CTavopcbDoc::ObjectPos pos = doc.GetFirstObjectPosition();
    while (cFootPrint* pFootprint = doc.FindFootprint(componentId, pos)) {
        cPad* pPad = pFootprint->FindPad(pin);
        // The pad is not in the net's list yet, so the record carries -1 instead of an index.
        if (pPad && !pPad->GetNet())
            links.Add({pPad, cPad::kLinkNet, &net, nullptr, -1});
    }
}

void CollectMatchingPads(CLinkArray& links, cNet& net, const QString& componentId,
                         const QString& pin)
{
    const auto& pads = net.GetPads();
    for (std::size_t i = 0; i < pads.size(); ++i) {
        cPad* pPad = pads[i];
        const cPCBObject* pOwner = pPad->GetFootprint();
        // The type check must precede the cast to cFootPrint below; pads without an owner are
        // passed over.
        if (!pOwner || pOwner->ClassType() != cPCBObject::kTypeFootPrint)
            continue;
        // The index is the pad's place in the net's full list, not among the matches: a sole match
        // at the third pad records 2.
        if (static_cast<const cFootPrint*>(pOwner)->GetId() == componentId &&
            pPad->GetPinName() == pin)
            links.Add({pPad, cPad::kLinkNet, &net, nullptr, static_cast<std::int32_t>(i)});
    }
}

std::unique_ptr<cNet> TakeNet(CTavopcbDoc& doc, cNet* pNet)
{
    auto& nets = CNetlistArrays::Nets(doc);
    for (auto it = nets.begin(); it != nets.end(); ++it) {
        if (it->get() != pNet)
            continue;
        // Ownership leaves the slot before the erase, which would otherwise delete the net. The
        // net is still alive when its error records are removed by pointer.
        std::unique_ptr<cNet> pTaken(static_cast<cNet*>(it->release()));
        nets.erase(it);
        doc.GetErrorList().RemovePadNetErrors(pTaken.get());
        return pTaken;
    }
    return nullptr;
}

} // namespace NetlistEditing
