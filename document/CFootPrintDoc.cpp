/*
 * Edits a footprint as a document of its own. BeginEdit fills it with clones of the footprint's
 * children, so the source document stays as it is while the user works. SaveModified then moves
 * the edited objects into a copy of the footprint held by a transform command, commits that and
 * records it in the source's history, so the whole edit can be undone there as one step. Saving to
 * a file is switched off here.
 */
#include "document/CFootPrintDoc.h"

#include "document/CCommandHistory.h"
#include "document/CTransformCmd.h"
#include "document/IDocumentView.h"
#include "model/CLinkArray.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "platform/CCmdUI.h"
#include "platform/CDocManager.h"
#include "platform/CDocTemplate.h"
#include "platform/CViewBase.h"
#include "resources/CommandIds.h"

#include <algorithm>

TAVO_IMPLEMENT_DYNAMIC(CFootPrintDoc, CTavopcbDoc)

namespace {

constexpr std::uint32_t kAllLayers = 0xFFFFFFFF;
// Room around the footprint in the editor's board rectangle (micrometres).
constexpr std::int32_t kEditorMargin = 5000;

CRect Unite(CRect a, const CRect& b)
{
    a.left = std::min(a.left, b.left);
    a.top = std::min(a.top, b.top);
    a.right = std::max(a.right, b.right);
    a.bottom = std::max(a.bottom, b.bottom);
    return a;
}

} // namespace

CFootPrintDoc::CFootPrintDoc()
{
    SetEnabledLayers(kAllLayers);
    OnUpdateCommand(kIdFileClose, [this](CCmdUI& ui) {
        ui.Enable(true);
        // Another editor's text may still be on the shared menu item.
        const QString text = CloseMenuText();
        ui.SetText(text.isEmpty() ? QStringLiteral("&Close") : text);
    });
    for (const std::uint32_t id : {kIdFileSave, kIdFileSaveAs})
        OnUpdateCommand(id, [](CCmdUI& ui) { ui.Enable(false); });
}

bool CFootPrintDoc::DoSave(const QString&, bool)
{
    // Refused without touching the disk, in line with the disabled Save and Save As items; changes
    // leave the editor through SaveModified.
    return false;
}

CFootPrintDoc::~CFootPrintDoc() = default;

bool CFootPrintDoc::OnNewDocument()
{
    if (!CTavopcbDoc::OnNewDocument())
        return false;
    SetEnabledLayers(kAllLayers);
    return true;
}

void CFootPrintDoc::Serialize(CArchive&) {}

void CFootPrintDoc::BeginEdit(CTavopcbDoc* pSource, cFootPrint* pFootprint)
{
    m_pSource = pSource;
    m_pFootprint = pFootprint;
    OwnedObjects copies;
    CRect area;
    try {
        for (const auto& pChild : pFootprint->GetChildren()) {
            std::unique_ptr<cPCBObject> pCopy = pChild->Clone(this);
            if (!pCopy)
                continue;
            const CRect r = pChild->GetBoundingRect().Normalized();
            // The first copy sets the area, so the corners of the default rectangle never enter
            // the union.
            area = copies.empty() ? r : Unite(area, r);
            copies.push_back(std::move(pCopy));
        }
    } catch (...) {
        // A failure halfway leaves an empty document; the clones made so far go with the local
        // array.
        DeleteContents();
        throw;
    }
    AddObjects(std::move(copies), kSetDocument);
    // Children spanning 0 to 2000 across give an outline from -5000 to 7000.
    SetOutlineRect({area.left - kEditorMargin, area.top - kEditorMargin, area.right + kEditorMargin,
                    area.bottom + kEditorMargin});
    RecalcExtents();
    for (CViewBase* pView : GetViews())
        if (auto* pBoardView = dynamic_cast<IDocumentView*>(pView))
            pBoardView->ZoomToRect(GetExtents());
    SetTitle(QStringLiteral("Footprint Editor - ") + pFootprint->GetName());
    const CPoint origin = pFootprint->GetOrigin();
    SetOrigin(origin.x, origin.y, false);
    // Cleared last, so that loading does not count as an edit: SaveModified writes back only when
    // the flag is set.
    SetModifiedFlag(false);
}

QString CFootPrintDoc::CloseMenuText() const
{
    if (!m_pSource || !SourceIsOpen())
        return {};
    return QStringLiteral("&Close and Update %1").arg(m_pSource->GetTitle());
}

bool CFootPrintDoc::SourceIsOpen() const
{
    const CDocTemplate* pTemplate = GetDocTemplate();
    const CDocManager* pManager = pTemplate ? pTemplate->GetDocManager() : nullptr;
    if (!pManager)
        return true; // an editor outside the program's windows (tests) keeps its board
    // The source pointer is only compared with the open documents, not followed, so the test also
    // works after that document has closed.
    const std::vector<CDocument*> documents = pManager->GetDocuments();
    return std::find(documents.begin(), documents.end(), m_pSource) != documents.end();
}

bool CFootPrintDoc::SaveModified()
{
    EndViewInteraction();
    Hint(UpdateHint::ClearSelection);
    if (!m_pSource)
        return CTavopcbDoc::SaveModified();
    if (!IsModified())
        return true;
    // The order matters: the source may be asked about the footprint only once it is known to be
    // open.
    if (!SourceIsOpen() || !m_pSource->Contains(m_pFootprint))
        return true;
    // An editor left empty has nothing to write back: the footprint stays as it was.
    if (GetObjectCount() == 0)
        return true;
    // The editor's own undo steps go first, as the objects they worked on are about to leave this
    // document.
    GetHistory().RemoveAll();

    const std::vector<cPCBObject*> selection{m_pFootprint};
    m_pSource->Hint(UpdateHint::SetSelection, UpdateArg::Pointer(&selection));
    auto pCmd = std::make_unique<CTransformCmd>(*m_pSource, std::vector<cPCBObject*>{m_pFootprint});
    pCmd->SetDescription(QStringLiteral("footprint edit"));
    // The cast below relies on exactly one copy, that of the footprint; otherwise nothing is
    // written back.
    if (!pCmd->Begin() || pCmd->GetCopies().size() != 1)
        return true;
    auto& copy = static_cast<cFootPrint&>(*pCmd->GetCopies().front());

    // The copy's old children go, with their links to the rest of the board.
    {
        std::vector<cPCBObject*> oldChildren;
        for (const auto& pChild : copy.GetChildren())
            oldChildren.push_back(pChild.get());
        CLinkArray links;
        links.CollectAndBreak(oldChildren);
        copy.TakeChildren();
    }
    std::vector<cPCBObject*> mine;
    for (const auto& pObject : GetObjects())
        mine.push_back(pObject.get());
    CLinkArray links;
    // Links are broken while the objects still belong to the editor; RelinkNets connects the
    // finished copy to the source's nets further down.
    links.CollectAndBreak(mine);
    for (auto& pObject : RemoveObjects(mine, 0)) {
        pObject->SetDocument(m_pSource);
        copy.AddChild(std::move(pObject));
    }
    // The rect becomes the union of the new children.
    copy.RecalcBounds();
    copy.SetOrigin(GetOrigin());
    std::vector<cPCBObject*> copies = pCmd->GetCopies();
    m_pSource->RelinkNets(&copies);
    // The history takes the command over only after a successful commit; otherwise it is destroyed
    // on return.
    if (pCmd->Commit(CTransformCmd::kCommitAll))
        m_pSource->GetHistory().Record(std::move(pCmd));
    SetModifiedFlag(false);
    return true;
}
