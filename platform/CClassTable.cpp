/*
 * Maps class names to runtime classes; the board table is made on first use, so registration at
 * start-up finds it ready.
 */
#include "platform/CClassTable.h"

#include "platform/CObject.h"

CClassTable& CClassTable::Board()
{
    static CClassTable table;
    return table;
}

void CClassTable::Add(const CRuntimeClass* pClass)
{
    m_classes.emplace(pClass->m_lpszClassName, pClass);
}

const CRuntimeClass* CClassTable::Find(std::string_view name) const
{
    const auto it = m_classes.find(name);
    return it == m_classes.end() ? nullptr : it->second;
}
