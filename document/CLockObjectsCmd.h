#pragma once

#include "document/CCommand.h"

#include <vector>

class cPCBObject;

// Locks or unlocks objects of the document (flag bit 26).
class CLockObjectsCmd : public CCommand {
    TAVO_DECLARE_DYNAMIC(CLockObjectsCmd)
public:
    CLockObjectsCmd(std::vector<cPCBObject*> objects, bool lock);

    bool Do(CTavopcbDoc& doc) override;
    bool Undo(CTavopcbDoc& doc) override;
    // "lock objects" or "unlock objects".
    QString GetDescription() const override;

private:
    std::vector<cPCBObject*> m_objects; // not owned: they stay in the document
    bool m_lock;

    void Apply(bool lock);
};
