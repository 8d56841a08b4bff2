#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>

class CUnitFields;
class CUpDown;
class QAbstractButton;
class QLineEdit;
namespace Ui {
class CDlgCurrentVia;
}

// "Current Via": the diameter and hole of the vias the track tool places, each with six
// presets per unit. OK closes only with a hole smaller than the diameter, both above 0 and
// neither above 30 mm.
class CDlgCurrentVia : public QDialog {
    Q_OBJECT
public:
    // Neither the diameter nor the hole of a via may exceed this (micrometres).
    static constexpr std::int32_t kMaxSize = 30000;
    static constexpr int kPresetCount = 6;

    CDlgCurrentVia(std::int32_t diameter, std::int32_t hole, QWidget* pParent = nullptr);
    ~CDlgCurrentVia() override;

    void accept() override;

    // The preset (0-based item, in display units) of the diameter or the hole.
    static double Preset(bool hole, int item, std::int32_t units);
    // A preset item chosen from a preset button's menu: shown and marked typed.
    void ChoosePreset(bool hole, int item);

    std::int32_t Diameter() const { return m_diameter; } // micrometres
    std::int32_t Hole() const { return m_hole; }         // micrometres
    std::int32_t Units() const;
    Ui::CDlgCurrentVia& Form() { return *m_pUi; }
    CUpDown* DiameterSpin() const { return m_pDiameterSpin; }

private:
    std::unique_ptr<Ui::CDlgCurrentVia> m_pUi;
    CUnitFields* m_pFields = nullptr;
    CUpDown* m_pDiameterSpin = nullptr;
    CUpDown* m_pHoleSpin = nullptr;
    std::int32_t m_diameter;
    std::int32_t m_hole;

    QLineEdit* Edit(bool hole) const;
    void Step(bool hole, int direction);
    void OnPresetButton(bool hole, QAbstractButton* pButton);
};
