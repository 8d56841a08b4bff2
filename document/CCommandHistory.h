#pragma once

#include "document/CCommand.h"

#include <QStringList>

#include <cstdint>
#include <deque>
#include <memory>

class CTavopcbDoc;

// The undo list of one document. Commands are kept oldest first; the ones after the current
// command form the redo list. At most GetDepth() commands are kept: Settings "UndoDepth",
// read once at construction (default 50).
class CCommandHistory {
public:
    static constexpr std::int32_t kDefaultDepth = 50;

    explicit CCommandHistory(CTavopcbDoc& doc);
    ~CCommandHistory();
    CCommandHistory(const CCommandHistory&) = delete;
    CCommandHistory& operator=(const CCommandHistory&) = delete;

    bool CanUndo() const { return m_done > 0; }
    bool CanRedo() const { return m_done < m_commands.size(); }
    QString GetUndoDescription() const;
    QString GetRedoDescription() const;

    // Applies the command (Do) and records it; false only for no command.
    bool Execute(std::unique_ptr<CCommand> pCommand);
    // Keeps a command whose change is already applied; drops the redo list and, beyond the
    // depth, the oldest commands.
    bool Record(std::unique_ptr<CCommand> pCommand);
    bool Undo();
    bool Redo();
    // Undoes and deletes the last command, for an edit that was recorded but turned out not
    // to apply. False unless the current command is the newest one.
    bool CancelLast();
    void RemoveAll();

    // The drop-down lists: "1 - Add objects", ... from the current command back (undo) or
    // from the next command on (redo).
    QStringList FillUndoList() const;
    QStringList FillRedoList() const;

    std::int32_t GetDepth() const { return m_depth; }
    std::size_t GetCount() const { return m_commands.size(); }
    // The current command (the next to undo), or nullptr.
    const CCommand* GetCurrent() const { return m_done ? m_commands[m_done - 1].get() : nullptr; }

private:
    CTavopcbDoc& m_doc;
    std::deque<std::unique_ptr<CCommand>> m_commands;
    // Commands done, counted from the oldest: the current command is m_commands[m_done - 1].
    std::size_t m_done = 0;
    std::int32_t m_depth;

    void AfterChange();
};
