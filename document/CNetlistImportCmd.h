#pragma once

#include "document/CCommand.h"
#include "model/CLinkArray.h"

#include <memory>
#include <vector>

class CObject;
class cCompData;
class cNet;

// Replaces the document's nets, its component list or both in one step. Constructing it
// applies the change; the creator then records it (it is not executed again). The command
// keeps whichever arrays are not in the document and frees them with itself.
class CNetlistImportCmd : public CCommand {
public:
    using Nets = std::vector<std::unique_ptr<cNet>>;
    using Components = std::vector<std::unique_ptr<cCompData>>;

    // The given lists (either may be nullptr) are moved into the document and left empty.
    CNetlistImportCmd(CTavopcbDoc& doc, Nets* pNets, Components* pComponents, bool replaceNets,
                      bool replaceComponents);
    // The same with the description shown in the undo list ("Clear net list").
    CNetlistImportCmd(const QString& description, CTavopcbDoc& doc, Nets* pNets,
                      Components* pComponents, bool replaceNets, bool replaceComponents);

    bool Do(CTavopcbDoc& doc) override;
    bool Undo(CTavopcbDoc& doc) override;
    QString GetDescription() const override;

private:
    CLinkArray m_oldLinks;                              // pad memberships of the replaced nets
    CLinkArray m_newLinks;                              // pad memberships of the nets brought in
    std::vector<std::unique_ptr<CObject>> m_nets;       // cNet, those not in the document
    std::vector<std::unique_ptr<CObject>> m_components; // cCompData, likewise
    bool m_replaceNets;
    bool m_replaceComponents;
    QString m_description;
};
