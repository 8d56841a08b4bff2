/*
 * Deletes a net by breaking the pad links gathered at construction and holding the net itself
 * until Undo.
 */
#include "document/CDeleteNetCmd.h"

#include "document/CTavopcbDoc.h"
#include "document/NetlistEditing.h"
#include "model/cNet.h"

using namespace NetlistEditing;

CDeleteNetCmd::CDeleteNetCmd(cNet* pNet) : m_pNet(pNet)
{
    CollectNetPads(m_links, *pNet);
}

CDeleteNetCmd::~CDeleteNetCmd() = default;

bool CDeleteNetCmd::Do(CTavopcbDoc& doc)
{
    m_pNet->ResetPads();
    m_links.BreakAll();
    m_pOwned = TakeNet(doc, m_pNet);
    doc.MarkConnectivityDirty();
    return true;
}

bool CDeleteNetCmd::Undo(CTavopcbDoc& doc)
{
    // The net is back in the document before its pads are linked again; m_pNet still points to it
    // after the move.
    doc.AddNet(std::move(m_pOwned));
    m_links.RestoreAll();
    m_pNet->ResetPads();
    doc.MarkConnectivityDirty();
    return true;
}

QString CDeleteNetCmd::GetDescription() const
{
    return QStringLiteral("delete net");
}
