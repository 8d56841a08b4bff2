#pragma once

#include "dialogs/CToolPopupDlg.h"
#include "model/PadShape.h"

#include <cstdint>
#include <memory>

class CUnitFields;
class QLineEdit;
namespace Ui {
class CDlgPadPopup;
}

// The pad button's drop-down: type, shape, hole shape and the pad and hole sizes of the next
// pad. Its shape buttons are the PadShapeList entries and a slot is hole shape 1 inside the
// popup; Validate returns an obround as round with its sides differing and always a round hole
// shape (a slot being a hole whose sides differ).
class CDlgPadPopup : public CToolPopupDlg {
    Q_OBJECT

public:
    explicit CDlgPadPopup(QWidget* pParent = nullptr);
    ~CDlgPadPopup() override;

    void OnInitDialog();
    bool Validate();
    Ui::CDlgPadPopup& Form() { return *m_pUi; }
    std::int32_t Units() const;

    std::int32_t m_type = 2; // 0 hole only, 1 through, 2 through minimum inners, 3 SMD
    PadShape m_shape = PadShape::kRound;
    std::int32_t m_holeShape = 0; // 0 round, 1 slot
    std::int32_t m_padX = 1500;   // micrometres
    std::int32_t m_padY = 2500;
    std::int32_t m_holeX = 800;
    std::int32_t m_holeY = 800;

private:
    std::unique_ptr<Ui::CDlgPadPopup> m_pUi;
    CUnitFields* m_pFields = nullptr;
    std::int32_t m_shapeEntry = 0; // the checked shape button, a PadShapeList entry

    void UpdateButtons();
    void EnableControls();
    // limit: the hole edit is lowered to the pad edit's value after the step.
    void OnSpin(QLineEdit* pEdit, int direction, QLineEdit* pLimit);
    bool Fail(QLineEdit* pEdit, const QString& message);
};
