#include "document/CDRCTask.h"
#include "document/CTavopcbDoc.h"
#include "document/IDRCShell.h"
#include "model/CDRCErrorList.h"
#include "resources/CommandIds.h"
#include "view/CTavopcbView.h"
#include "view/IViewUi.h"

namespace {

// Command ids of the Tools menu and the DRC page's menu.

} // namespace

void CTavopcbView::RegisterDRCCommands()
{
    OnCommand(kIdDesignRuleCheck, [this] { OnDesignRuleCheck(); });
    OnCommand(kIdZoomToError, [this] {
        int index = -1;
        if (const IDRCShell* pShell = GetDRCShell(); pShell && pShell->GetLastClickedError(index))
            OnErrorListMessage(index);
    });
    OnUpdateCommand(kIdZoomToError, [this](CCmdUI& ui) { ui.Enable(CanZoomToError()); });
    // The page carries these out itself; a board view keeps them enabled.
    OnUpdateCommand(kIdDRCOptions, [](CCmdUI& ui) { ui.Enable(); });
    OnUpdateCommand(kIdCopyReport, [](CCmdUI& ui) { ui.Enable(); });
}

void CTavopcbView::OnDesignRuleCheck()
{
    CTavopcbDoc* pDoc = GetDocument();
    IViewUi* pUi = GetViewUi();
    // Without the dialog there is no run.
    if (!pDoc || !pUi)
        return;
    CDRCTask::Run(*pDoc, [&](CDRCProgress& progress) { pUi->RunDRCProgress(*this, progress); });
}

void CTavopcbView::OnErrorListMessage(int index)
{
    CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc)
        return;
    // A negative index names no error: the marks go all the same.
    const std::size_t at = index < 0 ? pDoc->GetErrorList().GetCount() : std::size_t(index);
    pDoc->GetErrorList().ZoomToError(*pDoc, *this, at);
}

bool CTavopcbView::CanZoomToError() const
{
    CTavopcbDoc* pDoc = GetDocument();
    const IDRCShell* pShell = GetDRCShell();
    int index = -1;
    if (!pDoc || !pShell || !pShell->GetLastClickedError(index) || index < 0)
        return false;
    return pDoc->GetErrorList().IsErrorValid(*pDoc, std::size_t(index));
}
