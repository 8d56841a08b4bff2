/*
 * Replaces a footprint with board-level copies of its children through two sub-commands, a removal
 * and then an addition. Apply clones and places the children first, collects their links while the
 * footprint is still in the document, and redirects those links to the clones between the two
 * steps.
 */
#include "document/CUngroupCmd.h"

#include "document/CAddObjectsCmd.h"
#include "document/CRemoveObjectsCmd.h"
#include "document/CTavopcbDoc.h"
#include "model/CLinkArray.h"
#include "model/LayerTable.h"
#include "model/cFootPrint.h"

#include <unordered_map>

TAVO_IMPLEMENT_DYNAMIC(CUngroupCmd, CMultiCmd)

CUngroupCmd::CUngroupCmd() : CMultiCmd(QStringLiteral("ungroup footprint")) {}

CUngroupCmd::~CUngroupCmd() = default;

bool CUngroupCmd::Apply(CTavopcbDoc& doc, cFootPrint& footprint)
{
    CTavopcbDoc::OwnedObjects clones;
    std::vector<cPCBObject*> children;
    std::unordered_map<const CObject*, cPCBObject*> cloneOf;
    for (const auto& pChild : footprint.GetChildren()) {
        std::unique_ptr<cPCBObject> pClone = pChild->Clone(&doc);
        // A child that cannot be cloned is left out of all the collections, so its links are not
        // collected either.
        if (!pClone)
            continue;
        pClone->Transform(footprint.GetMatrix());
        if (footprint.IsBottom())
            pClone->SetLayer(MirrorLayer(pClone->GetLayer()));
        children.push_back(pChild.get());
        cloneOf.emplace(pChild.get(), pClone.get());
        m_added.push_back(pClone.get());
        clones.push_back(std::move(pClone));
    }
    // The children's links, made again on the copies; removing the footprint keeps the
    // children's own for its undo.
    CLinkArray childLinks;
    childLinks.Collect(children);
    auto pRemove = std::make_unique<CRemoveObjectsCmd>(std::vector<cPCBObject*>{&footprint});
    if (!pRemove->Do(doc)) {
        // The clones die with the local list on return, so the raw pointers to them must go too.
        m_added.clear();
        return false;
    }
    Add(std::move(pRemove));
    // Objects outside the footprint, and null, map to themselves: a record joining an outside
    // track to a child pad keeps the track and gets the pad's clone.
    const auto copyOf = [&cloneOf](CObject* p) -> CObject* {
        const auto it = cloneOf.find(p);
        return it == cloneOf.end() ? p : it->second;
    };
    for (LinkRecord link : childLinks) {
        link.pObject = static_cast<cPCBObject*>(copyOf(link.pObject));
        link.pTarget = copyOf(link.pTarget);
        link.pExtra = copyOf(link.pExtra);
        // The recorded index belongs to the list as it was before the removal, so it is not
        // carried over.
        link.position = -1;
        link.pObject->RestoreLink(link);
    }
    // Footprints among the children find their nets by their own identifiers.
    doc.RelinkNets(&m_added);
    auto pAdd = std::make_unique<CAddObjectsCmd>(std::move(clones));
    if (pAdd->Do(doc))
        Add(std::move(pAdd));
    return true;
}
