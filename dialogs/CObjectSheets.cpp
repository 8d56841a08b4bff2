/*
 * Opens the property sheet that fits an object and writes the confirmed values back through the
 * undo history. EditProperties works out the kind of the object, gathers the objects of that kind
 * and hands them to the matching Edit method. Each of these fills its dialog, runs it through
 * m_run and goes on only when it was accepted. The values go into edit copies, not into the
 * objects themselves. Tracks, polygons, planes, footprints and pads drive a CTransformCmd
 * directly, while texts, dimension lines, arcs and boxes prepare their copies first and pass them
 * to CSheetProtocol::Record.
 */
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

// Picks the sheet by type code and then confirms the class with dynamic_cast, so an object whose
// code and class disagree gets None and no sheet. The unchecked casts further down rest on this.
// Rectangles, obrounds and ellipses share Box and can be edited together; a bitmap is a cRect too
// but has a kind of its own, so it is not mixed with them.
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
    // Comparing bytes covers whatever Serialize writes, without a comparison for each class. A
    // value that Serialize leaves out would not count as a change.
    CArchive ar;
    object.Serialize(ar);
    return ar.TakeBuffer();
}

// The objects a sheet changes and their edit copies, in the same order.
struct EditCopies {
    std::vector<cPCBObject*> changed;
    std::vector<std::unique_ptr<cPCBObject>> copies;
};

// Edit copies of the objects made by apply, for those objects the copy differs from. Both
// sides are unowned copies, so a label's footprint reference does not count as a change.
template <class T, class F> EditCopies CopiesOf(const std::vector<T*>& objects, F apply)
{
    EditCopies edit;
    for (T* p : objects) {
        // The sheet's values are applied first and the comparison decides afterwards: when the
        // object already has the confirmed values, the two records are equal and the object stays
        // out of the undo step.
        std::unique_ptr<cPCBObject> pCopy = p->Clone(nullptr);
        apply(static_cast<T&>(*pCopy));
        std::unique_ptr<cPCBObject> pSame = p->Clone(nullptr);
        if (RecordOf(*pCopy) == RecordOf(*pSame))
            continue;
        edit.changed.push_back(p);
        edit.copies.push_back(std::move(pCopy));
    }
    return edit;
}

// The objects of a kind, as the sheet of that kind takes them.
template <class T> std::vector<T*> As(const std::vector<cPCBObject*>& objects)
{
    std::vector<T*> typed;
    typed.reserve(objects.size());
    // The cast is unchecked. It relies on EditProperties passing KindOf as the filter when it
    // collects the objects.
    for (cPCBObject* p : objects)
        typed.push_back(static_cast<T*>(p));
    return typed;
}

// Edit copies of the objects the confirmed sheet changes, the sheet's values applied.
template <class Sheet, class T>
EditCopies ChangedCopies(Sheet& sheet, const std::vector<T*>& objects)
{
    EditCopies edit;
    for (T* p : objects) {
        // Here the sheet says beforehand whether the object changes, so unchanged objects are not
        // cloned; CopiesOf clones each object and compares records instead.
        if (!sheet.Changes(*p))
            continue;
        std::unique_ptr<cPCBObject> pCopy = p->Clone(nullptr);
        sheet.Apply(static_cast<T&>(*pCopy));
        edit.changed.push_back(p);
        edit.copies.push_back(std::move(pCopy));
    }
    return edit;
}

// The edit copies take the places of their objects in one undo step.
bool Record(CTavopcbDoc& doc, const QString& description, EditCopies edit)
{
    // Both lists are moved because the copies are held by unique_ptr. When the sheet changed
    // nothing they arrive empty, and the result is what CSheetProtocol::Record answers to that.
    return CSheetProtocol::Record(doc, description, std::move(edit.changed),
                                  std::move(edit.copies));
}

} // namespace

// Serves both tracks and polygons, which share the page type and the cPoly interface. Both dialogs
// are constructed, but only the one chosen by tracks is filled, run and asked for its values. It
// must live until the last Apply, since the values are read from it after the sheet has closed.
// The colours array must hold at least kColourCount entries.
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
    // An accepted sheet that alters no object returns false before a command exists, so the
    // history gets no empty step.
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
    // A command whose Commit returns false is not recorded; it is destroyed when the method
    // returns.
    if (cmd->Commit(CTransformCmd::kCommitAll))
        doc.GetHistory().Record(std::move(cmd));
    return true;
}

// Edits the planes and, if the dialog asks for it, refills them. The order is commit, compute the
// fills, record, apply the fills: the computation needs the edited planes, and it can throw, so
// the command is held back from the history until it has succeeded.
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
            // Copy i belongs to changing[i], and after must name the copy from here on. With
            // planes A, B and C where only B changes, changing is {B} and after becomes {A, copy
            // of B, C}, so the fills are computed from the new values of B and the untouched A and
            // C.
            auto& copy = static_cast<cPlane&>(*cmd->GetCopies()[i]);
            dialog.Apply(copy);
            std::replace(after.begin(), after.end(), static_cast<cPlane*>(changing[i]), &copy);
        }
        cmd->SetDescription(QStringLiteral("power plane properties"));
        if (!cmd->Commit(CTransformCmd::kCommitAll)) {
            // Without the command its copies must no longer be used, so after goes back to the
            // planes of the selection.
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
        // cmd is null when no plane changed or the commit returned false; then there is nothing to
        // take back. The exception still goes on to the caller.
        if (cmd)
            cmd->Undo(doc);
        throw;
    }
    if (cmd)
        doc.GetHistory().Record(std::move(cmd));
    doc.ApplyPlaneFills(std::move(fills), CCamOptions::Load().Regions());
    // Update Now counts as an edit by itself: with no value changed but a refill asked for, the
    // result is true although no command was recorded.
    return !changing.empty() || dialog.UpdateNow();
}

// Edits footprints together with their three labels in one command. For each footprint copy the
// dialog's values are applied first, then existing labels get new text, and last, labels are
// removed or created. The later steps read the footprint copy, so they must follow Apply.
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
    // A separate list taken before any label joins the command, so the loop and RelinkNets see
    // footprint copies only. The cast to cFootPrint below depends on that.
    const std::vector<cPCBObject*> copies = cmd->GetCopies();
    for (cPCBObject* pCopy : copies) {
        auto& footprint = static_cast<cFootPrint&>(*pCopy);
        dialog.Apply(footprint, pView);
        for (int slot :
             {cFootPrint::kLabelId, cFootPrint::kLabelDescription, cFootPrint::kLabelName}) {
            cText* pLabel = footprint.GetLabel(slot);
            const QByteArray text = dialog.Text(slot).toLatin1();
            // A label gets an edit copy only if it exists, is not about to be removed by the next
            // loop, the sheet gives a text for it and that text differs. Unchanged labels thus
            // stay out of the command. The comparison uses Latin-1 bytes, the form in which
            // SetText is given the text.
            if (!pLabel || dialog.ShowChoice(slot) == 0 || !dialog.GivesText(slot) ||
                pLabel->GetText() == text)
                continue;
            // The edit copy of the label takes the footprint's slot.
            static_cast<cText&>(*cmd->AddObject(pLabel)).SetText(text);
        }
        for (int slot :
             {cFootPrint::kLabelId, cFootPrint::kLabelName, cFootPrint::kLabelDescription}) {
            // Read again, because the loop above may have put an edit copy into the slot. Choice 0
            // removes a label that is there and 1 creates one that is missing; in other cases the
            // slot stays as it is, so choosing 1 for a footprint that has the label does not add a
            // second.
            cText* pLabel = footprint.GetLabel(slot);
            const int show = dialog.ShowChoice(slot);
            if (show == 0 && pLabel) {
                // Let go of the label first: the link the removal keeps must lead back to
                // the footprint in the document, not to this copy.
                footprint.SetLabel(slot, nullptr);
                cmd->AddRemoved(pLabel);
            } else if (show == 1 && !pLabel) {
                // Taken from the footprint copy after Apply, so a new label shows the identifier,
                // name or description as edited in this same sheet.
                const QString& text = slot == cFootPrint::kLabelId     ? footprint.GetId()
                                      : slot == cFootPrint::kLabelName ? footprint.GetName()
                                                                       : footprint.GetDescription();
                auto pNew = std::make_unique<cText>();
                pNew->LoadDefaultFont();
                pNew->SetDocument(&doc);
                // The slot gets a plain pointer while pNew still owns the text; AddNew at the end
                // hands the ownership to the command. The label is linked to its footprint before
                // it is placed.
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

// Takes the plain route: the dialog names the pads that change, the command copies just those, and
// the values are applied to the copies. The colours are used only with a view.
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

// The Edit methods show their sheets through m_run, which by default runs the sheet modally. A
// function put in its place must return QDialog::Accepted for the edit to go on.
CObjectSheets::CObjectSheets() : m_run([](CPropertySheet& sheet) { return sheet.exec(); }) {}

CObjectSheets::~CObjectSheets() = default;

// Finds the changed texts by comparing records through CopiesOf, so Apply runs on a copy of each
// selected text, even of those that turn out unchanged.
bool CObjectSheets::EditTexts(CTavopcbDoc& doc, const std::vector<cText*>& texts,
                              CTavopcbView* pView, const COLORREF* colours)
{
    CDlgText dialog(CSheetProtocol::Caption(QStringLiteral("Text Properties"), texts.size()),
                    pView ? pView->window() : nullptr);
    dialog.InitFromSelection(texts, doc.GetOrigin().x, doc.GetOrigin().y, doc.GetEnabledLayers());
    if (pView)
        dialog.SetLayerColours(colours);
    if (m_run(dialog.Sheet()) != QDialog::Accepted)
        return false;
    return Record(doc, QStringLiteral("text properties"),
                  CopiesOf(texts, [&](cText& copy) { dialog.Apply(copy); }));
}

// Works like EditTexts, but the dialog needs neither the origin, the layers nor the colours, so a
// parent window is enough instead of the view.
bool CObjectSheets::EditDimLines(CTavopcbDoc& doc, const std::vector<cDimLine*>& lines,
                                 QWidget* pParent)
{
    CDlgDimLine dialog(
        CSheetProtocol::Caption(QStringLiteral("Dimension Line Properties"), lines.size()),
        pParent);
    dialog.InitFromSelection(lines);
    if (m_run(dialog.Sheet()) != QDialog::Accepted)
        return false;
    return Record(doc, QStringLiteral("dimension line properties"),
                  CopiesOf(lines, [&](cDimLine& copy) { dialog.Apply(copy); }));
}

// The dialog decides through Changes which arcs take part, so only those are cloned and given the
// new values.
bool CObjectSheets::EditArcs(CTavopcbDoc& doc, const std::vector<cArc*>& arcs, CTavopcbView* pView,
                             const COLORREF* colours)
{
    CDlgArc dialog(CSheetProtocol::Caption(QStringLiteral("Arc Properties"), arcs.size()),
                   pView ? pView->window() : nullptr);
    dialog.InitFromSelection(arcs, doc.GetOrigin().x, doc.GetOrigin().y, doc.GetEnabledLayers());
    if (pView)
        dialog.SetLayerColours(colours);
    if (m_run(dialog.Sheet()) != QDialog::Accepted)
        return false;
    return Record(doc, QStringLiteral("arc properties"), ChangedCopies(dialog, arcs));
}

// The bitmaps flag affects the caption and the undo description only; filling the dialog and
// applying its values are the same for both kinds.
bool CObjectSheets::EditBoxes(CTavopcbDoc& doc, const std::vector<cRect*>& boxes,
                              CTavopcbView* pView, const COLORREF* colours, bool bitmaps)
{
    CDlgRect dialog(CSheetProtocol::Caption(bitmaps ? QStringLiteral("Bitmap Properties")
                                                    : QStringLiteral("Object Properties"),
                                            boxes.size()),
                    pView ? pView->window() : nullptr);
    dialog.InitFromSelection(boxes, doc.GetOrigin().x, doc.GetOrigin().y, 0,
                             doc.GetEnabledLayers());
    if (pView)
        dialog.SetLayerColours(colours);
    if (m_run(dialog.Sheet()) != QDialog::Accepted)
        return false;
    return Record(
        doc, bitmaps ? QStringLiteral("bitmap properties") : QStringLiteral("rectangle properties"),
        ChangedCopies(dialog, boxes));
}

// The entry point: returns false without opening a sheet when the object has no sheet of its own,
// does not belong to a CTavopcbDoc or nothing was collected. Otherwise the result is that of the
// Edit method for its kind.
bool CObjectSheets::EditProperties(cPCBObject& object, IBoardView* pBoardView)
{
    const SheetKind kind = KindOf(object);
    auto* pDoc = dynamic_cast<CTavopcbDoc*>(object.GetDocument());
    if (kind == SheetKind::None || !pDoc)
        return false;
    // A null or different kind of board view leaves pView null. The sheets then open without a
    // parent window, and colours keeps its zeros.
    auto* pView = dynamic_cast<CTavopcbView*>(pBoardView);
    // The filter compares kinds and not type codes, so an ellipse can be edited along with
    // selected rectangles, but not with a bitmap.
    const std::vector<cPCBObject*> objects = CSheetProtocol::Collect(
        object, pView, [kind](const cPCBObject& p) { return KindOf(p) == kind; });
    if (objects.empty())
        return false;
    COLORREF colours[kColourCount] = {};
    if (pView)
        for (int i = 0; i < kColourCount; ++i)
            colours[i] = pView->GetColour(i);

    switch (kind) {
    case SheetKind::Plane:
        return EditPlanes(*pDoc, As<cPlane>(objects), pView ? pView->window() : nullptr);
    case SheetKind::Footprint:
        return EditFootprints(*pDoc, As<cFootPrint>(objects), pView);
    case SheetKind::Pad:
        return EditPads(*pDoc, As<cPad>(objects), pView, colours);
    case SheetKind::Track:
    case SheetKind::Poly: {
        // Tracks and polygons go through the same method; the flag selects the dialog there and
        // the caption and undo description here.
        const bool tracks = kind == SheetKind::Track;
        const QString caption = CSheetProtocol::Caption(
            tracks ? QStringLiteral("Track Properties") : QStringLiteral("Polygon Properties"),
            objects.size());
        return EditTracks(*pDoc, As<cPoly>(objects), caption,
                          tracks ? QStringLiteral("track properties")
                                 : QStringLiteral("polygon properties"),
                          pView, colours, pDoc->GetEnabledLayers(), tracks);
    }
    case SheetKind::Text:
        return EditTexts(*pDoc, As<cText>(objects), pView, colours);
    case SheetKind::DimLine:
        return EditDimLines(*pDoc, As<cDimLine>(objects), pView ? pView->window() : nullptr);
    case SheetKind::Arc:
        return EditArcs(*pDoc, As<cArc>(objects), pView, colours);
    case SheetKind::Box:
    case SheetKind::Bitmap:
        return EditBoxes(*pDoc, As<cRect>(objects), pView, colours, kind == SheetKind::Bitmap);
    case SheetKind::None:
        break;
    }
    return false;
}
