#include "app/CAppShell.h"
#include "app/CLibraryFoldersHost.h"
#include "app/CTavopcbApp.h"
#include "dialogs/CObjectSheets.h"
#include "dialogs/CProjectSettingsDlg.h"
#include "dialogs/CViewDialogs.h"
#include "document/CTavopcbDoc.h"
#include "document/CTemplateDoc.h"
#include "view/CTavopcbView.h"

int main(int argc, char* argv[])
{
    // The footprint editor has no classes of its own yet: it uses the board's.
    CDocumentKinds kinds;
    kinds.board = [] { return std::make_unique<CTavopcbDoc>(); };
    kinds.boardView = [] { return new CTavopcbView; };
    kinds.boardTemplate = [] {
        return std::make_unique<CTemplateDoc>(*GetApp().GetDocTemplate(CTavopcbApp::kBoards));
    };
    CObjectSheets objectSheets;
    CViewDialogs viewDialogs;
    CLibraryFoldersHost foldersHost;
    viewDialogs.SetFoldersHost(&foldersHost);
    kinds.pObjectUi = &objectSheets;
    kinds.pViewUi = &viewDialogs;
    kinds.projectSettings = [](CTavopcbDoc& doc, ProjectSettingsSheet& sheet) {
        return CProjectSettingsDlg::Run(doc, sheet);
    };
    return CAppShell::Run(argc, argv, std::move(kinds));
}
