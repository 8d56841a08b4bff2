#pragma once

#include "dialogs/CPropertyPage.h"

#include <memory>

namespace Ui {
class CPageDimLine;
}

// "General" of the dimension line sheet: the measuring style, the unit the length is written
// in and the end-point marks, with a preview. -1 (radios) and 2 (check) mean the lines differ.
class CPageDimLine : public CPropertyPage {
    Q_OBJECT
public:
    explicit CPageDimLine(QWidget* pParent = nullptr);
    ~CPageDimLine() override;

    void OnInitDialog() override;
    bool OnKillActive() override;

    Ui::CPageDimLine& Form() { return *m_pUi; }

    int m_style = -1; // 0 free, 1 horizontal, 2 vertical
    int m_units = -1; // 0 mm, 1 mil, 2 inches
    int m_endPoints = 0;

private:
    void Exchange(bool save);
    void UpdatePreview();

    std::unique_ptr<Ui::CPageDimLine> m_pUi;
};
