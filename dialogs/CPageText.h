#pragma once

#include "dialogs/CPropertyPage.h"

#include <QString>

#include <memory>

namespace Ui {
class CPageText;
}

// "General" of the text sheet: the text and the inverted and mirrored options. With the
// three-state switch (several texts) a check box may show that the texts differ (2), and an
// empty text leaves each text's own.
class CPageText : public CPropertyPage {
    Q_OBJECT
public:
    explicit CPageText(QWidget* pParent = nullptr);
    ~CPageText() override;

    void OnInitDialog() override;
    bool OnKillActive() override;

    Ui::CPageText& Form() { return *m_pUi; }

    int m_inverted = 0;
    int m_mirrored = 0;
    QString m_text;
    bool m_threeState = false;

private:
    void Exchange(bool save);

    std::unique_ptr<Ui::CPageText> m_pUi;
};
