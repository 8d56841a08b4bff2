/*
 * Wires the program together and runs it: the factories and dialog objects go into one record that
 * CAppShell::Run receives, and its result becomes the exit code.
 */
#include "app/CAppShell.h"
#include "app/CAppToolUi.h"
#include "app/CLibraryFoldersHost.h"
#include "app/CTavopcbApp.h"
#include "dialogs/CObjectSheets.h"
#include "dialogs/CProjectSettingsDlg.h"
#include "dialogs/CViewDialogs.h"
#include "document/CFootPrintDoc.h"
#include "document/CTavopcbDoc.h"
#include "document/CTemplateDoc.h"
#include "platform/HeapSettings.h"
#include "view/CFootPrintView.h"
#include "view/CTavopcbView.h"

int main(int argc, char* argv[])
{
    ApplyHeapSettings();
    CDocumentKinds kinds;
    kinds.board = [] { return std::make_unique<CTavopcbDoc>(); };
    kinds.boardView = [] { return new CTavopcbView; };
    kinds.footprint = [] { return std::make_unique<CFootPrintDoc>(); };
    kinds.footprintView = [] { return new CFootPrintView; };
    kinds.boardTemplate = [] {
        // The board template is looked up when a template document is made, not while the record
        // is being filled.
        return std::make_unique<CTemplateDoc>(*GetApp().GetDocTemplate(CTavopcbApp::kBoards));
    };
    CObjectSheets objectSheets;
    CViewDialogs viewDialogs;
    CLibraryFoldersHost foldersHost;
    viewDialogs.SetFoldersHost(&foldersHost);
    // Only addresses go into the record, so these locals must live until Run has returned.
    kinds.pObjectUi = &objectSheets;
    kinds.pViewUi = &viewDialogs;
    kinds.projectSettings = [](CTavopcbDoc& doc, ProjectSettingsSheet& sheet) {
        return CProjectSettingsDlg::Run(doc, sheet);
    };
    CAppToolUi toolUi;
    IToolUi* pPreviousToolUi = SetToolUi(&toolUi);
    const int result = CAppShell::Run(argc, argv, std::move(kinds));
    // Done while toolUi still exists, so the installed pointer does not outlive it.
    SetToolUi(pPreviousToolUi);
    return result;
}
