/*
 * Apply collects the free pads once and then runs Do, so a redo reattaches the same links without
 * searching again.
 */
#include "document/CAddNetConnectionCmd.h"

#include "document/CTavopcbDoc.h"
#include "document/NetlistEditing.h"
#include "model/cNet.h"

using namespace NetlistEditing;

void CAddNetConnectionCmd::Apply(CTavopcbDoc& doc)
{
    CollectFreePads(m_links, doc, *m_pNet, m_componentId, m_pin);
    Do(doc);
}

bool CAddNetConnectionCmd::Do(CTavopcbDoc& doc)
{
    m_links.RestoreAll();
    m_pNet->ResetPads();
    m_pNet->AddConnection(m_componentId, m_pin);
    doc.MarkConnectivityDirty();
    return true;
}

bool CAddNetConnectionCmd::Undo(CTavopcbDoc& doc)
{
    m_pNet->ResetPads();
    m_links.BreakAll();
    // Do appended the connection, so it is the last one provided later edits to the net were
    // undone first.
    m_pNet->RemoveConnection(m_pNet->GetConnectionCount() - 1);
    doc.MarkConnectivityDirty();
    return true;
}

QString CAddNetConnectionCmd::GetDescription() const
{
    return QStringLiteral("add net connection");
}
