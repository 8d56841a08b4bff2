#pragma once

#include "document/CCommand.h"
#include "model/CLinkArray.h"

#include <cstdint>

class cNet;

// Changes one connection of a net: the pads of the old pair leave it, free pads of the new
// pair join it. The creator calls Apply once and then records the command.
class CModifyNetConnectionCmd : public CCommand {
public:
    CModifyNetConnectionCmd(cNet* pNet, std::int32_t index, const QString& componentId,
                            const QString& pin);

    void Apply(CTavopcbDoc& doc);
    bool Do(CTavopcbDoc& doc) override;
    bool Undo(CTavopcbDoc& doc) override;
    QString GetDescription() const override;

private:
    cNet* m_pNet;
    std::int32_t m_index;
    QString m_componentId; // the pair not in the net now
    QString m_pin;
    CLinkArray m_oldLinks;
    CLinkArray m_newLinks;

    void Swap();
};
