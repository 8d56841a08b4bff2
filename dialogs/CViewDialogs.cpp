#include "dialogs/CViewDialogs.h"

#include "model/CAppSettings.h"
#include "dialogs/CCamExportSheet.h"
#include "dialogs/CPrintOptionsSheet.h"
#include "document/CTavopcbDoc.h"
#include "view/CTavopcbView.h"

CViewDialogs::CViewDialogs()
    : m_run([](CPropertySheet& sheet) { return sheet.exec(); }),
      m_runFolders([](CDlgFolders& dlg) { return dlg.exec(); })
{
}

void CViewDialogs::RunLibraryFolders(CTavopcbView& view)
{
    if (!m_pFoldersHost)
        return;
    CDlgFolders dlg(*m_pFoldersHost, view.window());
    m_runFolders(dlg);
}

CViewDialogs::~CViewDialogs() = default;

bool CViewDialogs::RunPrintOptions(CTavopcbView& view)
{
    CPrintSettings& settings = GetSettings().m_printSettings;
    const CTavopcbDoc* pDoc = view.GetDocument();
    CPrintOptionsSheet sheet(view.window());
    sheet.Fill(settings, pDoc ? pDoc->GetEnabledLayers() : 0);
    if (m_run(sheet.Sheet()) != QDialog::Accepted)
        return false;
    sheet.Apply(settings);
    settings.Save();
    return true;
}

bool CViewDialogs::RunCamExport(CTavopcbView& view, CCamExportRequest& request)
{
    CCamExportSheet sheet(view.window());
    sheet.Fill(request);
    if (m_run(sheet.Sheet()) != QDialog::Accepted)
        return false;
    sheet.Apply(request);
    return true;
}
