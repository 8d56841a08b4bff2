/*
 * Holds the steps around a properties sheet: choosing the objects to edit, titling the sheet and
 * recording the outcome as one command in the document's history. Collect comes first, and an
 * empty result means that the user declined to unlock, so there is nothing to edit.
 */
#include "dialogs/CSheetProtocol.h"

#include "document/CChangePropertiesCmd.h"
#include "document/CTavopcbDoc.h"
#include "model/cPCBObject.h"
#include "platform/CUiServices.h"
#include "view/CTavopcbView.h"

#include <algorithm>

std::vector<cPCBObject*> CSheetProtocol::Collect(cPCBObject& object, CTavopcbView* pView,
                                                 const KindTest& ofKind)
{
    std::vector<cPCBObject*> all;
    if (pView) {
        for (cPCBObject* p : pView->GetSelection())
            if (ofKind(*p) && std::find(all.begin(), all.end(), p) == all.end())
                all.push_back(p);
    }
    // An object outside the collected selection is edited alone.
    if (std::find(all.begin(), all.end(), &object) == all.end())
        all = {&object};
    // Locked objects drop out without a question while an unlocked one remains: of three with one
    // locked, two are returned. Only when all are locked is the user asked, and Yes returns them
    // all.
    std::vector<cPCBObject*> unlocked;
    for (cPCBObject* p : all)
        if (!(p->GetFlags() & cPCBObject::kFlagLocked))
            unlocked.push_back(p);
    if (unlocked.empty()) {
        if (GetUiServices().MessageBox(QStringLiteral("One or more objects are locked.\nUnlock?"),
                                       MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
            return {};
        unlocked = all;
    }
    if (pView)
        pView->SetSelection(unlocked);
    return unlocked;
}

QString CSheetProtocol::Caption(const QString& title, std::size_t count)
{
    return count > 1 ? title + QStringLiteral(" (Multiple Selection)") : title;
}

bool CSheetProtocol::Record(CTavopcbDoc& doc, const QString& description,
                            std::vector<cPCBObject*> objects,
                            std::vector<std::unique_ptr<cPCBObject>> copies)
{
    if (objects.empty())
        return false;
    doc.GetHistory().Execute(
        std::make_unique<CChangePropertiesCmd>(description, std::move(objects), std::move(copies)));
    return true;
}
