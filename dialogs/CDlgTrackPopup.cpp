/*
 * Lets the user set the next track's width and routing mode in a drop-down. The caller sets
 * m_width and m_mode and then calls OnInitDialog, which builds the unit fields and shows both
 * values. A mode click is stored in m_mode at once, whereas typing and the spin arrows change only
 * the edit's text until Validate saves it into m_width and checks the range.
 */
#include "dialogs/CDlgTrackPopup.h"

#include "dialogs/CUnitFields.h"
#include "dialogs/StepSpin.h"
#include "dialogs/ui_CDlgTrackPopup.h"
#include "model/DisplayUnits.h"
#include "platform/CNumber.h"

namespace {

// Any other code counts as mm.
const char* UnitName(std::int32_t units)
{
    return units == kUnitsMil ? "mil" : units == kUnitsInch ? "inches" : "mm";
}

} // namespace

CDlgTrackPopup::CDlgTrackPopup(QWidget* pParent)
    : CToolPopupDlg(pParent), m_pUi(std::make_unique<Ui::CDlgTrackPopup>())
{
    m_pUi->setupUi(this);
}

CDlgTrackPopup::~CDlgTrackPopup() = default;

std::int32_t CDlgTrackPopup::Units() const
{
    // The fields exist only after OnInitDialog; before that the program's units apply.
    return m_pFields ? m_pFields->Units() : CurrentDisplayUnits();
}

void CDlgTrackPopup::OnInitDialog()
{
    Ui::CDlgTrackPopup& ui = *m_pUi;
    ui.freeButton->SetBitmap(226);
    ui.fortyFiveButton->SetBitmap(224);
    ui.ninetyButton->SetBitmap(225);
    ui.guidedButton->SetBitmap(227);
    SetUpOkCancel(ui.okButton, ui.cancelButton);
    SetToolTips({{ui.freeButton, "Free"},
                 {ui.fortyFiveButton, "45 degree"},
                 {ui.ninetyButton, "Right angled"},
                 {ui.guidedButton, "Guided"},
                 {ui.unitsCombo, "Select units for width"},
                 {ui.widthEdit, "Width"}});
    // The guided mode is not offered.
    ui.guidedButton->setEnabled(false);
    ui.guidedButton->hide();
    m_pFields = new CUnitFields(ui.unitsCombo, CurrentDisplayUnits(), this);
    m_pFields->AddLength(ui.widthEdit, &m_width);
    m_pFields->Load();
    ShowMode();
    const std::pair<CHotBitmapButton*, std::int32_t> modes[] = {
        {ui.freeButton, 0}, {ui.fortyFiveButton, 1}, {ui.ninetyButton, 2}, {ui.guidedButton, 3}};
    // The mode is copied by an init capture, because C++17 does not let a lambda capture a
    // structured binding directly.
    for (const auto& [pButton, mode] : modes)
        connect(pButton, &QAbstractButton::clicked, this, [this, mode = mode] {
            m_mode = mode;
            ShowMode();
        });
    connect(ui.widthSpin, &CUpDown::Stepped, this, [this](int direction) { OnSpin(direction); });
    ui.widthEdit->setFocus();
    ui.widthEdit->selectAll();
}

void CDlgTrackPopup::ShowMode()
{
    m_pUi->freeButton->SetCheck(m_mode == 0);
    m_pUi->fortyFiveButton->SetCheck(m_mode == 1);
    m_pUi->ninetyButton->SetCheck(m_mode == 2);
    m_pUi->guidedButton->SetCheck(m_mode == 3);
}

void CDlgTrackPopup::OnSpin(int direction)
{
    double shown = 0.0;
    if (!ParseFieldNumber(m_pUi->widthEdit->text(), shown)) {
        // Text that is not a number is reported and no step is taken.
        CDataExchange dx(true);
        dx.Fail(m_pUi->widthEdit, NotANumberMessage());
        return;
    }
    float value = static_cast<float>(shown);
    // The up arrow is a position change below zero.
    if (!StepSpinFloat(value, Units(), -direction))
        return;
    m_pUi->widthEdit->setText(FormatFieldNumber(value, FieldPrecision::Float));
    // setText clears the modified flag, so it is set again to count the step as a user's change.
    m_pUi->widthEdit->setModified(true);
}

bool CDlgTrackPopup::Validate()
{
    CDataExchange dx(true);
    m_pFields->Save(dx);
    if (dx.Failed())
        return false;
    // Widths are in micrometres, so the limit is 30 mm, both ends included; the message passes the
    // same limit as 300 tenths of a millimetre.
    if (m_width < 0 || m_width > 30000) {
        const std::int32_t units = Units();
        return CDataExchange::ReportField(
            m_pUi->widthEdit, FormatCString("Please enter a width between %.5g and %.5g %s.", 0.0,
                                            ToDisplayUnits(300.0, units), UnitName(units)));
    }
    return true;
}
