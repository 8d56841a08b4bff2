/*
 * Builds a dock bar that may sit at the left or right edge and fills it with tabbed pages made by
 * the caller. Adding a page hands it to the base class first and then remembers it, so tabs follow
 * the order of the calls. Refresh requests pass to the remembered page.
 */
#include "app/CWorkspaceBar.h"

#include "app/CDRCPane.h"
#include "app/CFilesPane.h"
#include "app/CLayersPane.h"
#include "app/CWorkspacePane.h"
#include "librarypane/CLibraryBar.h"

CWorkspaceBar::CWorkspaceBar(QWidget* pParent)
    : CTabbedDialogBar(QStringLiteral("Workspace"), QStringLiteral("Workspace"), pParent)
{
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
}

void CWorkspaceBar::AddFilesPage(CFilesPane* pPage)
{
    AddPage(pPage, QStringLiteral("Files"));
    m_pFilesPage = pPage;
}

void CWorkspaceBar::RefreshFiles()
{
    if (m_pFilesPage)
        m_pFilesPage->GetLibraryBar().RefreshAll();
}

void CWorkspaceBar::AddLayersPage(CLayersPane* pPage)
{
    AddPage(pPage, QStringLiteral("Layers"));
    m_pLayersPage = pPage;
}

void CWorkspaceBar::AddNetlistPage(CWorkspacePane* pPage)
{
    AddPage(pPage, QStringLiteral("Netlist"));
    m_pNetlistPage = pPage;
}

void CWorkspaceBar::AddDRCPage(CDRCPane* pPage)
{
    AddPage(pPage, QStringLiteral("DRC"));
    m_pDRCPage = pPage;
}

void CWorkspaceBar::UpdateNetlistPane(int flag)
{
    if (m_pNetlistPage)
        m_pNetlistPage->OnDocumentChanged(flag);
}
