#pragma once

#include "document/CMultiCmd.h"

#include <vector>

class cFootPrint;
class cPCBObject;

// "ungroup footprint": a footprint gives way to copies of its children placed where they
// were on the board (layers mirrored for a bottom-side footprint). The copies take over the
// children's tracks and nets, so routed pads stay routed; undo puts the footprint back with
// its own links.
class CUngroupCmd : public CMultiCmd {
    TAVO_DECLARE_DYNAMIC(CUngroupCmd)
public:
    CUngroupCmd();
    ~CUngroupCmd() override;

    // Ungroups the footprint of the document, the command then being done; false when
    // nothing changed.
    bool Apply(CTavopcbDoc& doc, cFootPrint& footprint);

private:
    std::vector<cPCBObject*> m_added;
};
