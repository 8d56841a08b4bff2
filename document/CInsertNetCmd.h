#pragma once

#include "document/CCommand.h"
#include "model/CLinkArray.h"

#include <memory>

class cNet;

// Appends a new net. The creator calls Apply once and then records the command.
class CInsertNetCmd : public CCommand {
public:
    explicit CInsertNetCmd(std::unique_ptr<cNet> pNet);
    ~CInsertNetCmd() override;

    // The first application: the net joins the array and takes the free pads it names.
    void Apply(CTavopcbDoc& doc);
    bool Do(CTavopcbDoc& doc) override;
    bool Undo(CTavopcbDoc& doc) override;
    QString GetDescription() const override;
    cNet* GetNet() const { return m_pNet; }

private:
    cNet* m_pNet;
    std::unique_ptr<cNet> m_pOwned; // the net while it is not in the document
    CLinkArray m_links;
};
