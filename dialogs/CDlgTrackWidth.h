#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>

class CUnitFields;
class CUpDown;
namespace Ui {
class CDlgTrackWidth;
}

// "Track Width": the width of the tracks routed next, 0 to 30 mm.
class CDlgTrackWidth : public QDialog {
    Q_OBJECT
public:
    explicit CDlgTrackWidth(std::int32_t width, QWidget* pParent = nullptr);
    ~CDlgTrackWidth() override;

    // Closes only with a width inside the rule.
    void accept() override;

    std::int32_t Width() const { return m_width; } // micrometres
    Ui::CDlgTrackWidth& Form() { return *m_pUi; }
    CUpDown* WidthSpin() const { return m_pSpin; }

private:
    std::unique_ptr<Ui::CDlgTrackWidth> m_pUi;
    CUnitFields* m_pFields = nullptr;
    CUpDown* m_pSpin = nullptr;
    std::int32_t m_width;
};
