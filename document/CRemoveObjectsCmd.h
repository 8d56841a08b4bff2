#pragma once

#include "document/CCommand.h"
#include "model/CAttachmentOrders.h"
#include "model/CLinkArray.h"

#include <memory>
#include <vector>

class cPCBObject;

// Removes objects of the document. While done the command owns them, with their links to
// objects outside the set cut; undoing it puts them back where they were in the list
// (drawing order) and restores those links.
class CRemoveObjectsCmd : public CCommand {
    TAVO_DECLARE_DYNAMIC(CRemoveObjectsCmd)
public:
    explicit CRemoveObjectsCmd(std::vector<cPCBObject*> objects);
    ~CRemoveObjectsCmd() override;

    bool Do(CTavopcbDoc& doc) override;
    bool Undo(CTavopcbDoc& doc) override;
    // "remove object" or "remove objects".
    QString GetDescription() const override;

private:
    std::vector<cPCBObject*> m_objects;
    std::vector<std::unique_ptr<cPCBObject>> m_owned; // the set while removed
    std::vector<std::size_t> m_places;                // where each was in the list
    CLinkArray m_links;
    CAttachmentOrders m_orders; // of the lists the links leave, restored on undo
};
