#include "model/cPCBObject.h"

// Connectivity groups are counted; until the group class exists the object only remembers the
// pointer it was given.
CGroup* cPCBObject::SetGroup(CGroup* pGroup)
{
    m_pGroup = pGroup;
    return pGroup;
}

int cPCBObject::MergeConnectivity(cPCBObject&, const DesignRuleValues&, CDRCErrorList&)
{
    return 0;
}
