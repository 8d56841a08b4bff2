#pragma once

#include "document/CCommand.h"

#include <memory>

class CObject;
class cCompData;

// An entry appended to the component list. The Netlist page appends the entry itself and
// records the command made with none; undone, the last entry leaves the list and is kept.
class CAddToCompListCmd : public CCommand {
public:
    explicit CAddToCompListCmd(std::unique_ptr<cCompData> pEntry = nullptr);
    ~CAddToCompListCmd() override;

    bool Do(CTavopcbDoc& doc) override;
    bool Undo(CTavopcbDoc& doc) override;
    QString GetDescription() const override;

private:
    std::unique_ptr<CObject> m_pEntry; // cCompData, while not in the list
};
