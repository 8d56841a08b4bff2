#pragma once

#include "document/CTavopcbDoc.h"
#include "document/NetlistEditing.h"

#include <memory>
#include <vector>

class CObject;

// The board document's net and component arrays themselves, for the commands that take
// entries out, keep them and put them back on undo. Everyone else reads the arrays through
// CTavopcbDoc::GetNets and GetComponents and appends with AddNet and AddComponent.
class CNetlistArrays {
    friend class CAddToCompListCmd;
    friend class CDeleteFromCompListCmd;
    friend class CNetlistImportCmd;
    friend std::unique_ptr<cNet> NetlistEditing::TakeNet(CTavopcbDoc& doc, cNet* pNet);

    static std::vector<std::unique_ptr<CObject>>& Nets(CTavopcbDoc& doc) { return doc.m_nets; }
    static std::vector<std::unique_ptr<CObject>>& Components(CTavopcbDoc& doc)
    {
        return doc.m_components;
    }
};
