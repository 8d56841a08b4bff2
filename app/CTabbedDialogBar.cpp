/*
 * Makes a tab control the bar's client and records each page both as a tab and in a list, whose
 * order drives the idle work.
 */
#include "app/CTabbedDialogBar.h"

#include "app/CWorkspacePane.h"

#include <QTabWidget>

CTabbedDialogBar::CTabbedDialogBar(const QString& title, const QString& objectName,
                                   QWidget* pParent)
    : CResizableDialogBar(title, objectName, pParent), m_pTabs(new QTabWidget(this))
{
    m_pTabs->setObjectName(QStringLiteral("Tabs"));
    SetClient(m_pTabs);
}

void CTabbedDialogBar::AddPage(CWorkspacePane* pPage, const QString& title)
{
    m_pages.push_back(pPage);
    m_pTabs->addTab(pPage, title);
}

bool CTabbedDialogBar::SelectPage(CWorkspacePane* pPage)
{
    const int index = m_pTabs->indexOf(pPage);
    // An index of -1 is a page never added, refused like the current one.
    if (index < 0 || index == m_pTabs->currentIndex())
        return false;
    m_pTabs->setCurrentIndex(index);
    return true;
}

bool CTabbedDialogBar::OnIdle(int idleCount)
{
    // Each call starts again at the first page, so a busy page holds back those after it.
    for (CWorkspacePane* pPage : m_pages)
        if (pPage->OnUpdatePane(idleCount))
            return true;
    return false;
}
