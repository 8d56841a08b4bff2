/*
 * Hands a set of objects back and forth between the command and the document. The raw pointers in
 * m_objects keep naming the set while ownership moves.
 */
#include "document/CAddObjectsCmd.h"

#include "document/CTavopcbDoc.h"
#include "model/cPCBObject.h"

TAVO_IMPLEMENT_DYNAMIC(CAddObjectsCmd, CCommand)

CAddObjectsCmd::CAddObjectsCmd(std::vector<std::unique_ptr<cPCBObject>> objects)
    : m_owned(std::move(objects)), m_links(10)
{
    m_objects.reserve(m_owned.size());
    for (const auto& pObject : m_owned)
        m_objects.push_back(pObject.get());
    // The links are recorded before they are cut, so that Do can restore them.
    m_links.CollectExternal(m_objects);
    m_links.BreakAll();
}

CAddObjectsCmd::~CAddObjectsCmd() = default;

bool CAddObjectsCmd::Do(CTavopcbDoc& doc)
{
    // Restored before the objects are added, so the nets are resolved with the links in place.
    m_links.RestoreAll();
    // Adding resolves the objects' nets.
    doc.AddObjects(std::move(m_owned), CTavopcbDoc::kRedraw | CTavopcbDoc::kSelect);
    m_owned.clear();
    doc.RecalcExtents();
    doc.MarkConnectivityDirty();
    return true;
}

bool CAddObjectsCmd::Undo(CTavopcbDoc& doc)
{
    m_links.BreakAll();
    doc.ResolveNets(&m_objects);
    // Ownership returns here, ready for a redo.
    m_owned = doc.RemoveObjects(m_objects, CTavopcbDoc::kRedraw | CTavopcbDoc::kSelect);
    doc.RecalcExtents();
    doc.MarkConnectivityDirty();
    return true;
}

QString CAddObjectsCmd::GetDescription() const
{
    return m_objects.size() == 1 ? QStringLiteral("add object") : QStringLiteral("add objects");
}
