/*
 * Moves one entry between the command and the end of the component list. Made without an entry,
 * the command has nothing to append until an undo has fetched one.
 */
#include "document/CAddToCompListCmd.h"

#include "document/CNetlistArrays.h"
#include "model/cCompData.h"

CAddToCompListCmd::CAddToCompListCmd(std::unique_ptr<cCompData> pEntry)
    : m_pEntry(std::move(pEntry))
{
}

CAddToCompListCmd::~CAddToCompListCmd() = default;

bool CAddToCompListCmd::Do(CTavopcbDoc& doc)
{
    if (m_pEntry)
        CNetlistArrays::Components(doc).push_back(std::move(m_pEntry));
    return true;
}

bool CAddToCompListCmd::Undo(CTavopcbDoc& doc)
{
    auto& entries = CNetlistArrays::Components(doc);
    if (!entries.empty()) {
        // Takes whatever is last, so later additions must be undone first.
        m_pEntry = std::move(entries.back());
        entries.pop_back();
    }
    return true;
}

QString CAddToCompListCmd::GetDescription() const
{
    return QStringLiteral("add to component list");
}
