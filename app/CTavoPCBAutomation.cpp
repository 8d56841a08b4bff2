/*
 * Lets an outside client drive the program: it sets the public members, then calls a method that
 * reads them and works on documents through the application object. Boards are made or opened by
 * the application and its templates and are not held here; OpenDocument hands back only a number
 * for one. Those numbers and the handler behind Show live in function statics, so all automation
 * objects share them.
 */
#include "app/CTavoPCBAutomation.h"

#include "app/CTavopcbApp.h"
#include "app/IAppShell.h"
#include "document/CTavopcbDoc.h"
#include "interchange/CNetlistImport.h"
#include "model/cFootPrint.h"
#include "platform/CDocTemplate.h"
#include "platform/CViewBase.h"

#include <QPointer>

#include <map>

namespace {

std::function<void()>& ShowHandler()
{
    static std::function<void()> handler;
    return handler;
}

// Ids of the documents handed to clients: stable while the document is open, never reused.
std::int32_t DocumentId(CDocument* pDocument)
{
    static std::map<const CDocument*, std::int32_t> ids;
    static std::int32_t next = 1;
    for (auto it = ids.begin(); it != ids.end();) {
        // Drops the ids of documents that are gone: their addresses may come back.
        const bool open = [&] {
            // Open means listed by some template right now. Only addresses are compared, so a
            // pointer to a closed document is not followed.
            for (CDocTemplate* pTemplate : GetApp().GetDocManager().GetTemplates())
                for (CDocument* pOpen : pTemplate->GetDocuments())
                    if (pOpen == it->first)
                        return true;
            return false;
        }();
        it = open ? std::next(it) : ids.erase(it);
    }
    // emplace leaves an existing entry as it is. Two boards asked for in turn get 1 and 2; asking
    // for the first again gives 1 and leaves next at 3.
    const auto [it, added] = ids.emplace(pDocument, next);
    if (added)
        ++next;
    return it->second;
}

} // namespace

CTavoPCBAutomation::CTavoPCBAutomation(CTavopcbApp& app) : m_app(app) {}

CTavoPCBAutomation::~CTavoPCBAutomation() = default;

void CTavoPCBAutomation::SetShowHandler(std::function<void()> handler)
{
    ShowHandler() = std::move(handler);
}

bool CTavoPCBAutomation::ImportNetlist()
{
    CDocTemplate* pBoards = m_app.GetDocTemplate(CTavopcbApp::kBoards);
    auto* pBoard =
        pBoards ? dynamic_cast<CTavopcbDoc*>(pBoards->OpenDocumentFile(QString())) : nullptr;
    // Covers a missing template, a failed open and a document of another type.
    if (!pBoard)
        return false;
    return CNetlistImport::ReadNetlist(*pBoard, m_nNetlistFormat, m_csNetlist, true);
}

bool CTavoPCBAutomation::HighlightObject()
{
    CViewBase* pView = m_app.GetActiveView();
    // A view on another kind of document counts as no active board.
    auto* pDoc = pView ? dynamic_cast<CTavopcbDoc*>(pView->GetDocument()) : nullptr;
    if (!pDoc)
        return false;
    CTavopcbDoc::ObjectPos pos = pDoc->GetFirstObjectPosition();
    cFootPrint* pFootprint = pDoc->FindFootprint(m_csID, pos);
    if (!pFootprint)
        return false;
    pDoc->HighlightObject(pFootprint);
    return true;
}

std::int32_t CTavoPCBAutomation::OpenDocument()
{
    CDocument* pDocument = nullptr;
    if (!m_csFileName.isEmpty()) {
        pDocument = m_app.OpenDocumentFile(m_csFileName);
    } else if (CDocTemplate* pBoards = m_app.GetDocTemplate(CTavopcbApp::kBoards)) {
        pDocument = pBoards->OpenDocumentFile(QString(), true);
    }
    return pDocument ? DocumentId(pDocument) : 0;
}

void CTavoPCBAutomation::Show()
{
    // Until a handler is installed the call does nothing.
    if (ShowHandler())
        ShowHandler()();
}
