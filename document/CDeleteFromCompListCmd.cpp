/*
 * Takes one entry out of the document's component list and keeps it in the command, so that Undo
 * can move the same object back to its old index.
 */
#include "document/CDeleteFromCompListCmd.h"

#include "document/CNetlistArrays.h"

CDeleteFromCompListCmd::CDeleteFromCompListCmd(std::int32_t index) : m_index(index) {}

CDeleteFromCompListCmd::~CDeleteFromCompListCmd() = default;

bool CDeleteFromCompListCmd::Do(CTavopcbDoc& doc)
{
    auto& entries = CNetlistArrays::Components(doc);
    // Moved out before the erase, which would otherwise destroy the entry with its slot.
    m_pEntry = std::move(entries[m_index]);
    entries.erase(entries.begin() + m_index);
    return true;
}

bool CDeleteFromCompListCmd::Undo(CTavopcbDoc& doc)
{
    auto& entries = CNetlistArrays::Components(doc);
    entries.insert(entries.begin() + m_index, std::move(m_pEntry));
    return true;
}

QString CDeleteFromCompListCmd::GetDescription() const
{
    return QStringLiteral("delete from component list");
}
