/*
 * Replaces one component and pin pair of a net and moves the pads to match. The first run collects
 * the pads to detach and attach, then goes through the normal redo path; undo exchanges the roles
 * of the two link sets.
 */
#include "document/CModifyNetConnectionCmd.h"

#include "document/CTavopcbDoc.h"
#include "document/NetlistEditing.h"
#include "model/cNet.h"

using namespace NetlistEditing;

CModifyNetConnectionCmd::CModifyNetConnectionCmd(cNet* pNet, std::int32_t index,
                                                 const QString& componentId, const QString& pin)
    : m_pNet(pNet), m_index(index), m_componentId(componentId), m_pin(pin)
{
}

void CModifyNetConnectionCmd::Apply(CTavopcbDoc& doc)
{
    // Both sets are collected before anything changes, while the net still holds the old pair.
    const cNet::Connection& c = m_pNet->GetConnection(m_index);
    CollectMatchingPads(m_oldLinks, *m_pNet, c.componentId, c.pin);
    CollectFreePads(m_newLinks, doc, *m_pNet, m_componentId, m_pin);
    Do(doc);
}

void CModifyNetConnectionCmd::Swap()
{
    // A copy is needed here, because the next call overwrites the entry and the old pair must
    // survive to become the command's stored one.
    const cNet::Connection c = m_pNet->GetConnection(m_index);
    m_pNet->SetConnection(m_index, m_componentId, m_pin);
    m_componentId = c.componentId;
    m_pin = c.pin;
}

bool CModifyNetConnectionCmd::Do(CTavopcbDoc& doc)
{
    m_pNet->ResetPads();
    m_oldLinks.BreakAll();
    m_newLinks.RestoreAll();
    m_pNet->ResetPads();
    Swap();
    doc.MarkConnectivityDirty();
    return true;
}

bool CModifyNetConnectionCmd::Undo(CTavopcbDoc& doc)
{
    m_pNet->ResetPads();
    m_newLinks.BreakAll();
    m_oldLinks.RestoreAll();
    m_pNet->ResetPads();
    Swap();
    doc.MarkConnectivityDirty();
    return true;
}

QString CModifyNetConnectionCmd::GetDescription() const
{
    return QStringLiteral("modify net connection");
}
