#include "dialogs/CObjectSheets.h"

#include "dialogs/CDlgArc.h"
#include "dialogs/CDlgDimLine.h"
#include "dialogs/CDlgFootprint.h"
#include "dialogs/CDlgPad.h"
#include "dialogs/CDlgPlane.h"
#include "dialogs/CDlgPoly.h"
#include "dialogs/CDlgRect.h"
#include "dialogs/CDlgText.h"
#include "dialogs/CDlgTrack.h"
#include "dialogs/CSheetProtocol.h"
#include "document/CTavopcbDoc.h"
#include "document/CTransformCmd.h"
#include "interchange/CCamOptions.h"
#include "model/DisplayUnits.h"
#include "model/LayerTable.h"
#include "model/cArc.h"
#include "model/cDimLine.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "model/cPlane.h"
#include "model/cText.h"
#include "model/cTrack.h"
#include "platform/CArchive.h"
#include "view/CTavopcbView.h"

#include <algorithm>

namespace {

// The objects whose values the confirmed sheet changes, in selection order.
template <class Sheet, class T>
std::vector<cPCBObject*> ChangedBy(Sheet& sheet, const std::vector<T*>& objects)
{
    std::vector<cPCBObject*> changing;
    for (T* p : objects)
        if (sheet.Changes(*p))
            changing.push_back(p);
    return changing;
}

enum class SheetKind { None, Box, Bitmap, Arc, Track, Poly, Plane, Text, DimLine, Footprint, Pad };

SheetKind KindOf(const cPCBObject& object)
{
    switch (object.ClassType()) {
    case cPCBObject::kTypeRectangle:
    case cPCBObject::kTypeObround:
    case cPCBObject::kTypeEllipse:
        return dynamic_cast<const cRect*>(&object) ? SheetKind::Box : SheetKind::None;
    case cPCBObject::kTypeBitmap:
        return dynamic_cast<const cRect*>(&object) ? SheetKind::Bitmap : SheetKind::None;
    case cPCBObject::kTypeArc:
        return dynamic_cast<const cArc*>(&object) ? SheetKind::Arc : SheetKind::None;
    case cPCBObject::kTypeTrack:
        return dynamic_cast<const cTrack*>(&object) ? SheetKind::Track : SheetKind::None;
    case cPCBObject::kTypePoly:
        return dynamic_cast<const cPoly*>(&object) ? SheetKind::Poly : SheetKind::None;
    case cPCBObject::kTypePlane:
        return dynamic_cast<const cPlane*>(&object) ? SheetKind::Plane : SheetKind::None;
    case cPCBObject::kTypeText:
        return dynamic_cast<const cText*>(&object) ? SheetKind::Text : SheetKind::None;
    case cPCBObject::kTypeDimLine:
        return dynamic_cast<const cDimLine*>(&object) ? SheetKind::DimLine : SheetKind::None;
    case cPCBObject::kTypeFootPrint:
        return dynamic_cast<const cFootPrint*>(&object) ? SheetKind::Footprint : SheetKind::None;
    case cPCBObject::kTypePad:
        return dynamic_cast<const cPad*>(&object) ? SheetKind::Pad : SheetKind::None;
    default:
        return SheetKind::None;
    }
}

// The object's record, to tell whether an edit copy differs from it.
QByteArray RecordOf(cPCBObject& object)
{
    CArchive ar;
    object.Serialize(ar);
    return ar.TakeBuffer();
}

// Edit copies of the objects made by apply, for those objects the copy differs from. Both
// sides are unowned copies, so a label's footprint reference does not count as a change.
template <class T, class F>
void CopiesOf(const std::vector<cPCBObject*>& objects, F apply, std::vector<cPCBObject*>& changed,
              std::vector<std::unique_ptr<cPCBObject>>& copies)
{
    for (cPCBObject* p : objects) {
        std::unique_ptr<cPCBObject> pCopy = p->Clone(nullptr);
        apply(static_cast<T&>(*pCopy));
        std::unique_ptr<cPCBObject> pSame = p->Clone(nullptr);
        if (RecordOf(*pCopy) == RecordOf(*pSame))
            continue;
        changed.push_back(p);
        copies.push_back(std::move(pCopy));
    }
}

} // namespace

bool CObjectSheets::EditTracks(CTavopcbDoc& doc, const std::vector<cPoly*>& objects,
                               const QString& caption, const QString& description,
                               CTavopcbView* pView, const COLORREF* colours, std::uint32_t layers,
                               bool tracks)
{
    QWidget* pParent = pView ? pView->window() : nullptr;
    CDlgTrack trackSheet(caption, pParent);
    CDlgPoly polySheet(caption, pParent);
    CPageTrack& page = tracks ? trackSheet.Page() : polySheet.Page();
    CPropertySheet& sheet = tracks ? trackSheet.Sheet() : polySheet.Sheet();
    if (tracks)
        trackSheet.InitFromSelection(objects);
    else
        polySheet.InitFromSelection(objects);
    page.m_enabledLayers = layers;
    for (int i = 0; i < kColourCount; ++i)
        page.m_colours[i] = colours[i];
    if (m_run(sheet) != QDialog::Accepted)
        return false;
    // Only the objects that change take part in the edit.
    std::vector<cPCBObject*> changing;
    for (cPoly* p : objects)
        if (tracks ? trackSheet.Changes(*p) : polySheet.Changes(*p))
            changing.push_back(p);
    if (changing.empty())
        return false;
    auto cmd = std::make_unique<CTransformCmd>(doc, changing);
    cmd->Begin();
    for (cPCBObject* p : cmd->GetCopies()) {
        if (tracks)
            trackSheet.Apply(static_cast<cPoly&>(*p));
        else
            polySheet.Apply(static_cast<cPoly&>(*p));
    }
    cmd->SetDescription(description);
    if (cmd->Commit(CTransformCmd::kCommitAll))
        doc.GetHistory().Record(std::move(cmd));
    return true;
}

bool CObjectSheets::EditPlanes(CTavopcbDoc& doc, const std::vector<cPlane*>& planes,
                               QWidget* pParent)
{
    CDlgPlane dialog(
        CSheetProtocol::Caption(QStringLiteral("Power Plane Properties"), planes.size()), pParent);
    QStringList nets;
    doc.ForEachNet([&nets](cNet& net) { nets.append(net.m_name); });
    dialog.InitFromSelection(planes, nets, -1);
    if (m_run(dialog.Sheet()) != QDialog::Accepted)
        return false;
    const std::vector<cPCBObject*> changing = ChangedBy(dialog, planes);
    // The planes of the selection as they are after the edit: the edit copies replace the
    // planes that changed.
    std::vector<cPlane*> after = planes;
    std::unique_ptr<CTransformCmd> cmd;
    if (!changing.empty()) {
        cmd = std::make_unique<CTransformCmd>(doc, changing);
        cmd->Begin();
        for (std::size_t i = 0; i < changing.size(); ++i) {
            auto& copy = static_cast<cPlane&>(*cmd->GetCopies()[i]);
            dialog.Apply(copy);
            std::replace(after.begin(), after.end(), static_cast<cPlane*>(changing[i]), &copy);
        }
        cmd->SetDescription(QStringLiteral("power plane properties"));
        if (!cmd->Commit(CTransformCmd::kCommitAll)) {
            cmd.reset();
            after = planes;
        }
    }
    // "Update Now" fills the planes as they are after the edit, which joins the history only
    // once the fills are worked out: should that fail, the edit is taken back and the board
    // and its history are as they were before the sheet.
    CTavopcbDoc::PlaneFills fills;
    try {
        if (dialog.UpdateNow())
            fills = CTavopcbDoc::ComputePlaneFills(after);
    } catch (...) {
        if (cmd)
            cmd->Undo(doc);
        throw;
    }
    if (cmd)
        doc.GetHistory().Record(std::move(cmd));
    doc.ApplyPlaneFills(std::move(fills), CCamOptions::Load().Regions());
    return !changing.empty() || dialog.UpdateNow();
}

bool CObjectSheets::EditFootprints(CTavopcbDoc& doc, const std::vector<cFootPrint*>& footprints,
                                   CTavopcbView* pView)
{
    CDlgFootprint dialog(
        CSheetProtocol::Caption(QStringLiteral("Footprint Properties"), footprints.size()),
        pView ? pView->window() : nullptr);
    dialog.InitFromSelection(footprints, doc.GetOrigin().x, doc.GetOrigin().y,
                             CurrentDisplayUnits());
    if (m_run(dialog.Sheet()) != QDialog::Accepted)
        return false;
    const std::vector<cPCBObject*> changing = ChangedBy(dialog, footprints);
    if (changing.empty())
        return false;
    auto cmd = std::make_unique<CTransformCmd>(doc, changing);
    cmd->Begin(pView);
    const std::vector<cPCBObject*> copies = cmd->GetCopies();
    for (cPCBObject* pCopy : copies) {
        auto& footprint = static_cast<cFootPrint&>(*pCopy);
        dialog.Apply(footprint, pView);
        for (int slot :
             {cFootPrint::kLabelId, cFootPrint::kLabelDescription, cFootPrint::kLabelName}) {
            cText* pLabel = footprint.GetLabel(slot);
            const QByteArray text = dialog.Text(slot).toLatin1();
            if (!pLabel || dialog.ShowChoice(slot) == 0 || !dialog.GivesText(slot) ||
                pLabel->GetText() == text)
                continue;
            // The edit copy of the label takes the footprint's slot.
            static_cast<cText&>(*cmd->AddObject(pLabel)).SetText(text);
        }
        for (int slot :
             {cFootPrint::kLabelId, cFootPrint::kLabelName, cFootPrint::kLabelDescription}) {
            cText* pLabel = footprint.GetLabel(slot);
            const int show = dialog.ShowChoice(slot);
            if (show == 0 && pLabel) {
                // Let go of the label first: the link the removal keeps must lead back to
                // the footprint in the document, not to this copy.
                footprint.SetLabel(slot, nullptr);
                cmd->AddRemoved(pLabel);
            } else if (show == 1 && !pLabel) {
                const QString& text = slot == cFootPrint::kLabelId     ? footprint.GetId()
                                      : slot == cFootPrint::kLabelName ? footprint.GetName()
                                                                       : footprint.GetDescription();
                auto pNew = std::make_unique<cText>();
                pNew->LoadDefaultFont();
                pNew->SetDocument(&doc);
                footprint.SetLabel(slot, pNew.get());
                pNew->SetText(text.toLatin1());
                if (footprint.IsBottom()) {
                    pNew->SetLayer(kLayerBottomOverlay);
                    pNew->SetFlags(cText::kFlagMirrored, cText::kFlagMirrored);
                } else {
                    pNew->SetLayer(kLayerTopOverlay);
                }
                pNew->RecalcRect();
                pNew->AutoPlaceLabel();
                cmd->AddNew(std::move(pNew));
            }
        }
    }
    // Under a new identifier the pads belong to the nets that list it.
    doc.RelinkNets(&copies);
    cmd->SetDescription(QStringLiteral("footprint properties"));
    if (cmd->Commit(CTransformCmd::kCommitAll))
        doc.GetHistory().Record(std::move(cmd));
    return true;
}

bool CObjectSheets::EditPads(CTavopcbDoc& doc, const std::vector<cPad*>& pads, CTavopcbView* pView,
                             const COLORREF* colours)
{
    CDlgPad dialog(CSheetProtocol::Caption(QStringLiteral("Pad Properties"), pads.size()),
                   pView ? pView->window() : nullptr);
    dialog.InitFromSelection(pads, doc.GetOrigin().x, doc.GetOrigin().y, doc.GetEnabledLayers());
    if (pView)
        dialog.SetLayerColours(colours);
    if (m_run(dialog.Sheet()) != QDialog::Accepted)
        return false;
    const std::vector<cPCBObject*> changing = ChangedBy(dialog, pads);
    if (changing.empty())
        return false;
    auto cmd = std::make_unique<CTransformCmd>(doc, changing);
    cmd->Begin(pView);
    for (cPCBObject* pCopy : cmd->GetCopies())
        dialog.Apply(static_cast<cPad&>(*pCopy));
    cmd->SetDescription(QStringLiteral("pad properties"));
    if (cmd->Commit(CTransformCmd::kCommitAll))
        doc.GetHistory().Record(std::move(cmd));
    return true;
}

CObjectSheets::CObjectSheets() : m_run([](CPropertySheet& sheet) { return sheet.exec(); }) {}

CObjectSheets::~CObjectSheets() = default;

bool CObjectSheets::EditProperties(cPCBObject& object, IBoardView* pBoardView)
{
    const SheetKind kind = KindOf(object);
    auto* pDoc = dynamic_cast<CTavopcbDoc*>(object.GetDocument());
    if (kind == SheetKind::None || !pDoc)
        return false;
    auto* pView = dynamic_cast<CTavopcbView*>(pBoardView);
    const std::vector<cPCBObject*> objects = CSheetProtocol::Collect(
        object, pView, [kind](const cPCBObject& p) { return KindOf(p) == kind; });
    if (objects.empty())
        return false;

    const CPoint origin = pDoc->GetOrigin();
    const std::uint32_t layers = pDoc->GetEnabledLayers();
    COLORREF colours[kColourCount] = {};
    if (pView)
        for (int i = 0; i < kColourCount; ++i)
            colours[i] = pView->GetColour(i);
    std::vector<cPCBObject*> changed;
    std::vector<std::unique_ptr<cPCBObject>> copies;
    QString description;
    QWidget* pParent = pView ? pView->window() : nullptr;

    if (kind == SheetKind::Plane) {
        std::vector<cPlane*> planes;
        for (cPCBObject* p : objects)
            planes.push_back(static_cast<cPlane*>(p));
        return EditPlanes(*pDoc, planes, pParent);
    }
    if (kind == SheetKind::Footprint) {
        std::vector<cFootPrint*> footprints;
        for (cPCBObject* p : objects)
            footprints.push_back(static_cast<cFootPrint*>(p));
        return EditFootprints(*pDoc, footprints, pView);
    }
    if (kind == SheetKind::Pad) {
        std::vector<cPad*> pads;
        for (cPCBObject* p : objects)
            pads.push_back(static_cast<cPad*>(p));
        return EditPads(*pDoc, pads, pView, colours);
    }
    if (kind == SheetKind::Track || kind == SheetKind::Poly) {
        std::vector<cPoly*> polys;
        for (cPCBObject* p : objects)
            polys.push_back(static_cast<cPoly*>(p));
        const bool track = kind == SheetKind::Track;
        const QString caption = CSheetProtocol::Caption(
            track ? QStringLiteral("Track Properties") : QStringLiteral("Polygon Properties"),
            polys.size());
        return EditTracks(*pDoc, polys, caption,
                          track ? QStringLiteral("track properties")
                                : QStringLiteral("polygon properties"),
                          pView, colours, layers, track);
    }
    if (kind == SheetKind::Text) {
        std::vector<cText*> texts;
        for (cPCBObject* p : objects)
            texts.push_back(static_cast<cText*>(p));
        CDlgText dialog(CSheetProtocol::Caption(QStringLiteral("Text Properties"), texts.size()),
                        pParent);
        dialog.InitFromSelection(texts, origin.x, origin.y, layers);
        if (pView)
            dialog.SetLayerColours(colours);
        if (m_run(dialog.Sheet()) != QDialog::Accepted)
            return false;
        CopiesOf<cText>(
            objects, [&](cText& copy) { dialog.Apply(copy); }, changed, copies);
        description = QStringLiteral("text properties");
    } else if (kind == SheetKind::DimLine) {
        std::vector<cDimLine*> lines;
        for (cPCBObject* p : objects)
            lines.push_back(static_cast<cDimLine*>(p));
        CDlgDimLine dialog(
            CSheetProtocol::Caption(QStringLiteral("Dimension Line Properties"), lines.size()),
            pParent);
        dialog.InitFromSelection(lines);
        if (m_run(dialog.Sheet()) != QDialog::Accepted)
            return false;
        CopiesOf<cDimLine>(
            objects, [&](cDimLine& copy) { dialog.Apply(copy); }, changed, copies);
        description = QStringLiteral("dimension line properties");
    } else if (kind == SheetKind::Arc) {
        std::vector<cArc*> arcs;
        for (cPCBObject* p : objects)
            arcs.push_back(static_cast<cArc*>(p));
        CDlgArc dialog(CSheetProtocol::Caption(QStringLiteral("Arc Properties"), arcs.size()),
                       pParent);
        dialog.InitFromSelection(arcs, origin.x, origin.y, layers);
        if (pView)
            dialog.SetLayerColours(colours);
        if (m_run(dialog.Sheet()) != QDialog::Accepted)
            return false;
        for (cArc* pArc : arcs) {
            if (!dialog.Changes(*pArc))
                continue;
            std::unique_ptr<cPCBObject> pCopy = pArc->Clone(nullptr);
            dialog.Apply(static_cast<cArc&>(*pCopy));
            changed.push_back(pArc);
            copies.push_back(std::move(pCopy));
        }
        description = QStringLiteral("arc properties");
    } else {
        std::vector<cRect*> boxes;
        for (cPCBObject* p : objects)
            boxes.push_back(static_cast<cRect*>(p));
        const bool bitmap = kind == SheetKind::Bitmap;
        CDlgRect dialog(CSheetProtocol::Caption(bitmap ? QStringLiteral("Bitmap Properties")
                                                       : QStringLiteral("Object Properties"),
                                                boxes.size()),
                        pParent);
        dialog.InitFromSelection(boxes, origin.x, origin.y, 0, layers);
        if (pView)
            dialog.SetLayerColours(colours);
        if (m_run(dialog.Sheet()) != QDialog::Accepted)
            return false;
        for (cRect* pBox : boxes) {
            if (!dialog.Changes(*pBox))
                continue;
            std::unique_ptr<cPCBObject> pCopy = pBox->Clone(nullptr);
            dialog.Apply(static_cast<cRect&>(*pCopy));
            changed.push_back(pBox);
            copies.push_back(std::move(pCopy));
        }
        description =
            bitmap ? QStringLiteral("bitmap properties") : QStringLiteral("rectangle properties");
    }
    return CSheetProtocol::Record(*pDoc, description, std::move(changed), std::move(copies));
}
