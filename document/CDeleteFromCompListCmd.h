#pragma once

#include "document/CCommand.h"

#include <cstdint>
#include <memory>

class CObject;

// Removes one component-list entry; undone, it goes back to its index.
class CDeleteFromCompListCmd : public CCommand {
public:
    explicit CDeleteFromCompListCmd(std::int32_t index);
    ~CDeleteFromCompListCmd() override;

    bool Do(CTavopcbDoc& doc) override;
    bool Undo(CTavopcbDoc& doc) override;
    QString GetDescription() const override;

private:
    std::int32_t m_index;
    std::unique_ptr<CObject> m_pEntry; // cCompData, while removed
};
