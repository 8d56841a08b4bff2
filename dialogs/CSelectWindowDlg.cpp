/*
 * Lists the given titles, lets activating an entry accept the dialog as OK does, and reports the
 * current row.
 */
#include "dialogs/CSelectWindowDlg.h"

#include "ui_CSelectWindowDlg.h"

CSelectWindowDlg::CSelectWindowDlg(const QStringList& titles, int current, QWidget* pParent)
    : QDialog(pParent), m_ui(std::make_unique<Ui::CSelectWindowDlg>())
{
    m_ui->setupUi(this);
    m_ui->windowList->addItems(titles);
    // A current of -1 starts the list with no row selected.
    m_ui->windowList->setCurrentRow(current);
    connect(m_ui->windowList, &QListWidget::itemActivated, this, &QDialog::accept);
}

CSelectWindowDlg::~CSelectWindowDlg() = default;

int CSelectWindowDlg::Chosen() const
{
    return m_ui->windowList->currentItem() ? m_ui->windowList->currentRow() : -1;
}

QListWidget* CSelectWindowDlg::GetList() const
{
    return m_ui->windowList;
}
