#include "view/CTavopcbView.h"

#include "document/CTavopcbDoc.h"
#include "interchange/CCamExport.h"
#include "platform/CUiServices.h"
#include "resources/CommandIds.h"
#include "view/ICamExportUi.h"

namespace {

ICamExportUi* g_pCamExportUi = nullptr;

} // namespace

ICamExportUi* GetCamExportUi()
{
    return g_pCamExportUi;
}

ICamExportUi* SetCamExportUi(ICamExportUi* pUi)
{
    ICamExportUi* previous = g_pCamExportUi;
    g_pCamExportUi = pUi;
    return previous;
}

void CTavopcbView::RegisterCamCommands()
{
    OnCommand(kIdExportCamFiles, [this] { OnExportCamFiles(); });
}

void CTavopcbView::OnExportCamFiles()
{
    CTavopcbDoc* pDoc = GetDocument();
    ICamExportUi* pUi = GetCamExportUi();
    if (!pDoc || !pUi)
        return;
    CCamExportRequest request = CCamExport::MakeRequest(*pDoc);
    if (!pUi->RunCamSheet(*pDoc, request))
        return;
    // The sheet stores the General page's values only when it was shown; the run uses what
    // the request holds either way.
    CCamExport::Result result;
    {
        CWaitCursor wait;
        result = CCamExport::Run(*pDoc, request.folder, request.entries, request.options,
                                 [pUi](const QString& text) { pUi->OutputMessage(text); });
    }
    if (result.refused) {
        GetUiServices().MessageBox(result.error, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    if (!result.reportPath.isEmpty())
        GetUiServices().OpenWithDefaultProgram(result.reportPath);
}
