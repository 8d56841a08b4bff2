#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>

class CGridSpacingFields;
namespace Ui {
class CDlgSnapGrid;
}

// "Snap Grid": the Grid Options command's dialog over a view's snap grid.
class CDlgSnapGrid : public QDialog {
    Q_OBJECT

public:
    explicit CDlgSnapGrid(QWidget* pParent = nullptr);
    ~CDlgSnapGrid() override;

    // After the values are set; exec() does it too.
    void OnInitDialog();
    int exec() override;
    // Closes with OK when the spacings are acceptable.
    void accept() override;
    CGridSpacingFields& Fields() { return *m_pFields; }
    Ui::CDlgSnapGrid& Form() { return *m_pUi; }

    double m_x = 50.0; // in m_units
    double m_y = 50.0;
    std::int32_t m_units = 1;

private:
    std::unique_ptr<Ui::CDlgSnapGrid> m_pUi;
    CGridSpacingFields* m_pFields = nullptr;
};
