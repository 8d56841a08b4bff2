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
//
// How an edit becomes one undo step. Callers follow one of two orders:
//   - Execute, for a command that has changed nothing yet (add, remove, group, lock, change
//     origin, properties, project settings, delete or rename a net, delete or change a
//     component entry): Execute runs its Do and keeps it.
//   - Change, then Record, for a command whose creator applies the change itself: an edit
//     transaction (CTransformCmd) is committed, a netlist command's constructor or Apply runs,
//     a component entry is appended, the ungroup command's Apply runs, or the caller runs the
//     Do of a command that may refuse (set board outline). When the change does not apply
//     (the commit, Apply or Do returns false) the creator records nothing and deletes the
//     command.
// The select tool's drag alone records first and commits after; it says why where it does.
// Every Record (Execute too) drops the redo list, marks the document modified and tells the
// Netlist page. A tool that goes on shaping what it added keeps that step the newest: the
// polygon, shape and paste tools execute the add first and then change the added objects in
// place; the command holds those very objects, so the one step holds them as they were left.
// The Netlist page names the net or component entry its Add just recorded the same way.
// CancelLast takes back such a step (see there).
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

    // Applies the command (Do, under the wait cursor) and records it, whatever Do returned:
    // a command that may refuse is run by its caller, who records it only when Do succeeded.
    // False only for no command.
    bool Execute(std::unique_ptr<CCommand> pCommand);
    // Keeps a command whose change is already applied; drops the redo list and, beyond the
    // depth, the oldest commands. Call it after the change, never before, except where a
    // caller says why (the select tool's drag).
    bool Record(std::unique_ptr<CCommand> pCommand);
    bool Undo();
    bool Redo();
    // Undoes and deletes the last command, for an edit that was recorded but turned out not
    // to apply, or that its tool abandons (a polygon that never got a second vertex, Esc on a
    // polygon or on floating pasted objects). It takes back that one command with everything
    // the tool changed in the objects it holds, and leaves nothing to redo; the command before
    // it becomes current. False unless the current command is the newest one. The caller makes
    // sure the newest is still its own: a document command ends the tools working on the
    // document before it runs, and the paste tool compares GetCurrent with its add as well.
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
