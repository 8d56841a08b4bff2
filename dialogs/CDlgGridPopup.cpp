/*
 * Shows the grid spacings and their units in a popup and takes back what the user enters.
 * OnInitDialog hands the form's widgets to a CGridSpacingFields and starts it with m_x, m_y and
 * m_units; Validate goes through that same object, so OnInitDialog must have run first.
 */
#include "dialogs/CDlgGridPopup.h"

#include "dialogs/CGridSpacingFields.h"
#include "dialogs/ui_CDlgGridPopup.h"

namespace {

// The popup shows re-expressed spacings to 0.001 mm.
constexpr double kRounding = 1000.0;

} // namespace

CDlgGridPopup::CDlgGridPopup(QWidget* pParent)
    : CToolPopupDlg(pParent), m_pUi(std::make_unique<Ui::CDlgGridPopup>())
{
    m_pUi->setupUi(this);
}

CDlgGridPopup::~CDlgGridPopup() = default;

void CDlgGridPopup::OnInitDialog()
{
    Ui::CDlgGridPopup& ui = *m_pUi;
    SetUpOkCancel(ui.okButton, ui.cancelButton);
    SetToolTips({{ui.xEdit, "Grid spacing, horizontal"},
                 {ui.yEdit, "Grid spacing, vertical"},
                 {ui.unitsCombo, "Units"}});
    m_pFields = new CGridSpacingFields({ui.xEdit, ui.yEdit, ui.xSpin, ui.ySpin, ui.xPresetButton,
                                        ui.yPresetButton, ui.independentCheck, ui.unitsCombo},
                                       kRounding, this);
    m_pFields->Init(m_x, m_y, m_units);
    // Selected as well as focused, so that typing replaces the old horizontal spacing.
    ui.xEdit->setFocus();
    ui.xEdit->selectAll();
}

bool CDlgGridPopup::Validate()
{
    return m_pFields->Validate(m_x, m_y, m_units);
}
