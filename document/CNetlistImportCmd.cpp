/*
 * Exchanges the document's net list, component list or both with lists kept in the command. The
 * constructor does the first exchange and records which pads belonged to the old nets and which
 * joined the new ones. Redo and undo then swap the arrays and replay those two link sets without
 * matching pads again.
 */
#include "document/CNetlistImportCmd.h"

#include "document/CNetlistArrays.h"
#include "document/NetlistEditing.h"
#include "model/CDRCErrorList.h"
#include "model/cCompData.h"
#include "model/cNet.h"

using namespace NetlistEditing;

CNetlistImportCmd::CNetlistImportCmd(CTavopcbDoc& doc, Nets* pNets, Components* pComponents,
                                     bool replaceNets, bool replaceComponents)
    : CNetlistImportCmd(QStringLiteral("netlist import"), doc, pNets, pComponents, replaceNets,
                        replaceComponents)
{
}

CNetlistImportCmd::CNetlistImportCmd(const QString& description, CTavopcbDoc& doc, Nets* pNets,
                                     Components* pComponents, bool replaceNets,
                                     bool replaceComponents)
    : m_replaceNets(replaceNets), m_replaceComponents(replaceComponents), m_description(description)
{
    // With the flag set and no list given, the old entries still leave and the document's list
    // stays empty; the nets below follow the same rule.
    if (replaceComponents) {
        m_components = std::move(CNetlistArrays::Components(doc));
        CNetlistArrays::Components(doc).clear();
        if (pComponents) {
            for (auto& pEntry : *pComponents)
                doc.AddComponent(std::move(pEntry));
            pComponents->clear();
        }
    }
    if (replaceNets) {
        m_nets = std::move(CNetlistArrays::Nets(doc));
        CNetlistArrays::Nets(doc).clear();
        for (const auto& p : m_nets) {
            auto& net = static_cast<cNet&>(*p);
            // The links of all old nets are recorded in this loop before any is broken, since undo
            // needs the full set.
            CollectNetPads(m_oldLinks, net);
            net.ResetPads();
            doc.GetErrorList().RemovePadNetErrors(&net);
        }
        m_oldLinks.BreakAll();
        doc.ClearConnectivity(true);
        if (pNets) {
            for (auto& pNet : *pNets)
                doc.AddNet(std::move(pNet));
            pNets->clear();
        }
        RelinkNets(doc);
        doc.ResolveNets();
        // Collected only after relinking, so the set holds the pads the new nets actually got.
        CollectAllNetPads(m_newLinks, doc);
        doc.MarkConnectivityDirty();
    }
}

bool CNetlistImportCmd::Do(CTavopcbDoc& doc)
{
    if (m_replaceNets) {
        // The reset runs on both sides of the swap, so the outgoing nets and the incoming ones
        // both drop their pad state.
        ResetAllNetPads(doc);
        for (const auto& p : doc.GetNets())
            doc.GetErrorList().RemovePadNetErrors(static_cast<cNet*>(p.get()));
        std::swap(CNetlistArrays::Nets(doc), m_nets);
        ResetAllNetPads(doc);
        // Old memberships are broken before new ones are made, because a pad refers to a single
        // net.
        m_oldLinks.BreakAll();
        doc.ClearConnectivity(true);
        m_newLinks.RestoreAll();
        doc.ResolveNets();
        doc.MarkConnectivityDirty();
    }
    if (m_replaceComponents)
        std::swap(CNetlistArrays::Components(doc), m_components);
    return true;
}

bool CNetlistImportCmd::Undo(CTavopcbDoc& doc)
{
    // This set is filled only when nets were replaced, so it is empty for a pure component change.
    m_newLinks.BreakAll();
    if (m_replaceNets) {
        ResetAllNetPads(doc);
        for (const auto& p : doc.GetNets())
            doc.GetErrorList().RemovePadNetErrors(static_cast<cNet*>(p.get()));
        std::swap(CNetlistArrays::Nets(doc), m_nets);
        doc.ClearConnectivity(true);
        m_oldLinks.RestoreAll();
        ResetAllNetPads(doc);
        doc.ResolveNets();
        doc.MarkConnectivityDirty();
    }
    if (m_replaceComponents)
        std::swap(CNetlistArrays::Components(doc), m_components);
    return true;
}

QString CNetlistImportCmd::GetDescription() const
{
    return m_description;
}
