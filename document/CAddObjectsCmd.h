#pragma once

#include "document/CCommand.h"
#include "model/CLinkArray.h"

#include <memory>
#include <vector>

class cPCBObject;

// Adds objects that are not in the document yet. While undone the command owns them, with
// their links to objects outside the set cut; doing it restores those links.
class CAddObjectsCmd : public CCommand {
    TAVO_DECLARE_DYNAMIC(CAddObjectsCmd)
public:
    explicit CAddObjectsCmd(std::vector<std::unique_ptr<cPCBObject>> objects);
    ~CAddObjectsCmd() override;

    bool Do(CTavopcbDoc& doc) override;
    bool Undo(CTavopcbDoc& doc) override;
    // "add object" or "add objects".
    QString GetDescription() const override;

private:
    std::vector<cPCBObject*> m_objects;               // the set, in order
    std::vector<std::unique_ptr<cPCBObject>> m_owned; // the set while not in the document
    CLinkArray m_links;                               // links leaving the set
};
