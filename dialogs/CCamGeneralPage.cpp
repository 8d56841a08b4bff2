/*
 * Edits the CAM number format and drawing options on a property page. The options start from
 * CCamOptions::Load, reach the controls in OnInitDialog, are read back in OnKillActive and are
 * stored by OnOK.
 */
#include "dialogs/CCamGeneralPage.h"

#include "dialogs/CDataExchange.h"
#include "dialogs/ui_CCamGeneralPage.h"

#include <algorithm>

CCamGeneralPage::CCamGeneralPage(QWidget* pParent)
    : CPropertyPage(QStringLiteral("General"), pParent), m_options(CCamOptions::Load()),
      m_pUi(std::make_unique<Ui::CCamGeneralPage>())
{
    m_pUi->setupUi(this);
}

CCamGeneralPage::~CCamGeneralPage() = default;

void CCamGeneralPage::DoDataExchange(bool save)
{
    CDataExchange dx(save);
    if (save) {
        // A combo box without a selection reports -1, which is stored as index 0.
        m_options.integerDigitsIndex = std::max(0, m_pUi->integerCombo->currentIndex());
        m_options.fractionDigitsIndex = std::max(0, m_pUi->fractionCombo->currentIndex());
    } else {
        m_pUi->integerCombo->setCurrentIndex(m_options.integerDigitsIndex);
        m_pUi->fractionCombo->setCurrentIndex(m_options.fractionDigitsIndex);
    }
    // The check boxes are exchanged through int locals, which are copied back into the bool
    // options afterwards; when loading, this leaves the options unchanged.
    int modal = m_options.modal ? 1 : 0;
    int stroke = m_options.strokePolygons ? 1 : 0;
    DDX_Check(dx, m_pUi->modalCheck, modal);
    DDX_Check(dx, m_pUi->strokeCheck, stroke);
    DDX_Radio(dx, {m_pUi->leadingButton, m_pUi->trailingButton, m_pUi->noneButton},
              m_options.zeroSuppression);
    DDX_Radio(dx, {m_pUi->mmButton, m_pUi->inchesButton}, m_options.units);
    m_options.modal = modal != 0;
    m_options.strokePolygons = stroke != 0;
}

void CCamGeneralPage::OnInitDialog()
{
    DoDataExchange(false);
}

bool CCamGeneralPage::OnKillActive()
{
    DoDataExchange(true);
    return true;
}

void CCamGeneralPage::OnOK()
{
    // Saves m_options as last read from the controls, so OnKillActive has to run first.
    m_options.Save();
}
