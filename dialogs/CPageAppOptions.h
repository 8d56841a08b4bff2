#pragma once

#include "dialogs/CPropertyPage.h"

#include <memory>

namespace Ui {
class CPageAppOptions;
}

// "General" of the Options sheet: the program's option choices and the length of the recent
// file list. The page only holds the values; its opener fills and reads them.
class CPageAppOptions : public CPropertyPage {
    Q_OBJECT
public:
    static constexpr int kMaxRecentFiles = 10;

    explicit CPageAppOptions(QWidget* pParent = nullptr);
    ~CPageAppOptions() override;

    void OnInitDialog() override;
    bool OnKillActive() override;

    Ui::CPageAppOptions& Form() { return *m_pUi; }

    int m_reopenFiles = 0;
    int m_zoomToFit = 0;
    int m_placeOnPaste = 0;
    int m_wheelDirection = -1; // 0 forward roll zooms out, 1 zooms in
    int m_recentFiles = 0;

private:
    bool UpdateData(bool save);

    std::unique_ptr<Ui::CPageAppOptions> m_pUi;
};
