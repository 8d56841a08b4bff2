#pragma once

#include "document/CCommand.h"
#include "model/CLinkArray.h"

class cNet;

// Appends a connection to a net and attaches the free pads it names. The creator calls Apply
// once and then records the command.
class CAddNetConnectionCmd : public CCommand {
public:
    CAddNetConnectionCmd(cNet* pNet, const QString& componentId, const QString& pin)
        : m_pNet(pNet), m_componentId(componentId), m_pin(pin)
    {
    }

    void Apply(CTavopcbDoc& doc);
    bool Do(CTavopcbDoc& doc) override;
    bool Undo(CTavopcbDoc& doc) override;
    QString GetDescription() const override;

private:
    cNet* m_pNet;
    QString m_componentId;
    QString m_pin;
    CLinkArray m_links;
};
