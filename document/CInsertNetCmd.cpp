/*
 * Adds one net to the document and takes it out again, passing its ownership back and forth. The
 * first run finds the net's pads and records their links; later runs only replay that record.
 */
#include "document/CInsertNetCmd.h"

#include "document/CTavopcbDoc.h"
#include "document/NetlistEditing.h"
#include "model/cNet.h"

using namespace NetlistEditing;

CInsertNetCmd::CInsertNetCmd(std::unique_ptr<cNet> pNet)
    : m_pNet(pNet.get()), m_pOwned(std::move(pNet))
{
}

CInsertNetCmd::~CInsertNetCmd() = default;

void CInsertNetCmd::Apply(CTavopcbDoc& doc)
{
    doc.AddNet(std::move(m_pOwned));
    AttachNetPads(doc, *m_pNet);
    // This must follow the attaching, since it records the memberships that undo breaks and redo
    // restores.
    CollectNetPads(m_links, *m_pNet);
    m_pNet->ResetPads();
    doc.ResolveNets();
    doc.MarkConnectivityDirty();
}

bool CInsertNetCmd::Do(CTavopcbDoc& doc)
{
    doc.AddNet(std::move(m_pOwned));
    m_links.RestoreAll();
    m_pNet->ResetPads();
    doc.MarkConnectivityDirty();
    return true;
}

bool CInsertNetCmd::Undo(CTavopcbDoc& doc)
{
    m_pOwned = TakeNet(doc, m_pNet);
    m_pNet->ResetPads();
    m_links.BreakAll();
    doc.MarkConnectivityDirty();
    return true;
}

QString CInsertNetCmd::GetDescription() const
{
    return QStringLiteral("insert new net");
}
