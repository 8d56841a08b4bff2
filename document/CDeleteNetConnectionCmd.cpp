/*
 * Removes one connection from a net and breaks the links of the pads that match it; Undo puts the
 * connection back before it restores those links.
 */
#include "document/CDeleteNetConnectionCmd.h"

#include "document/CTavopcbDoc.h"
#include "document/NetlistEditing.h"
#include "model/cNet.h"

using namespace NetlistEditing;

CDeleteNetConnectionCmd::CDeleteNetConnectionCmd(cNet* pNet, std::int32_t index)
    : m_pNet(pNet), m_index(index)
{
    const cNet::Connection& c = pNet->GetConnection(index);
    // Copied because Do removes the connection from the net, and Undo needs both texts to insert
    // it again at m_index.
    m_componentId = c.componentId;
    m_pin = c.pin;
    CollectMatchingPads(m_links, *pNet, m_componentId, m_pin);
}

bool CDeleteNetConnectionCmd::Do(CTavopcbDoc& doc)
{
    m_pNet->ResetPads();
    m_links.BreakAll();
    m_pNet->RemoveConnection(m_index);
    doc.MarkConnectivityDirty();
    return true;
}

bool CDeleteNetConnectionCmd::Undo(CTavopcbDoc& doc)
{
    m_pNet->InsertConnection(m_index, m_componentId, m_pin);
    m_links.RestoreAll();
    m_pNet->ResetPads();
    doc.MarkConnectivityDirty();
    return true;
}

QString CDeleteNetConnectionCmd::GetDescription() const
{
    return QStringLiteral("delete net connection");
}
