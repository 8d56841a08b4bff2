#include "model/CGroup.h"
#include "document/CTavopcbDoc.h"
#include "model/cPCBObject.h"

void CTavopcbDoc::MarkConnectivityDirty()
{
    m_connectivityDirty = 1;
    m_connectivityIndex = 0;
    m_connectivityPhase = 0;
}

void CTavopcbDoc::ResetConnectivityIdle()
{
    m_connectivityDirty = 0;
    m_connectivityIndex = 0;
    m_connectivityPhase = 0;
}

void CTavopcbDoc::ClearConnectivity(bool redraw)
{
    for (const auto& pObject : m_objects)
        pObject->SetGroup(nullptr);
    for (CGroup* pGroup : m_groups) {
        if (redraw)
            Hint(UpdateHint::InvalidateGroup, UpdateArg::Pointer(pGroup));
        pGroup->Release();
    }
    m_groups.clear();
}

void CTavopcbDoc::AddGroup(CGroup* pGroup)
{
    pGroup->AddRef();
    m_groups.push_back(pGroup);
}
