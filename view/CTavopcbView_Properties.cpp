// The board view's Properties command: the sheet of the dominant object's kind over the
// selected objects of that kind.
#include "model/cPCBObject.h"
#include "platform/CCmdUI.h"
#include "resources/CommandIds.h"
#include "view/CTavopcbView.h"

void CTavopcbView::RegisterPropertiesCommands()
{
    OnCommand(
        kIdProperties, [this] { OnObjectProperties(); }, Kind::changesDocument);
    OnUpdateCommand(kIdProperties, [this](CCmdUI& ui) {
        ui.Enable(!m_selection.empty());
        ui.SetText(PropertiesMenuText(GetDominantObject()) + QStringLiteral("\tAlt+Enter"));
    });
}

QString CTavopcbView::PropertiesMenuText(const cPCBObject* pObject)
{
    switch (pObject ? pObject->ClassType() : -1) {
    case cPCBObject::kTypePoly:
        return QStringLiteral("Polygon Properties");
    case cPCBObject::kTypeText:
        return QStringLiteral("Text Properties");
    case cPCBObject::kTypePad:
        return QStringLiteral("Pad Properties");
    case cPCBObject::kTypeTrack:
        return QStringLiteral("Track Properties");
    case cPCBObject::kTypeFootPrint:
        return QStringLiteral("Footprint Properties");
    case cPCBObject::kTypeDimLine:
        return QStringLiteral("Dimension Line Properties");
    default:
        return QStringLiteral("Object Properties");
    }
}

bool CTavopcbView::OnObjectProperties()
{
    // The sheet works on the selection, which it narrows to the dominant object's kind.
    cPCBObject* pDominant = GetDominantObject();
    return pDominant && pDominant->EditProperties(this);
}
