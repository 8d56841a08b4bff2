#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class CPalettePropsPage;
}

// "Palette Properties": the arrangement (1 to 30 columns and rows) and the item size (10 to
// 150 pixels each way). The values go in before exec and come back on OK.
class CPalettePropsPage : public QDialog {
    Q_OBJECT

public:
    explicit CPalettePropsPage(QWidget* pParent = nullptr);
    ~CPalettePropsPage() override;

    int exec() override;

    int m_columns = 5;
    int m_rows = 6;
    int m_itemWidth = 30;
    int m_itemHeight = 30;

private:
    std::unique_ptr<Ui::CPalettePropsPage> m_ui;
};
