#pragma once

#include "model/BoardCoord.h"

class cPCBObject;

// What the board document asks of its board views beyond update hints. A view of a board
// document implements it next to CViewBase; views without it are skipped.
class IDocumentView {
public:
    virtual ~IDocumentView() = default;
    // Brings the board rectangle (micrometres) into view.
    virtual void ZoomToRect(const CRect& rect) = 0;
    // Selects the object alone, with the objects linked to it (a footprint's labels).
    virtual void SelectAlone(cPCBObject* pObject) = 0;
};
