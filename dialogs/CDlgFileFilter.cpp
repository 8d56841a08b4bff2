/*
 * Shows m_filter as one editable text each time exec runs and parses the text back into it on OK,
 * so it must be set before exec and stays unchanged on Cancel.
 */
#include "dialogs/CDlgFileFilter.h"

#include "dialogs/ui_CDlgFileFilter.h"

CDlgFileFilter::CDlgFileFilter(bool itemMode, QWidget* pParent)
    : QDialog(pParent), m_itemMode(itemMode), m_pUi(std::make_unique<Ui::CDlgFileFilter>())
{
    m_pUi->setupUi(this);
    if (m_itemMode) {
        setWindowTitle(QStringLiteral("Library Item Filter String"));
        m_pUi->filterLabel->setText(QStringLiteral("Library Item Filter"));
    }
    connect(m_pUi->buttonBox, &QDialogButtonBox::accepted, this, &CDlgFileFilter::accept);
    connect(m_pUi->buttonBox, &QDialogButtonBox::rejected, this, &CDlgFileFilter::reject);
}

CDlgFileFilter::~CDlgFileFilter() = default;

void CDlgFileFilter::InitDialog()
{
    // Name "*" and extension "LIB" are shown as "*.LIB"; item mode shows just "*".
    m_pUi->filterEdit->setText(
        m_itemMode ? m_filter.name
                   : QStringLiteral("%1.%2").arg(m_filter.name, m_filter.extension));
    m_pUi->filterEdit->selectAll();
}

int CDlgFileFilter::exec()
{
    InitDialog();
    return QDialog::exec();
}

void CDlgFileFilter::accept()
{
    m_filter = ParseFileFilter(m_pUi->filterEdit->text());
    QDialog::accept();
}
