/*
 * Supplies the root of the run-time class chain and passes lookup and registration by name on to
 * the board class table.
 */
#include "platform/CObject.h"

#include "platform/CClassTable.h"

// The null base pointer ends the walk in IsDerivedFrom.
const CRuntimeClass CObject::classCObject = {"CObject", 0xFFFF, nullptr, nullptr};

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view name)
{
    return CClassTable::Board().Find(name);
}

void CRuntimeClass::Register(const CRuntimeClass* pClass)
{
    CClassTable::Board().Add(pClass);
}

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

void CObject::Serialize(CArchive&) {}
