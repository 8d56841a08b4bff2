#include "dialogs/CObjectSheets.h"

#include "dialogs/CDlgArc.h"
#include "dialogs/CDlgRect.h"
#include "dialogs/CSheetProtocol.h"
#include "document/CTavopcbDoc.h"
#include "model/cArc.h"
#include "view/CTavopcbView.h"

namespace {

enum class SheetKind { None, Box, Bitmap, Arc };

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
    default:
        return SheetKind::None;
    }
}

} // namespace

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

    if (kind == SheetKind::Arc) {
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
