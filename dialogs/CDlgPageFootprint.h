#pragma once

#include "dialogs/CPropertyPage.h"

#include <QString>

#include <cstdint>
#include <memory>

class CUnitFields;
namespace Ui {
class CDlgPageFootprint;
}

// "General" page of footprints: identifier, name and description, whether each is shown as a
// label, and the component's depth. The opener fills it and applies it; the page only holds
// values. For several footprints a text they do not share is empty, a show check is 2
// (indeterminate) and the depth has no value: such values leave each footprint's own.
class CDlgPageFootprint : public CPropertyPage {
    Q_OBJECT

public:
    explicit CDlgPageFootprint(QWidget* pParent = nullptr);
    ~CDlgPageFootprint() override;

    void OnInitDialog() override;
    bool OnKillActive() override;
    Ui::CDlgPageFootprint& Form() { return *m_pUi; }

    QString m_identifier;     // at most 20 characters
    QString m_description;    // at most 120
    QString m_name;           // at most 120
    int m_showIdentifier = 0; // 0 hidden, 1 shown, 2 indeterminate
    int m_showDescription = 0;
    int m_showName = 0;
    std::int32_t m_units = -1; // display units; -1: the program's current ones
    std::int32_t m_depth = -1; // micrometres, -1 none
    bool m_hasDepth = true;
    bool m_severalFootprints = false;

private:
    std::unique_ptr<Ui::CDlgPageFootprint> m_pUi;
    CUnitFields* m_pFields = nullptr;
};
