#pragma once

#include "document/CTavopcbDoc.h"

class CDocTemplate;

// Opens a board template (.btm, the board file layout) as a new untitled board: the
// template's contents move into a board made by the board template, and the template
// document itself is discarded.
class CTemplateDoc : public CTavopcbDoc {
    TAVO_DECLARE_DYNAMIC(CTemplateDoc)
public:
    // boardTemplate makes the new boards; it outlives every template document.
    explicit CTemplateDoc(CDocTemplate& boardTemplate);

    // Always false, so the template document is discarded; the new board stays open.
    bool OnOpenDocument(const QString& path) override;

private:
    CDocTemplate& m_boardTemplate;
};
