#pragma once

#include "dialogs/CPropertyPage.h"

#include <cstdint>
#include <memory>

class CUnitFields;
namespace Ui {
class CDlgArcPage;
}

// "Arc": the start and end angles (tenths of a degree, seen from the box centre) and the line
// width of elliptical arcs; blank fields leave each arc's own value.
class CDlgArcPage : public CPropertyPage {
    Q_OBJECT
public:
    explicit CDlgArcPage(QWidget* pParent = nullptr);
    ~CDlgArcPage() override;

    void OnInitDialog() override;
    bool OnKillActive() override;
    bool ValidateAndStore();

    Ui::CDlgArcPage& Form() { return *m_pUi; }

    std::int32_t m_start = 450; // tenths of a degree
    std::int32_t m_end = 7200;
    std::int32_t m_width = 100; // micrometres
    bool m_hasStart = true, m_hasEnd = true, m_hasWidth = true;

private:
    std::unique_ptr<Ui::CDlgArcPage> m_pUi;
    CUnitFields* m_pFields = nullptr;
};
