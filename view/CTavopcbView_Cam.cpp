/*
 * Handles the CAM export command from the first question to the finished report. Planes that need
 * updating are offered for it first, since the export reads the document as it stands. A request
 * made from the document then passes through the view's UI, where the user can cancel, and the
 * export runs on what it holds. Refusals and failures end in a warning; otherwise a report, if one
 * was written, is opened.
 */
#include "document/CTavopcbDoc.h"
#include "document/IDocumentUi.h"
#include "interchange/CCamExport.h"
#include "model/cPlane.h"
#include "platform/CUiServices.h"
#include "resources/CommandIds.h"
#include "view/CTavopcbView.h"
#include "view/IViewUi.h"

#include <QDir>

void CTavopcbView::RegisterCamCommands()
{
    OnCommand(kIdExportCamFiles, [this] { OnExportCamFiles(); });
}

void CTavopcbView::OnExportCamFiles()
{
    CTavopcbDoc* pDoc = GetDocument();
    IViewUi* pUi = GetViewUi();
    if (!pDoc || !pUi || !OfferPlaneUpdates(*pDoc))
        return;
    CCamExportRequest request = CCamExport::MakeRequest(*pDoc);
    if (!pUi->RunCamExport(*this, request))
        return;
    // The sheet stores the General page's values only when it was shown; the run uses what
    // the request holds either way.
    CCamExport::Result result;
    {
        // The inner scope drops the wait cursor before a message box can appear.
        CWaitCursor wait;
        result = CCamExport::Run(*pDoc, request.folder, request.entries, request.options,
                                 [](const QString& text) {
                                     // Looked up for each message; without a document UI the text
                                     // is dropped and the export goes on.
                                     if (IDocumentUi* pOutput = GetDocumentUi())
                                         pOutput->OutputMessage(text);
                                 });
    }
    if (result.refused || !result.failure.isEmpty()) {
        GetUiServices().MessageBox(result.refused ? result.error : result.failure, MsgButtons::Ok,
                                   MsgIcon::Warning);
        return;
    }
    if (!result.reportPath.isEmpty() && !GetUiServices().OpenWithDefaultProgram(result.reportPath))
        GetUiServices().MessageBox(
            QStringLiteral("The manufacturing report has been written to %1, but no program on "
                           "this desktop can show it.")
                .arg(QDir::toNativeSeparators(result.reportPath)),
            MsgButtons::Ok, MsgIcon::Information);
}

// Returns false only on Cancel. No exports with the old fill, and nothing is asked when no plane
// needs updating.
bool CTavopcbView::OfferPlaneUpdates(CTavopcbDoc& doc)
{
    const std::vector<cPlane*> planes = doc.PlanesNeedingUpdate(true);
    if (planes.empty())
        return true;
    // The files would hold the planes' old copper: pads placed since the fill sit in it
    // without clearance.
    const MsgResult answer = GetUiServices().MessageBox(
        QStringLiteral("Power plane needs updating.\nUpdate the power planes before the export?"),
        MsgButtons::YesNoCancel, MsgIcon::Question);
    if (answer == MsgResult::Cancel)
        return false;
    if (answer == MsgResult::Yes)
        doc.UpdatePlanes(planes, CCamOptions::Load().Regions());
    return true;
}
