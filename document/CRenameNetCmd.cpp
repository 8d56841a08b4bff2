/*
 * Swaps the net's name with the one held here, then invalidates what shows it: the footprint of a
 * pad that has one, otherwise the pad itself.
 */
#include "document/CRenameNetCmd.h"

#include "model/cNet.h"
#include "model/cPad.h"

bool CRenameNetCmd::Do(CTavopcbDoc&)
{
    std::swap(m_pNet->m_name, m_name);
    // Pads show their net's name.
    for (cPad* pPad : m_pNet->GetPads()) {
        if (cPCBObject* pFootprint = pPad->GetFootprint())
            pFootprint->Invalidate(nullptr);
        else
            pPad->Invalidate(nullptr);
    }
    return true;
}

bool CRenameNetCmd::Undo(CTavopcbDoc& doc)
{
    return Do(doc);
}

QString CRenameNetCmd::GetDescription() const
{
    return QStringLiteral("rename net");
}
