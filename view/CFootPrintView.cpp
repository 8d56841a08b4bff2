/*
 * Both pad commands follow one path: CollectPads narrows the view's selection to pads, a
 * CTransformCmd is built from that selection, its copies are edited, and the command enters the
 * history only when Commit succeeds. CollectPads therefore has to run before the command is
 * created. The snap grid is read from the settings when the view starts and goes back under the
 * same keys in WriteGridSettings.
 */
#include "view/CFootPrintView.h"

#include "document/CTavopcbDoc.h"
#include "document/CTransformCmd.h"
#include "model/CAppSettings.h"
#include "model/cPad.h"
#include "platform/CCmdUI.h"
#include "platform/CUiServices.h"
#include "view/IViewUi.h"

#include <algorithm>

namespace {

const QString kSettings = QStringLiteral("Settings");
// "One or more objects are locked.\nUnlock?"
constexpr std::uint32_t kIdsUnlock = 308;
constexpr std::uint32_t kCommitFlags = CTransformCmd::kRemoveSources | CTransformCmd::kDetachTracks;

} // namespace

CFootPrintView::CFootPrintView()
{
    OnCommand(
        kIdAlignPadsToGrid, [this] { OnAlignPadsToGrid(); }, Kind::changesDocument);
    // Locked pads enable the commands too, because CollectPads can offer to unlock them. The same
    // test serves both commands.
    const auto padsSelected = [this](CCmdUI& ui) {
        ui.Enable(std::any_of(GetSelection().begin(), GetSelection().end(), [](cPCBObject* p) {
            return p->ClassType() == cPCBObject::kTypePad;
        }));
    };
    OnUpdateCommand(kIdAlignPadsToGrid, padsSelected);
    OnCommand(
        kIdRenumberPads, [this] { OnRenumberPads(); }, Kind::changesDocument);
    OnUpdateCommand(kIdRenumberPads, padsSelected);
}

CFootPrintView::~CFootPrintView() = default;

void CFootPrintView::OnInitialUpdate()
{
    CTavopcbView::OnInitialUpdate();
    const CAppSettings& app = GetSettings();
    // The last argument of each read is the default: spacing 50 by 50 in unit 1. The keys must
    // stay the same as in WriteGridSettings.
    GetSnapGrid().SetSpacing(app.GetProfileDouble(kSettings, QStringLiteral("FPGridX"), 50.0),
                             app.GetProfileDouble(kSettings, QStringLiteral("FPGridY"), 50.0),
                             app.GetProfileInt(kSettings, QStringLiteral("FPGridUnits"), 1));
}

void CFootPrintView::WriteGridSettings() const
{
    CAppSettings& app = GetSettings();
    const CSnapGrid& grid = GetSnapGrid();
    app.WriteProfileDouble(kSettings, QStringLiteral("FPGridX"), grid.GetSpacingX());
    app.WriteProfileDouble(kSettings, QStringLiteral("FPGridY"), grid.GetSpacingY());
    app.WriteProfileInt(kSettings, QStringLiteral("FPGridUnits"), grid.GetUnits());
}

std::vector<cPCBObject*> CFootPrintView::CollectPads()
{
    std::vector<cPCBObject*> pads;
    bool lockedSeen = false;
    for (cPCBObject* p : GetSelection()) {
        if (p->ClassType() != cPCBObject::kTypePad)
            continue;
        if (p->GetFlags() & cPCBObject::kFlagLocked)
            lockedSeen = true;
        else
            pads.push_back(p);
    }
    // Locked pads matter only when no unlocked pad is selected. Three unlocked and one locked give
    // the three without a question; two locked ones alone bring up the question, and Yes gives
    // both. With no pad at all nothing is asked and the selection stays as it was.
    if (pads.empty()) {
        if (!lockedSeen || GetUiServices().MessageBoxId(kIdsUnlock, MsgButtons::YesNo,
                                                        MsgIcon::Question) != MsgResult::Yes)
            return {};
        for (cPCBObject* p : GetSelection())
            if (p->ClassType() == cPCBObject::kTypePad)
                pads.push_back(p);
    }
    // The callers build their command from GetSelection(), not from the returned list, so other
    // object types and skipped locked pads must leave the selection here.
    SetSelection(pads);
    return pads;
}

void CFootPrintView::OnAlignPadsToGrid()
{
    CTavopcbDoc* pDoc = GetDocument();
    // CollectPads can ask the user and change the selection, so it runs only once a document is
    // known to exist.
    if (!pDoc || CollectPads().empty())
        return;
    auto pCmd = std::make_unique<CTransformCmd>(*pDoc, GetSelection());
    pCmd->SetDescription(QStringLiteral("align pads to grid"));
    if (!pCmd->Begin(this))
        return;
    // The cast relies on CollectPads having left only pads in the selection. A centre at (120, 80)
    // whose grid point is (100, 100) gives an offset of (-20, 20).
    for (cPCBObject* pCopy : pCmd->GetCopies()) {
        const CPoint c = static_cast<cPad*>(pCopy)->GetCenter();
        const CPoint g = GetSnapGrid().SnapPoint(c.x, c.y);
        pCopy->Offset(g.x - c.x, g.y - c.y);
        // Locked pads get this far only after the user agreed to unlock them, so the locked flag
        // is dropped along with the move.
        pCopy->SetFlags(0, cPCBObject::kFlagLocked);
    }
    if (pCmd->Commit(kCommitFlags))
        pDoc->GetHistory().Record(std::move(pCmd));
}

void CFootPrintView::OnRenumberPads()
{
    IViewUi* pUi = GetViewUi();
    PadRenumberChoice choice;
    if (!pUi || !pUi->RunRenumberPads(*this, choice))
        return;
    RenumberPads(choice.start, choice.radial, choice.SortSettings());
}

void CFootPrintView::RenumberPads(const QString& start, bool radial, PadSortSettings settings)
{
    CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc || CollectPads().empty())
        return;
    auto pCmd = std::make_unique<CTransformCmd>(*pDoc, GetSelection());
    pCmd->SetDescription(QStringLiteral("renumber pads"));
    if (!pCmd->Begin(this))
        return;
    std::vector<cPad*> pads;
    for (cPCBObject* pCopy : pCmd->GetCopies()) {
        pCopy->SetFlags(0, cPCBObject::kFlagLocked);
        pads.push_back(static_cast<cPad*>(pCopy));
    }
    // Radial order replaces whatever centre the caller passed; settings is a by-value copy, so the
    // caller's own stays unchanged.
    if (radial) {
        settings.centre = pDoc->GetOrigin();
    }
    SortPadsForRenumbering(pads, radial, settings);
    // One name is requested per pad, after sorting, so that names[i] belongs to the i-th pad in
    // the chosen order.
    const std::vector<QString> names = RenumberNames(start, pads.size());
    for (std::size_t i = 0; i < pads.size(); ++i)
        pads[i]->SetPinName(names[i]);
    if (pCmd->Commit(kCommitFlags))
        pDoc->GetHistory().Record(std::move(pCmd));
}
