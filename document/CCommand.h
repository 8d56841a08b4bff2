#pragma once

#include "platform/CObject.h"

#include <QString>

class CTavopcbDoc;

// One undoable change of a board. The history runs Do to apply it (again, for redo) and Undo
// to revert it, always on the document that owns the history. A command owns exactly what is
// not in the document at the moment: objects it removed while done, objects it added while
// undone; its destructor frees those.
class CCommand : public CObject {
    TAVO_DECLARE_DYNAMIC(CCommand)
public:
    CCommand() = default;
    CCommand(const CCommand&) = delete;
    CCommand& operator=(const CCommand&) = delete;
    ~CCommand() override = default;

    virtual bool Do(CTavopcbDoc& doc);
    virtual bool Undo(CTavopcbDoc& doc);
    // Lower case; the menus put it after "&Undo " and "&Redo ", the lists capitalise it.
    virtual QString GetDescription() const;
};
