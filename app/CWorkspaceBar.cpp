#include "app/CWorkspaceBar.h"

#include "app/CWorkspacePane.h"

CWorkspaceBar::CWorkspaceBar(QWidget* pParent)
    : CTabbedDialogBar(QStringLiteral("Workspace"), QStringLiteral("Workspace"), pParent)
{
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
}

void CWorkspaceBar::UpdateNetlistPane(int flag)
{
    for (CWorkspacePane* pPage : GetPages())
        pPage->OnDocumentChanged(flag);
}
