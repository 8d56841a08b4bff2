#pragma once

#include <QString>

class CFootPrintDoc;
class CTavopcbDoc;
struct ProjectSettingsSheet;

// What the board document needs from the windows around it: the Netlist page's refresh and
// the dialogs its own commands open. The shell installs one with SetDocumentUi; without one
// the notifications go nowhere and every dialog is cancelled, so documents work headless.
class IDocumentUi {
public:
    virtual ~IDocumentUi() = default;
    // The Netlist page refreshes itself at idle time.
    virtual void UpdateNetlistPane(CTavopcbDoc* pDoc) = 0;
    // Runs the "Project Settings" sheet on the filled pages; true when it ended with OK, the
    // pages then hold what the user entered.
    virtual bool RunProjectSettings(CTavopcbDoc& doc, ProjectSettingsSheet& sheet) = 0;
    // Progress and problems of long operations (imports, manufacturing export) for the output
    // window; a form feed in the text clears it first.
    virtual void OutputMessage(const QString& text) { (void)text; }
    // A new, empty footprint editor in a window of its own; nullptr when none can be made.
    virtual CFootPrintDoc* NewFootprintEditor() { return nullptr; }
    // A new, untitled board from the board template in a window of its own, as File New
    // makes it (the board imports fill it); nullptr when none can be made.
    virtual CTavopcbDoc* NewBoard() { return nullptr; }
};

// The installed one, or nullptr.
IDocumentUi* GetDocumentUi();
// Installs one (not owned) and returns the previous one; nullptr removes it.
IDocumentUi* SetDocumentUi(IDocumentUi* pUi);
