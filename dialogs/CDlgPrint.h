#pragma once

#include "dialogs/CPropertyPage.h"

#include <cstdint>
#include <memory>

class CUnitFields;
namespace Ui {
class CDlgPrint;
}

// "General" of the Print Options sheet: what is drawn, where the image sits on the paper
// (centred or offset, the offsets in the page's units) and at which scale.
class CDlgPrint : public CPropertyPage {
    Q_OBJECT
public:
    explicit CDlgPrint(QWidget* pParent = nullptr);
    ~CDlgPrint() override;

    void OnInitDialog() override;
    bool OnKillActive() override;

    Ui::CDlgPrint& Form() { return *m_pUi; }

    bool m_drawBoard = false, m_drawHoles = false, m_mirror = false, m_separatePages = false,
         m_tile = false, m_pilotHoles = false;
    double m_scalePercent = 0.0;
    int m_position = -1; // 0 centre, 1 offset
    int m_scale = -1;    // 0 100 %, 1 200 %, 2 fit to the page, 3 scale by the percentage
    int m_layers = -1;   // 0 composite, 1 separate layers
    std::int32_t m_offsetX = 1000, m_offsetY = 1000; // micrometres

private:
    bool UpdateData(bool save);
    void EnableControls();

    std::unique_ptr<Ui::CDlgPrint> m_pUi;
    CUnitFields* m_pFields = nullptr;
};
