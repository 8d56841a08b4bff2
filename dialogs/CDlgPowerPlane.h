#pragma once

#include "dialogs/CPropertyPage.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class CUnitFields;
namespace Ui {
class CDlgPowerPlane;
}

// "General" of the power plane sheet: the clearance kept around foreign copper, the width of
// the outline and the spokes, whether pads connect by the plane's net or by their own plane
// bits, and whether isolated islands go. "Update Now" ends the sheet as OK and asks for the
// planes to be filled again.
class CDlgPowerPlane : public CPropertyPage {
    Q_OBJECT
public:
    // Limits of ValidateAndStore, micrometres.
    static constexpr std::int32_t kMinClearance = 100;
    static constexpr std::int32_t kMaxClearance = 10000;
    static constexpr std::int32_t kMinWidth = 100;
    static constexpr std::int32_t kMaxWidth = 1000;

    explicit CDlgPowerPlane(QWidget* pParent = nullptr);
    ~CDlgPowerPlane() override;

    void OnInitDialog() override;
    bool OnKillActive() override;
    // Reads the controls and checks both lengths (the stored ones too when a field is
    // blank); the first failure is reported with the focus on its edit.
    bool ValidateAndStore();

    Ui::CDlgPowerPlane& Form() { return *m_pUi; }

    QString m_netName;
    std::int32_t m_units = -1;
    int m_connect = 0;       // 0 by net, 1 individually, -1 the planes differ
    int m_removeIslands = 1; // check state; 2 the planes differ
    bool m_several = false;  // several planes: three-state check box
    bool m_hasWidth = true;
    bool m_hasClearance = true;
    std::int32_t m_width = 250;
    std::int32_t m_clearance = 500;
    int m_updateNow = 0;
    QStringList m_netNames; // the board's nets, for the list

private:
    std::unique_ptr<Ui::CDlgPowerPlane> m_pUi;
    CUnitFields* m_pFields = nullptr;

    void EnableNet();
    void OnUpdateNow();
};
