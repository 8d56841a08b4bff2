#pragma once

#include "document/CCommand.h"
#include "model/CLinkArray.h"

#include <cstdint>

class cNet;

// Removes one connection of a net and detaches the pads it named.
class CDeleteNetConnectionCmd : public CCommand {
public:
    CDeleteNetConnectionCmd(cNet* pNet, std::int32_t index);

    bool Do(CTavopcbDoc& doc) override;
    bool Undo(CTavopcbDoc& doc) override;
    QString GetDescription() const override;

private:
    cNet* m_pNet;
    std::int32_t m_index;
    QString m_componentId;
    QString m_pin;
    CLinkArray m_links;
};
