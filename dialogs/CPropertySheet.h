#pragma once

#include <QDialog>

#include <vector>

class CPropertyPage;
class QDialogButtonBox;
class QTabWidget;

// A tabbed dialog of property pages with OK and Cancel (no Apply button). The pages are not
// owned: they usually live beside the sheet in the opener's frame. Each page's kill-active
// check guards leaving it; OK first asks the page in front, then hands OnOK to every page
// that was set up.
class CPropertySheet : public QDialog {
    Q_OBJECT
public:
    explicit CPropertySheet(const QString& caption, QWidget* pParent = nullptr);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* pPage);
    // Sets up the first page; exec() does this too.
    void Prepare();
    CPropertyPage* ActivePage() const;
    // Brings the page to the front when the page in front lets itself be left.
    bool SetActivePage(int index);
    QTabWidget* Tabs() const { return m_pTabs; }

    int exec() override;
    void accept() override;

private:
    void OnTabChanged(int index);

    QTabWidget* m_pTabs;
    QDialogButtonBox* m_pButtons;
    std::vector<CPropertyPage*> m_pages;
    int m_current = -1;
    bool m_switching = false;
};
