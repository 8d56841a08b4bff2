// The board view's footprint editor and origin commands.
#include "document/CFootPrintDoc.h"
#include "document/IDocumentUi.h"
#include "model/cFootPrint.h"
#include "platform/CCmdUI.h"
#include "resources/CommandIds.h"
#include "view/COriginTool.h"
#include "view/CTavopcbView.h"
#include "view/CTool.h"

namespace {

// Command id used for both the handler and the enabling test below, so the two must stay
// registered together.
constexpr std::uint32_t kIdEditFootprint = 33086;

} // namespace

void CTavopcbView::RegisterFootprintCommands()
{
    OnCommand(kIdEditFootprint, [this] { OnEditFootprint(); });
    // The command is offered only while the dominant object exists and is a footprint;
    // OnEditFootprint repeats the test, since it can be reached without this update.
    OnUpdateCommand(kIdEditFootprint, [this](CCmdUI& ui) {
        const cPCBObject* pDominant = GetDominantObject();
        ui.Enable(pDominant && pDominant->ClassType() == cPCBObject::kTypeFootPrint);
    });
    OnCommand(kIdSetOrigin, [this] { OnSetOrigin(); });
}

void CTavopcbView::OnEditFootprint()
{
    CTavopcbDoc* pDoc = GetDocument();
    cPCBObject* pDominant = GetDominantObject();
    IDocumentUi* pUi = GetDocumentUi();
    if (!pDoc || !pUi || !pDominant || pDominant->ClassType() != cPCBObject::kTypeFootPrint)
        return;
    // The select tool takes over in the board view before the editor document is made and given
    // the footprint.
    SelectTool(CTool::kSelectTool);
    CFootPrintDoc* pEditor = pUi->NewFootprintEditor();
    if (!pEditor)
        return;
    // The cast holds because the ClassType test above has let only footprints through.
    pEditor->BeginEdit(pDoc, static_cast<cFootPrint*>(pDominant));
    pEditor->UpdateAllViews(nullptr, UpdateHint::RedrawAll);
}

void CTavopcbView::OnSetOrigin()
{
    SelectTool(COriginTool::kId);
    COriginTool::Instance().Reset();
}
