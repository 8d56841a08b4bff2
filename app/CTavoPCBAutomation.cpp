#include "app/CTavoPCBAutomation.h"

#include "app/CTavopcbApp.h"
#include "document/CTavopcbDoc.h"
#include "interchange/CNetlistImport.h"
#include "platform/CDocTemplate.h"

CTavoPCBAutomation::CTavoPCBAutomation(CTavopcbApp& app) : m_app(app) {}

CTavoPCBAutomation::~CTavoPCBAutomation() = default;

bool CTavoPCBAutomation::ImportNetlist()
{
    CDocTemplate* pBoards = m_app.GetDocTemplate(CTavopcbApp::kBoards);
    auto* pBoard =
        pBoards ? dynamic_cast<CTavopcbDoc*>(pBoards->OpenDocumentFile(QString())) : nullptr;
    if (!pBoard)
        return false;
    return CNetlistImport::ReadNetlist(*pBoard, m_nNetlistFormat, m_csNetlist, true);
}
