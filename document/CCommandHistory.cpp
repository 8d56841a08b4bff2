/*
 * Keeps a document's commands in one deque split by a count: those before it are done and can be
 * undone, the rest can be redone. Undo and redo move the count by one and run the command it
 * passes, while recording cuts off everything beyond the count before appending. Each of these
 * also marks the document modified and updates the netlist pane if a document UI exists.
 */
#include "document/CCommandHistory.h"

#include "document/CTavopcbDoc.h"
#include "document/IDocumentUi.h"
#include "model/CAppSettings.h"
#include "platform/CUiServices.h"

#include <algorithm>

namespace {

// "3 - Add objects": numbered from 1, the description's first letter capitalised.
QString ListItem(std::size_t number, const QString& description)
{
    QString text = description;
    if (!text.isEmpty() && text[0] >= u'a' && text[0] <= u'z')
        text[0] = QChar(text[0].unicode() - u'a' + u'A');
    return QStringLiteral("%1 - %2").arg(number).arg(text);
}

} // namespace

CCommandHistory::CCommandHistory(CTavopcbDoc& doc)
    : m_doc(doc), m_depth(GetSettings().GetProfileInt(QStringLiteral("Settings"),
                                                      QStringLiteral("UndoDepth"), kDefaultDepth))
{
    // The current position needs a command to stand on.
    m_depth = std::max<std::int32_t>(m_depth, 1);
}

CCommandHistory::~CCommandHistory()
{
    RemoveAll();
}

QString CCommandHistory::GetUndoDescription() const
{
    return m_done ? m_commands[m_done - 1]->GetDescription() : QString();
}

QString CCommandHistory::GetRedoDescription() const
{
    return CanRedo() ? m_commands[m_done]->GetDescription() : QString();
}

void CCommandHistory::AfterChange()
{
    m_doc.SetModifiedFlag(true);
    if (IDocumentUi* pUi = GetDocumentUi())
        pUi->UpdateNetlistPane(&m_doc);
}

bool CCommandHistory::Execute(std::unique_ptr<CCommand> pCommand)
{
    if (!pCommand)
        return false;
    {
        CWaitCursor wait;
        pCommand->Do(m_doc);
    }
    m_doc.SetModifiedFlag(true);
    return Record(std::move(pCommand));
}

bool CCommandHistory::Record(std::unique_ptr<CCommand> pCommand)
{
    if (!pCommand)
        return false;
    AfterChange();
    // Dropping the redo list deletes its commands newest first, each freeing what it holds.
    while (m_commands.size() > m_done)
        m_commands.pop_back();
    m_commands.push_back(std::move(pCommand));
    m_done = m_commands.size();
    // At a depth of 50, a 51st command pushes out the oldest and m_done falls from 51 to 50, so it
    // still points just past the same current command.
    while (m_commands.size() > static_cast<std::size_t>(m_depth)) {
        m_commands.pop_front();
        --m_done;
    }
    return true;
}

bool CCommandHistory::Undo()
{
    if (!m_done)
        return false;
    {
        CWaitCursor wait;
        // Lowered first so that it indexes the command to revert: with three done, m_commands[2]
        // is undone and two remain. The count moves whatever the command returns.
        --m_done;
        m_commands[m_done]->Undo(m_doc);
    }
    AfterChange();
    return true;
}

bool CCommandHistory::Redo()
{
    if (!CanRedo())
        return false;
    {
        CWaitCursor wait;
        ++m_done;
        m_commands[m_done - 1]->Do(m_doc);
    }
    AfterChange();
    return true;
}

bool CCommandHistory::CancelLast()
{
    // A non-empty list with m_done at its size means at least one command is done, so the Undo
    // below cannot return early.
    if (m_commands.empty() || m_done != m_commands.size())
        return false;
    Undo();
    m_commands.pop_back();
    m_done = m_commands.size();
    return true;
}

void CCommandHistory::RemoveAll()
{
    // Oldest first, as the commands were made.
    while (!m_commands.empty())
        m_commands.pop_front();
    m_done = 0;
}

QStringList CCommandHistory::FillUndoList() const
{
    QStringList items;
    // With three done, i runs 3, 2, 1 while the numbers run 1, 2, 3: item n is the command that
    // the nth undo reverts.
    for (std::size_t i = m_done; i > 0; --i)
        items.append(ListItem(m_done - i + 1, m_commands[i - 1]->GetDescription()));
    return items;
}

QStringList CCommandHistory::FillRedoList() const
{
    QStringList items;
    for (std::size_t i = m_done; i < m_commands.size(); ++i)
        items.append(ListItem(i - m_done + 1, m_commands[i]->GetDescription()));
    return items;
}
