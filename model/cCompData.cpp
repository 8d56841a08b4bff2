/*
 * Stores and loads one component entry; both branches must keep the same field order.
 */
#include "model/cCompData.h"

#include "platform/CArchive.h"

TAVO_IMPLEMENT_SERIAL(cCompData, CObject, 1)

void cCompData::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_id << m_footprintName << m_description;
    else
        ar >> m_id >> m_footprintName >> m_description;
}
