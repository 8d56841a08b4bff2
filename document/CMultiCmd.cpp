/*
 * Runs a list of owned commands as one step. Undo goes backwards, so each command finds the state
 * its own run left behind. An empty list succeeds both ways.
 */
#include "document/CMultiCmd.h"

TAVO_IMPLEMENT_DYNAMIC(CMultiCmd, CCommand)

CMultiCmd::CMultiCmd(const QString& description) : m_description(description) {}

CMultiCmd::~CMultiCmd() = default;

void CMultiCmd::Add(std::unique_ptr<CCommand> pCommand)
{
    m_commands.push_back(std::move(pCommand));
}

bool CMultiCmd::Do(CTavopcbDoc& doc)
{
    for (const auto& pCommand : m_commands)
        if (!pCommand->Do(doc))
            return false;
    return true;
}

bool CMultiCmd::Undo(CTavopcbDoc& doc)
{
    for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it)
        if (!(*it)->Undo(doc))
            return false;
    return true;
}
