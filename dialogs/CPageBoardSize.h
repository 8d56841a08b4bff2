#pragma once

#include "dialogs/CPropertyPage.h"

#include <cstdint>
#include <memory>

class CUnitFields;
namespace Ui {
class CPageBoardSize;
}

// "Board Size and Shape": rectangle or polygon outline, the rectangle's size (10..1000 mm),
// and two options. The opener fills the members and reads them after the sheet's OK.
class CPageBoardSize : public CPropertyPage {
    Q_OBJECT
public:
    static constexpr std::int32_t kRectangle = 0;
    static constexpr std::int32_t kPolygon = 1;

    explicit CPageBoardSize(QWidget* pParent = nullptr);
    ~CPageBoardSize() override;

    void OnInitDialog() override;
    bool OnKillActive() override;
    bool Validate();

    Ui::CPageBoardSize& Form() { return *m_pUi; }

    std::int32_t m_width = 100000; // micrometres
    std::int32_t m_height = 75000; // micrometres
    std::int32_t m_outline = kRectangle;
    bool m_makeDefault = false;
    bool m_resetOrigin = true;

private:
    void UpdateData(bool save);
    void EnableControls();
    void OnSpin(bool width, int direction);

    std::unique_ptr<Ui::CPageBoardSize> m_pUi;
    CUnitFields* m_pFields = nullptr;
};
