#pragma once

#include "app/CResizableDialogBar.h"

#include <vector>

class CWorkspacePane;
class QTabWidget;

// A docking bar whose client is a tab control with one page per tab; at most one page shows.
// The bar owns its pages.
class CTabbedDialogBar : public CResizableDialogBar {
    Q_OBJECT

public:
    CTabbedDialogBar(const QString& title, const QString& objectName, QWidget* pParent);

    // Appends the page with its title (tab order is the order of adding).
    void AddPage(CWorkspacePane* pPage, const QString& title);
    // Shows the page and selects its tab; false when it already was the current page.
    bool SelectPage(CWorkspacePane* pPage);
    const std::vector<CWorkspacePane*>& GetPages() const { return m_pages; }
    QTabWidget* GetTabControl() const { return m_pTabs; }

    // The pages in tab order are asked for idle work until one wants more.
    bool OnIdle(int idleCount);

private:
    QTabWidget* m_pTabs;
    std::vector<CWorkspacePane*> m_pages;
};
