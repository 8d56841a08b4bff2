#include "app/CWorkspaceBar.h"

#include "app/CDRCPane.h"
#include "app/CLayersPane.h"
#include "app/CWorkspacePane.h"

CWorkspaceBar::CWorkspaceBar(QWidget* pParent)
    : CTabbedDialogBar(QStringLiteral("Workspace"), QStringLiteral("Workspace"), pParent)
{
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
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
