/*
 * Runs a one-field modal dialog that loads m_text into the edit box before showing and stores it
 * back only on acceptance, so cancelling leaves m_text unchanged.
 */
#include "dialogs/CButtonDescDlg.h"

#include "dialogs/ui_CButtonDescDlg.h"

CButtonDescDlg::CButtonDescDlg(QWidget* pParent)
    : QDialog(pParent), m_ui(std::make_unique<Ui::CButtonDescDlg>())
{
    m_ui->setupUi(this);
}

CButtonDescDlg::~CButtonDescDlg() = default;

QLineEdit* CButtonDescDlg::GetEdit() const
{
    return m_ui->descriptionEdit;
}

int CButtonDescDlg::exec()
{
    m_ui->descriptionEdit->setText(m_text);
    m_ui->descriptionEdit->selectAll();
    const int result = QDialog::exec();
    if (result == QDialog::Accepted)
        m_text = m_ui->descriptionEdit->text();
    return result;
}
