#pragma once

#include "dialogs/CPropertyPage.h"

#include <QString>

#include <cstdint>
#include <memory>

class CUnitFields;
class QLineEdit;
namespace Ui {
class CDlgPagePad;
}

// "General" page of pads: identifier, kind, shape, hole shape and the pad and hole sizes. A
// value in which several pads differ is -1 (lists), empty (identifier) or absent (sizes) and
// leaves each pad's own value alone. The page checks sizes only for the current pad, with the
// pad popup's rules.
class CDlgPagePad : public CPropertyPage {
    Q_OBJECT

public:
    explicit CDlgPagePad(QWidget* pParent = nullptr);
    ~CDlgPagePad() override;

    void OnInitDialog() override;
    bool OnKillActive() override;
    Ui::CDlgPagePad& Form() { return *m_pUi; }

    QString m_identifier;
    std::int32_t m_kind = 2;      // 0..4, -1 mixed
    std::int32_t m_shape = 0;     // a PadShapeList entry, kNone mixed
    std::int32_t m_holeShape = 0; // 0 round, 1 slot, -1 mixed
    std::int32_t m_padX = 1500;   // micrometres
    std::int32_t m_padY = 2500;
    std::int32_t m_holeX = 800;
    std::int32_t m_holeY = 800;
    bool m_hasPadX = true;
    bool m_hasPadY = true;
    bool m_hasHoleX = true;
    bool m_hasHoleY = true;
    // The sizes of the next pad placed (the Current Pad sheet): checked on leaving the page.
    bool m_checkSizes = false;

private:
    std::unique_ptr<Ui::CDlgPagePad> m_pUi;
    CUnitFields* m_pFields = nullptr;

    void UpdateData(bool save);
    void EnableControls();
    void OnSpin(QLineEdit* pEdit, int direction, QLineEdit* pLimit);
};
