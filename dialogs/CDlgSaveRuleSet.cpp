/*
 * Shows m_name selected, so that typing replaces it, and stores the edit's text on OK; Cancel
 * leaves m_name as it was.
 */
#include "dialogs/CDlgSaveRuleSet.h"

#include "dialogs/ui_CDlgSaveRuleSet.h"

CDlgSaveRuleSet::CDlgSaveRuleSet(QWidget* pParent)
    : QDialog(pParent), m_pUi(std::make_unique<Ui::CDlgSaveRuleSet>())
{
    m_pUi->setupUi(this);
    // The limit also cuts a longer m_name when exec() puts it into the edit.
    m_pUi->nameEdit->setMaxLength(80);
    connect(m_pUi->buttonBox, &QDialogButtonBox::accepted, this, &CDlgSaveRuleSet::accept);
    connect(m_pUi->buttonBox, &QDialogButtonBox::rejected, this, &CDlgSaveRuleSet::reject);
}

CDlgSaveRuleSet::~CDlgSaveRuleSet() = default;

int CDlgSaveRuleSet::exec()
{
    m_pUi->nameEdit->setText(m_name);
    m_pUi->nameEdit->selectAll();
    return QDialog::exec();
}

void CDlgSaveRuleSet::accept()
{
    m_name = m_pUi->nameEdit->text();
    QDialog::accept();
}
