#pragma once

#include "dialogs/CToolPopupDlg.h"

#include <cstdint>
#include <memory>

class CUnitFields;
namespace Ui {
class CDlgTrackPopup;
}

// The track button's drop-down: the width of the next track and the routing mode (0 free,
// 1 45 degree, 2 right angled, 3 guided; guided is not offered).
class CDlgTrackPopup : public CToolPopupDlg {
    Q_OBJECT

public:
    explicit CDlgTrackPopup(QWidget* pParent = nullptr);
    ~CDlgTrackPopup() override;

    // After the values are set.
    void OnInitDialog();
    // True when the width is acceptable (stored in m_width); otherwise the user was told and
    // the offending edit has the focus.
    bool Validate();
    std::int32_t Units() const;
    Ui::CDlgTrackPopup& Form() { return *m_pUi; }

    std::int32_t m_width = 500; // micrometres
    std::int32_t m_mode = 0;

private:
    std::unique_ptr<Ui::CDlgTrackPopup> m_pUi;
    CUnitFields* m_pFields = nullptr;

    void ShowMode();
    void OnSpin(int direction);
};
