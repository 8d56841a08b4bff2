/*
 * Edits a palette's columns, rows and item size through public members that exec copies into the
 * spin boxes and back.
 */
#include "app/CPalettePropsPage.h"

#include "ui_CPalettePropsPage.h"

CPalettePropsPage::CPalettePropsPage(QWidget* pParent)
    : QDialog(pParent), m_ui(std::make_unique<Ui::CPalettePropsPage>())
{
    m_ui->setupUi(this);
}

CPalettePropsPage::~CPalettePropsPage() = default;

int CPalettePropsPage::exec()
{
    // A spin box clamps what it is given to its own range.
    m_ui->columnsSpin->setValue(m_columns);
    m_ui->rowsSpin->setValue(m_rows);
    m_ui->horizontalSpin->setValue(m_itemWidth);
    m_ui->verticalSpin->setValue(m_itemHeight);
    const int result = QDialog::exec();
    // After a cancel the members keep the values the caller set.
    if (result == QDialog::Accepted) {
        m_columns = m_ui->columnsSpin->value();
        m_rows = m_ui->rowsSpin->value();
        m_itemWidth = m_ui->horizontalSpin->value();
        m_itemHeight = m_ui->verticalSpin->value();
    }
    return result;
}
