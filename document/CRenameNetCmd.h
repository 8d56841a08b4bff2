#pragma once

#include "document/CCommand.h"

class cNet;

// Gives a net another name; Do and Undo are the same swap of the two names.
class CRenameNetCmd : public CCommand {
public:
    CRenameNetCmd(cNet* pNet, const QString& name) : m_pNet(pNet), m_name(name) {}

    bool Do(CTavopcbDoc& doc) override;
    bool Undo(CTavopcbDoc& doc) override;
    QString GetDescription() const override;

private:
    cNet* m_pNet;
    QString m_name;
};
