#include "dialogs/CObjectSheets.h"

#include "dialogs/CDlgArc.h"
#include "dialogs/CDlgPoly.h"
#include "dialogs/CDlgTrack.h"
#include "dialogs/CDlgDimLine.h"
#include "dialogs/CDlgRect.h"
#include "dialogs/CDlgText.h"
#include "dialogs/CSheetProtocol.h"
#include "document/CTavopcbDoc.h"
#include "document/CTransformCmd.h"
#include "model/cArc.h"
#include "model/cTrack.h"
#include "model/cDimLine.h"
#include "model/cText.h"
#include "platform/CArchive.h"
#include "view/CTavopcbView.h"

namespace {

enum class SheetKind { None, Box, Bitmap, Arc, Track, Poly, Text, DimLine };

SheetKind KindOf(const cPCBObject& object)
{
    switch (object.GetType()) {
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
    case cPCBObject::kTypeText:
        return dynamic_cast<const cText*>(&object) ? SheetKind::Text : SheetKind::None;
    case cPCBObject::kTypeDimLine:
        return dynamic_cast<const cDimLine*>(&object) ? SheetKind::DimLine : SheetKind::None;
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
                               CTavopcbView* pView, const COLORREF* colours,
                               std::uint32_t layers, bool tracks)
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
        CopiesOf<cText>(objects, [&](cText& copy) { dialog.Apply(copy); }, changed, copies);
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
        CopiesOf<cDimLine>(objects, [&](cDimLine& copy) { dialog.Apply(copy); }, changed, copies);
        description = QStringLiteral("dimension line properties");
    } else if (kind == SheetKind::Arc) {
        std::vector<cArc*> arcs;
        for (cPCBObject* p : objects)
            arcs.push_back(static_cast<cArc*>(p));
        CDlgArc dialog(CSheetProtocol::Caption(QStringLiteral("Arc Properties"), arcs.size()), pParent);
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
        description = bitmap ? QStringLiteral("bitmap properties")
                             : QStringLiteral("rectangle properties");
    }
    return CSheetProtocol::Record(*pDoc, description, std::move(changed), std::move(copies));
}
