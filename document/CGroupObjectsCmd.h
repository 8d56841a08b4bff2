#pragma once

#include "document/CCommand.h"
#include "model/CAttachmentOrders.h"
#include "model/CLinkArray.h"

#include <QString>

#include <memory>
#include <vector>

class cFootPrint;
class cPCBObject;

// "group objects": board objects become the children of a new footprint. Their links are
// cut while they are grouped (the footprint starts without nets or attachments) and made
// again on undo. Pads without a name are numbered 1, 2, ... in list order, and get their
// own names back on undo.
//
// Ownership: the footprint while the command is not done; the objects while it is done
// belong to the footprint, which the document owns.
class CGroupObjectsCmd : public CCommand {
    TAVO_DECLARE_DYNAMIC(CGroupObjectsCmd)
public:
    CGroupObjectsCmd(std::unique_ptr<cFootPrint> pFootprint, std::vector<cPCBObject*> objects);
    ~CGroupObjectsCmd() override;

    bool Do(CTavopcbDoc& doc) override;
    bool Undo(CTavopcbDoc& doc) override;
    QString GetDescription() const override;

    cFootPrint* GetFootprint() const { return m_pFootprint; }

private:
    std::vector<cPCBObject*> m_objects;
    cFootPrint* m_pFootprint;
    std::unique_ptr<cFootPrint> m_owned; // while not done
    CLinkArray m_links;                  // every link of the objects
    CAttachmentOrders m_orders;          // of the lists the links leave, restored on undo
    std::vector<QString> m_padNames;     // of the pads among the objects, in order
    std::vector<std::size_t> m_places;   // of the objects in the list before grouping
};
