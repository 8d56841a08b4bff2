/*
 * Exchanges the state of board objects with detached copies, so a single swap routine serves both
 * directions: each run leaves the state it replaced in the copies, ready for the next run.
 */
#include "document/CChangePropertiesCmd.h"

#include "document/CTavopcbDoc.h"
#include "model/cPCBObject.h"

TAVO_IMPLEMENT_DYNAMIC(CChangePropertiesCmd, CCommand)

CChangePropertiesCmd::CChangePropertiesCmd(QString description, std::vector<cPCBObject*> objects,
                                           std::vector<std::unique_ptr<cPCBObject>> edited)
    : m_description(std::move(description)), m_objects(std::move(objects)),
      m_other(std::move(edited))
{
}

CChangePropertiesCmd::~CChangePropertiesCmd() = default;

bool CChangePropertiesCmd::Do(CTavopcbDoc& doc)
{
    Swap(doc);
    return true;
}

bool CChangePropertiesCmd::Undo(CTavopcbDoc& doc)
{
    Swap(doc);
    return true;
}

void CChangePropertiesCmd::Swap(CTavopcbDoc& doc)
{
    // Stops at the end of the shorter list, so surplus entries in either one are left untouched.
    for (std::size_t i = 0; i < m_objects.size() && i < m_other.size(); ++i) {
        cPCBObject* pObject = m_objects[i];
        std::unique_ptr<cPCBObject> pBefore = pObject->Clone(&doc);
        // Invalidate runs on both sides of the change, once while the object still has its old
        // geometry and once with the new.
        pObject->Invalidate(nullptr);
        pObject->CopyGeometry(*m_other[i]);
        pObject->SetLayer(m_other[i]->GetLayer());
        pObject->SetFlags(m_other[i]->GetFlags(), cPCBObject::kFlagLocked);
        // The stamp goes with the state, so an undo gives the old state its old stamp back.
        pBefore->SetStamp(pObject->GetStamp());
        pObject->SetStamp(m_other[i]->GetStamp());
        pObject->Invalidate(nullptr);
        m_other[i] = std::move(pBefore);
    }
    doc.RecalcExtents();
    doc.MarkConnectivityDirty();
}
