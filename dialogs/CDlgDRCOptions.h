#pragma once

#include "dialogs/CPropertyPage.h"
#include "document/ProjectSettingsSheet.h"
#include "model/DesignRuleValues.h"

#include <cstdint>
#include <memory>
#include <vector>

class CUnitFields;
struct DesignRuleEntry;
class cNet;
namespace Ui {
class CDlgDRCOptions;
}

// "Design Rules": which checks run, the rule values, per-net overrides of clearance,
// conductor width, via size and via hole, and named rule sets kept in the settings
// (section "DesignRules"). The opener gives the values, mask and nets; after OK it takes the
// values, the mask and the records of the nets whose overrides changed.
class CDlgDRCOptions : public CPropertyPage {
    Q_OBJECT
public:
    explicit CDlgDRCOptions(QWidget* pParent = nullptr);
    ~CDlgDRCOptions() override;

    void OnInitDialog() override;
    bool OnKillActive() override;
    void OnOK() override;

    Ui::CDlgDRCOptions& Form() { return *m_pUi; }
    // The record of a net combo item (by the combo's row).
    const NetRuleRecord* NetRecord(int comboRow) const;

    std::int32_t m_values[DesignRuleValues::kRuleCount] = {};
    std::uint32_t m_enableMask = 0xFFFFFFFF;
    std::vector<const cNet*> m_nets;
    // Filled by OnOK: the records of the nets whose overrides changed.
    std::vector<NetRuleRecord> m_changedNets;

    // Menu commands of the Default button.
    void RestoreDefault(int kind);

private:
    struct NetEntry {
        NetRuleRecord record;
        bool changed = false;
    };

    bool SaveCurrentRule();
    // After a refused value: the shown rule, its category and net selected, the value edit
    // selected with the focus.
    void ReselectShownRule();
    void ShowRulePicture(const DesignRuleEntry& rule);
    void ShowCurrentRule();
    void OnCategoryChanged();
    void FillRules();
    void SelectRuleItem(int row);
    void RecallRuleSet(const QString& name);
    void SaveRuleSetAs();
    void UpdateNetColours();
    std::int32_t* NetField(NetRuleRecord& record, int kind);
    std::int32_t NetRuleValue(int kind);
    NetEntry* CurrentNetEntry();

    std::unique_ptr<Ui::CDlgDRCOptions> m_pUi;
    CUnitFields* m_pFields = nullptr;
    std::vector<NetEntry> m_netEntries;
    std::int32_t m_value = 0; // micrometres shown in the value edit
    int m_currentRule = -1;
    int m_currentNet = -1;
    int m_currentCategory = 0;
    bool m_busy = false;
};
