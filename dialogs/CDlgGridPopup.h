#pragma once

#include "dialogs/CToolPopupDlg.h"

#include <cstdint>
#include <memory>

class CGridSpacingFields;
namespace Ui {
class CDlgGridPopup;
}

// The grid button's drop-down: the snap grid spacings and their units.
class CDlgGridPopup : public CToolPopupDlg {
    Q_OBJECT

public:
    explicit CDlgGridPopup(QWidget* pParent = nullptr);
    ~CDlgGridPopup() override;

    void OnInitDialog();
    // True: m_x, m_y and m_units hold the accepted grid.
    bool Validate();
    Ui::CDlgGridPopup& Form() { return *m_pUi; }

    double m_x = 50.0; // in m_units
    double m_y = 50.0;
    std::int32_t m_units = 1;

private:
    std::unique_ptr<Ui::CDlgGridPopup> m_pUi;
    CGridSpacingFields* m_pFields = nullptr;
};
