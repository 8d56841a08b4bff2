/*
 * Runs a page's set-up once, marking it done beforehand so that a nested request returns at once.
 */
#include "dialogs/CPropertyPage.h"

CPropertyPage::CPropertyPage(const QString& caption, QWidget* pParent)
    : QWidget(pParent), m_caption(caption)
{
}

void CPropertyPage::EnsureInitialised()
{
    if (m_initialised)
        return;
    m_initialised = true;
    OnInitDialog();
}
