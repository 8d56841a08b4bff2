#include "model/cPCBObject.h"

#include "document/CGroup.h"

CGroup* cPCBObject::SetGroup(CGroup* pGroup)
{
    // The new reference first, so setting the group the object already has keeps it alive.
    if (pGroup)
        pGroup->AddRef();
    CGroup* pOld = m_pGroup;
    m_pGroup = pGroup;
    if (pOld)
        pOld->Release();
    return pGroup;
}

int cPCBObject::MergeConnectivity(cPCBObject&, const DesignRuleValues&, CDRCErrorList&)
{
    return 0;
}
