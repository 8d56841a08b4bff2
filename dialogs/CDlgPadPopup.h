#pragma once

#include "dialogs/CToolPopupDlg.h"

#include <cstdint>
#include <memory>

class CUnitFields;
class QLineEdit;
namespace Ui {
class CDlgPadPopup;
}

// The pad button's drop-down: type, shape, hole shape and the pad and hole sizes of the next
// pad. Inside the popup an obround is shape 3 and a slot hole shape 1; Validate returns an
// obround as round with its sides differing and always a round hole shape (a slot being a hole
// whose sides differ).
class CDlgPadPopup : public CToolPopupDlg {
    Q_OBJECT

public:
    static constexpr std::int32_t kObround = 3;

    explicit CDlgPadPopup(QWidget* pParent = nullptr);
    ~CDlgPadPopup() override;

    void OnInitDialog();
    bool Validate();
    Ui::CDlgPadPopup& Form() { return *m_pUi; }
    std::int32_t Units() const;

    std::int32_t m_type = 2;      // 0 hole only, 1 through, 2 through minimum inners, 3 SMD
    std::int32_t m_shape = 0;     // 0 round, 1 rectangular, 2 octagonal, 3 obround
    std::int32_t m_holeShape = 0; // 0 round, 1 slot
    std::int32_t m_padX = 1500;   // micrometres
    std::int32_t m_padY = 2500;
    std::int32_t m_holeX = 800;
    std::int32_t m_holeY = 800;

private:
    std::unique_ptr<Ui::CDlgPadPopup> m_pUi;
    CUnitFields* m_pFields = nullptr;

    void UpdateButtons();
    void EnableControls();
    // limit: the hole edit is lowered to the pad edit's value after the step.
    void OnSpin(QLineEdit* pEdit, int direction, QLineEdit* pLimit);
    bool Fail(QLineEdit* pEdit, const QString& message);
};
