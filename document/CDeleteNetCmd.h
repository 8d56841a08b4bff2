#pragma once

#include "document/CCommand.h"
#include "model/CLinkArray.h"

#include <memory>

class cNet;

// Deletes a net of the document; undone, the net comes back at the end of the array with its
// pads.
class CDeleteNetCmd : public CCommand {
public:
    explicit CDeleteNetCmd(cNet* pNet);
    ~CDeleteNetCmd() override;

    bool Do(CTavopcbDoc& doc) override;
    bool Undo(CTavopcbDoc& doc) override;
    QString GetDescription() const override;

private:
    cNet* m_pNet;
    std::unique_ptr<cNet> m_pOwned; // the net while it is deleted
    CLinkArray m_links;
};
