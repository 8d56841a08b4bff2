#include "dialogs/CObjectSheets.h"

#include "dialogs/CDlgArc.h"
#include "dialogs/CDlgRect.h"
#include "document/CChangePropertiesCmd.h"
#include "document/CTavopcbDoc.h"
#include "model/cArc.h"
#include "platform/CUiServices.h"
#include "view/CTavopcbView.h"

#include <algorithm>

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

// Step 1 of the protocol: the objects the sheet edits, or none when the user keeps them locked.
std::vector<cPCBObject*> CollectObjects(cPCBObject& object, CTavopcbView* pView, SheetKind kind)
{
    std::vector<cPCBObject*> ofKind;
    if (pView) {
        for (cPCBObject* p : pView->GetSelection())
            if (KindOf(*p) == kind && std::find(ofKind.begin(), ofKind.end(), p) == ofKind.end())
                ofKind.push_back(p);
    }
    if (std::find(ofKind.begin(), ofKind.end(), &object) == ofKind.end())
        ofKind = {&object};
    std::vector<cPCBObject*> unlocked;
    for (cPCBObject* p : ofKind)
        if (!(p->GetFlags() & cPCBObject::kFlagLocked))
            unlocked.push_back(p);
    if (!unlocked.empty())
        return unlocked;
    if (GetUiServices().MessageBox(QStringLiteral("One or more objects are locked.\nUnlock?"),
                                   MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes)
        return ofKind;
    return {};
}

QString Caption(const QString& title, std::size_t count)
{
    return count > 1 ? title + QStringLiteral(" (Multiple Selection)") : title;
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
    const std::vector<cPCBObject*> objects = CollectObjects(object, pView, kind);
    if (objects.empty())
        return false;
    if (pView)
        pView->SetSelection(objects);

    const CPoint origin = pDoc->GetOrigin();
    const std::uint32_t layers = pDoc->GetEnabledLayers();
    std::vector<cPCBObject*> changed;
    std::vector<std::unique_ptr<cPCBObject>> copies;
    QString description;
    QWidget* pParent = pView ? pView->window() : nullptr;

    if (kind == SheetKind::Arc) {
        std::vector<cArc*> arcs;
        for (cPCBObject* p : objects)
            arcs.push_back(static_cast<cArc*>(p));
        CDlgArc dialog(Caption(QStringLiteral("Arc Properties"), arcs.size()), pParent);
        dialog.InitFromSelection(arcs, origin.x, origin.y, layers);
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
        CDlgRect dialog(Caption(bitmap ? QStringLiteral("Bitmap Properties")
                                       : QStringLiteral("Object Properties"),
                                boxes.size()),
                        pParent);
        dialog.InitFromSelection(boxes, origin.x, origin.y, 0, layers);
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
    if (changed.empty())
        return false;
    pDoc->GetHistory().Execute(std::make_unique<CChangePropertiesCmd>(
        description, std::move(changed), std::move(copies)));
    return true;
}
