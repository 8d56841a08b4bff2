/*
 * Shows pages as tabs and lets a page be left only when it agrees. Tab clicks and SetActivePage
 * both arrive at OnTabChanged, which asks the page being left and then sets up the new one.
 * m_current is the last page accepted as active, and m_switching silences the slot while the sheet
 * itself moves the tabs.
 */
#include "dialogs/CPropertySheet.h"

#include "dialogs/CPropertyPage.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CPropertySheet::CPropertySheet(const QString& caption, QWidget* pParent)
    : QDialog(pParent), m_pTabs(new QTabWidget(this)),
      m_pButtons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(caption);
    setObjectName(QStringLiteral("propertySheet"));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pTabs);
    pLayout->addWidget(m_pButtons);
    pLayout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_pButtons, &QDialogButtonBox::accepted, this, &CPropertySheet::accept);
    connect(m_pButtons, &QDialogButtonBox::rejected, this, &CPropertySheet::reject);
    connect(m_pTabs, &QTabWidget::currentChanged, this, &CPropertySheet::OnTabChanged);
}

CPropertySheet::~CPropertySheet()
{
    // The pages belong to the opener: hand them back before the tab widget would delete them.
    for (CPropertyPage* pPage : m_pages)
        if (pPage)
            pPage->setParent(nullptr);
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    m_pages.push_back(pPage);
    // The first addTab makes that tab current and emits currentChanged, which would set the page
    // up before Prepare.
    m_switching = true;
    m_pTabs->addTab(pPage, pPage->Caption());
    m_switching = false;
}

void CPropertySheet::Prepare()
{
    if (m_current < 0 && !m_pages.empty()) {
        m_current = 0;
        m_pages[0]->EnsureInitialised();
    }
}

CPropertyPage* CPropertySheet::ActivePage() const
{
    return m_current >= 0 ? m_pages[static_cast<std::size_t>(m_current)] : nullptr;
}

bool CPropertySheet::SetActivePage(int index)
{
    // The signal is handled within this call, so m_current already tells whether the switch was
    // accepted.
    m_pTabs->setCurrentIndex(index);
    return m_current == index;
}

void CPropertySheet::OnTabChanged(int index)
{
    if (m_switching || index < 0 || index == m_current)
        return;
    // The tab widget has already switched when the signal arrives, so a refusal has to switch it
    // back.
    if (CPropertyPage* pActive = ActivePage(); pActive && !pActive->OnKillActive()) {
        m_switching = true;
        m_pTabs->setCurrentIndex(m_current);
        m_switching = false;
        return;
    }
    m_current = index;
    m_pages[static_cast<std::size_t>(index)]->EnsureInitialised();
}

int CPropertySheet::exec()
{
    Prepare();
    return QDialog::exec();
}

void CPropertySheet::accept()
{
    // Only the page in front is asked, because the others were asked when they were left.
    if (CPropertyPage* pActive = ActivePage(); pActive && !pActive->OnKillActive())
        return;
    for (CPropertyPage* pPage : m_pages)
        if (pPage->IsInitialised())
            pPage->OnOK();
    QDialog::accept();
}
