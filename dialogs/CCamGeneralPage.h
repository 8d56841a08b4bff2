#pragma once

#include "dialogs/CPropertyPage.h"
#include "interchange/CCamOptions.h"

#include <memory>

namespace Ui {
class CCamGeneralPage;
}

// "General" of Export CAM Files: the number format, units, zero suppression and the modal
// and stroke-fill options. OK stores them in the profile section "Gerber".
class CCamGeneralPage : public CPropertyPage {
    Q_OBJECT
public:
    explicit CCamGeneralPage(QWidget* pParent = nullptr);
    ~CCamGeneralPage() override;

    void OnInitDialog() override;
    bool OnKillActive() override;
    void OnOK() override;

    Ui::CCamGeneralPage& Form() { return *m_pUi; }

    // The page's values: the stored ones until the page changes them.
    CCamOptions m_options;

private:
    void DoDataExchange(bool save);

    std::unique_ptr<Ui::CCamGeneralPage> m_pUi;
};
