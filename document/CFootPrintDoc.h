#pragma once

#include "document/CTavopcbDoc.h"

class cFootPrint;

// The footprint editor's document: the children of one footprint of a board as loose objects
// of their own, in the footprint's coordinates. Closing the editor writes them back into the
// footprint as one "footprint edit" step of the board's history. The document never reads or
// writes a file.
class CFootPrintDoc : public CTavopcbDoc {
    TAVO_DECLARE_DYNAMIC(CFootPrintDoc)
public:
    // Every layer is enabled while a footprint is drawn.
    CFootPrintDoc();
    ~CFootPrintDoc() override;

    bool OnNewDocument() override;
    void Serialize(CArchive& ar) override;

    // Copies the footprint's children into this document; the board keeps its own objects.
    void BeginEdit(CTavopcbDoc* pSource, cFootPrint* pFootprint);
    // Writes the edit back without asking; true always lets the window close. An edit whose
    // board was closed or whose footprint left the board is dropped.
    bool SaveModified() override;
    // Writes nothing and returns false: the edit has no file of its own and goes back into the
    // board when the window closes (saving the empty contents would make an empty file).
    bool DoSave(const QString& path, bool replace = true) override;
    // "&Close and Update <board>" with a source board, else empty (the standard text).
    QString CloseMenuText() const;

private:
    bool SourceIsOpen() const;

    CTavopcbDoc* m_pSource = nullptr;   // not owned
    cFootPrint* m_pFootprint = nullptr; // in the source document
};
