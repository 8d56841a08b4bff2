/*
 * Takes a set of objects out of the document and puts it back. The outside links are collected
 * once, at construction; each Do cuts them before the objects leave, and Undo restores them before
 * the objects return.
 */
#include "document/CRemoveObjectsCmd.h"

#include "document/CTavopcbDoc.h"
#include "model/cPCBObject.h"

TAVO_IMPLEMENT_DYNAMIC(CRemoveObjectsCmd, CCommand)

CRemoveObjectsCmd::CRemoveObjectsCmd(std::vector<cPCBObject*> objects)
    : m_objects(std::move(objects)), m_links(10)
{
    m_links.CollectExternal(m_objects);
}

CRemoveObjectsCmd::~CRemoveObjectsCmd() = default;

bool CRemoveObjectsCmd::Do(CTavopcbDoc& doc)
{
    m_orders.Clear();
    // Captured while the links still stand, because cutting them changes the lists whose order is
    // kept.
    m_orders.Capture(m_links);
    m_links.BreakAll();
    doc.ResolveNets(&m_objects);
    m_owned = doc.RemoveObjects(m_objects, CTavopcbDoc::kRedraw | CTavopcbDoc::kSelect, &m_places);
    doc.RecalcExtents();
    doc.MarkConnectivityDirty();
    return true;
}

bool CRemoveObjectsCmd::Undo(CTavopcbDoc& doc)
{
    m_links.RestoreAll();
    // The order can be put back only once the links are in their lists again.
    m_orders.Apply();
    doc.AddObjects(std::move(m_owned), CTavopcbDoc::kRedraw | CTavopcbDoc::kSelect, &m_places);
    m_owned.clear();
    doc.RecalcExtents();
    doc.MarkConnectivityDirty();
    return true;
}

QString CRemoveObjectsCmd::GetDescription() const
{
    return m_objects.size() == 1 ? QStringLiteral("remove object")
                                 : QStringLiteral("remove objects");
}
