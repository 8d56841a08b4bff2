#include "document/CGroup.h"
#include "model/cPCBObject.h"

CGroup* cPCBObject::SetGroup(CGroup* pGroup)
{
    // Taking the new reference first keeps a group alive that is set again.
    if (pGroup)
        pGroup->AddRef();
    if (m_pGroup)
        m_pGroup->Release();
    m_pGroup = pGroup;
    return pGroup;
}

// Merging two touching objects' groups needs the board document and the pads; until they
// exist nothing is merged and nothing is reported.
int cPCBObject::MergeConnectivity(cPCBObject&, const DesignRuleValues&, CDRCErrorList&)
{
    return 0;
}
