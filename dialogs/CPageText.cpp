/*
 * Moves a text and its two check states between members and widgets through one routine, whose
 * flag sets the direction.
 */
#include "dialogs/CPageText.h"

#include "dialogs/CDataExchange.h"
#include "dialogs/ui_CPageText.h"

CPageText::CPageText(QWidget* pParent)
    : CPropertyPage(QStringLiteral("General"), pParent), m_pUi(std::make_unique<Ui::CPageText>())
{
    m_pUi->setupUi(this);
}

CPageText::~CPageText() = default;

void CPageText::Exchange(bool save)
{
    CDataExchange dx(save);
    DDX_Check(dx, m_pUi->invertedCheck, m_inverted);
    DDX_Check(dx, m_pUi->mirroredCheck, m_mirrored);
    DDX_Text(dx, m_pUi->textEdit, m_text);
}

void CPageText::OnInitDialog()
{
    // With three states off, clicks switch between 0 and 1 only.
    m_pUi->invertedCheck->setTristate(m_threeState);
    m_pUi->mirroredCheck->setTristate(m_threeState);
    Exchange(false);
}

bool CPageText::OnKillActive()
{
    Exchange(true);
    return true;
}
