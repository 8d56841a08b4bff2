/*
 * Wraps a CGridSpacingFields, which runs the spacing controls, in a dialog with OK and Cancel. The
 * helper is made in OnInitDialog rather than in the constructor, so that it starts from the values
 * the opener has set; Fields() may be used only after that.
 */
#include "dialogs/CDlgSnapGrid.h"

#include "dialogs/CGridSpacingFields.h"
#include "dialogs/ui_CDlgSnapGrid.h"

namespace {

// The dialog shows re-expressed spacings to 0.0001 mm.
constexpr double kRounding = 10000.0;

} // namespace

CDlgSnapGrid::CDlgSnapGrid(QWidget* pParent)
    : QDialog(pParent), m_pUi(std::make_unique<Ui::CDlgSnapGrid>())
{
    m_pUi->setupUi(this);
    setWindowTitle(QStringLiteral("Snap Grid"));
    connect(m_pUi->buttonBox, &QDialogButtonBox::accepted, this, &CDlgSnapGrid::accept);
    connect(m_pUi->buttonBox, &QDialogButtonBox::rejected, this, &CDlgSnapGrid::reject);
}

CDlgSnapGrid::~CDlgSnapGrid() = default;

void CDlgSnapGrid::OnInitDialog()
{
    // An existing helper means the controls are already set up, so a second call, such as the one
    // from exec(), changes nothing.
    if (m_pFields)
        return;
    Ui::CDlgSnapGrid& ui = *m_pUi;
    // The dialog is passed as parent; m_pFields is a plain pointer that is not deleted here.
    m_pFields = new CGridSpacingFields({ui.xEdit, ui.yEdit, ui.xSpin, ui.ySpin, ui.xPresetButton,
                                        ui.yPresetButton, ui.independentCheck, ui.unitsCombo,
                                        ui.spacingLabel, ui.verticalLabel},
                                       kRounding, this);
    m_pFields->Init(m_x, m_y, m_units);
}

int CDlgSnapGrid::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CDlgSnapGrid::accept()
{
    // Before OnInitDialog there is nothing to validate, and OK does not close the dialog.
    if (m_pFields && m_pFields->Validate(m_x, m_y, m_units))
        QDialog::accept();
}
