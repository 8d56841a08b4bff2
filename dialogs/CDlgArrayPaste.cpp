/*
 * Collects the counts, spacings and arrangement of an array paste and refuses arrays that are too
 * large. Load seeds the members from the grid spacings, Exchange moves values between members and
 * controls in either direction, and the handlers for arrangement and units rewrite the spacing
 * fields. The first spacing field holds either a horizontal distance or an angle, so the angle is
 * kept aside while the linear arrangement is chosen. On OK the controls are read and checked, and
 * the resulting values shown again, before the dialog closes.
 */
#include "dialogs/CDlgArrayPaste.h"

#include "dialogs/CDataExchange.h"
#include "dialogs/CUnitFields.h"
#include "dialogs/ui_CDlgArrayPaste.h"
#include "model/DisplayUnits.h"
#include "platform/CUiServices.h"

#include <QPushButton>

#include <cmath>

namespace {

constexpr int kMaxCount = 1000;
constexpr int kMaxAngle = 360;

double Micrometres(double value, int units)
{
    return std::floor(FromDisplayUnits(value, units) * 100.0 + 0.5);
}

} // namespace

CDlgArrayPaste::CDlgArrayPaste(QWidget* pParent)
    : QDialog(pParent), m_pUi(std::make_unique<Ui::CDlgArrayPaste>())
{
    m_pUi->setupUi(this);
    connect(m_pUi->linearRadio, &QAbstractButton::clicked, this, &CDlgArrayPaste::OnLinear);
    connect(m_pUi->radialRadio, &QAbstractButton::clicked, this, &CDlgArrayPaste::OnRadial);
    connect(m_pUi->fullCircleCheck, &QAbstractButton::clicked, this, &CDlgArrayPaste::UpdateLabels);
    connect(m_pUi->unitsCombo, &QComboBox::activated, this, &CDlgArrayPaste::OnUnitsChanged);
    connect(m_pUi->buttonBox, &QDialogButtonBox::accepted, this, &CDlgArrayPaste::accept);
    connect(m_pUi->buttonBox, &QDialogButtonBox::rejected, this, &CDlgArrayPaste::reject);
}

CDlgArrayPaste::~CDlgArrayPaste() = default;

// Converts by way of the stored form, from the grid's units to m_units, so m_units must be current
// before the call.
double CDlgArrayPaste::GridInUnits(double gridValue) const
{
    return CUnitFields::Shown(CUnitFields::Stored(gridValue, m_gridUnits), m_units);
}

// The spacings are copied as plain numbers in the units the combo shows; they are converted only
// when accept measures the extent. Returns false when a field or a range check failed.
bool CDlgArrayPaste::Exchange(bool save)
{
    CDataExchange dx(save);
    if (save)
        m_units = m_pUi->unitsCombo->currentIndex();
    else
        m_pUi->unitsCombo->setCurrentIndex(m_units);
    DDX_Check(dx, m_pUi->fullCircleCheck, m_fullCircle);
    DDX_Check(dx, m_pUi->rotateObjectsCheck, m_rotateObjects);
    DDX_Int(dx, m_pUi->count1Edit, m_count1);
    DDV_MinMaxInt(dx, m_pUi->count1Edit, m_count1, 1, kMaxCount);
    DDX_Int(dx, m_pUi->count2Edit, m_count2);
    DDV_MinMaxInt(dx, m_pUi->count2Edit, m_count2, 1, kMaxCount);
    DDX_Int(dx, m_pUi->startAngleEdit, m_startAngle);
    DDV_MinMaxInt(dx, m_pUi->startAngleEdit, m_startAngle, -kMaxAngle, kMaxAngle);
    DDX_Double(dx, m_pUi->spacing2Edit, m_spacing2);
    DDX_Double(dx, m_pUi->spacing1Edit, m_spacing1);
    DDX_Radio(dx, {m_pUi->linearRadio, m_pUi->radialRadio}, m_arrangement);
    DDX_Check(dx, m_pUi->autoIncrementCheck, m_autoIncrement);
    return !dx.Failed();
}

void CDlgArrayPaste::Load()
{
    // Starting in the grid's own units lets both spacings be shown without conversion.
    m_units = m_gridUnits;
    m_spacing1 = m_gridSpacingX;
    m_spacing2 = m_gridSpacingY;
    m_savedAngular = 45.0;
    Exchange(false);
    // Comes after the exchange because it looks at the radio buttons, not at m_arrangement.
    UpdateLabels();
}

void CDlgArrayPaste::UpdateLabels()
{
    const bool radial = m_pUi->radialRadio->isChecked();
    if (radial) {
        m_pUi->spacing1Label->setText(QStringLiteral("Angular (Deg CCW)"));
        m_pUi->count1Label->setText(QStringLiteral("Angular"));
        m_pUi->spacing2Label->setText(QStringLiteral("Radial"));
        m_pUi->count2Label->setText(QStringLiteral("Radial"));
    } else {
        m_pUi->spacing1Label->setText(QStringLiteral("&Horizontal"));
        m_pUi->count1Label->setText(QStringLiteral("Hori&zontal"));
        m_pUi->spacing2Label->setText(QStringLiteral("&Vertical"));
        m_pUi->count2Label->setText(QStringLiteral("Ver&tical"));
    }
    // A full circle gets its angular count from the spacing in accept, so typing one makes sense
    // only with the box clear. The linear arrangement needs the count whatever the box says.
    const bool countEnabled = !radial || !m_pUi->fullCircleCheck->isChecked();
    m_pUi->count1Edit->setEnabled(countEnabled);
    m_pUi->count1Label->setEnabled(countEnabled);
    m_pUi->fullCircleCheck->setEnabled(radial);
    m_pUi->rotateObjectsCheck->setEnabled(radial);
    m_pUi->startAngleEdit->setEnabled(radial);
    m_pUi->startAngleLabel->setEnabled(radial);
}

void CDlgArrayPaste::OnLinear()
{
    Exchange(true);
    UpdateLabels();
    // Coming from radial, the field still holds the angle, which is kept for the next switch back.
    // Text that does not parse leaves the earlier angle in place.
    double angular = 0.0;
    if (ParseFieldNumber(m_pUi->spacing1Edit->text(), angular))
        m_savedAngular = angular;
    // Read before the fields are rewritten, since QLineEdit::setText clears the modify flag. A
    // typed number stays as the spacing; otherwise the grid's X spacing replaces it.
    const bool typed = m_pUi->spacing1Edit->isModified();
    Exchange(false);
    if (!typed)
        m_pUi->spacing1Edit->setText(
            FormatFieldNumber(GridInUnits(m_gridSpacingX), FieldPrecision::Double));
}

void CDlgArrayPaste::OnRadial()
{
    Exchange(true);
    UpdateLabels();
    // Set after the first exchange, which has just overwritten m_spacing1 with whatever the field
    // held.
    m_spacing1 = m_savedAngular;
    Exchange(false);
}

void CDlgArrayPaste::OnUnitsChanged(int units)
{
    m_units = units;
    // Untouched fields are worked out again from the grid spacing, not from the text shown, so
    // repeated switching adds up no rounding. The angle of a radial array has no length unit and
    // is left alone.
    const bool linear = m_pUi->linearRadio->isChecked();
    // The modify flags stay: a typed number is read in the new units.
    if (linear && !m_pUi->spacing1Edit->isModified())
        m_pUi->spacing1Edit->setText(
            FormatFieldNumber(GridInUnits(m_gridSpacingX), FieldPrecision::Double));
    if (!m_pUi->spacing2Edit->isModified())
        m_pUi->spacing2Edit->setText(
            FormatFieldNumber(GridInUnits(m_gridSpacingY), FieldPrecision::Double));
}

bool CDlgArrayPaste::Refuse(const QString& message)
{
    GetUiServices().MessageBox(message, MsgButtons::Ok, MsgIcon::Warning);
    return false;
}

void CDlgArrayPaste::accept()
{
    if (!Exchange(true))
        return;
    if (m_arrangement == kRadial) {
        // Tested ahead of the division, so a zero or negative angle never reaches it. In a full
        // circle 45 degrees gives 8 copies, and 50 degrees gives 7 because the fraction is
        // dropped.
        if (m_spacing1 < 1.0) {
            Refuse(QStringLiteral("Minimum Angular displacement is 1 degree."));
            return;
        }
        // The count of a full circle is the one pasted, and the one the limit applies to.
        if (m_fullCircle)
            m_count1 = int(std::floor(360.0 / m_spacing1));
    }
    // Each count may pass its own limit of 1000 and still fail here: 100 by 50 is exactly 5000 and
    // passes, 101 by 50 is refused.
    if (std::int64_t{m_count1} * m_count2 > kMaxCopies) {
        Refuse(QStringLiteral("Array size is limited to 5000"));
        return;
    }
    // Spacings may be negative, so the extent is limited in both directions; exactly 300000
    // passes.
    auto outside = [](double micrometres) {
        return micrometres < -kMaxExtent || micrometres > kMaxExtent;
    };
    if (m_arrangement == kRadial) {
        // The limit is on count times spacing, not on the gaps between copies: 8 at 45 degrees is
        // 360 and passes, 9 is 405 and is refused although it has only eight gaps.
        const double sweep = m_count1 * m_spacing1;
        if (sweep < -360.0 || sweep > 360.0) {
            Refuse(QStringLiteral("Angular displacement x count exceeds 360 degrees."));
            return;
        }
        if (outside(Micrometres(m_count2 * m_spacing2, m_units))) {
            Refuse(QStringLiteral("Radial count x spacing exceeds 300 mm."));
            return;
        }
    } else {
        if (outside(Micrometres(m_count2 * m_spacing2, m_units))) {
            Refuse(QStringLiteral("Vertical count x spacing exceeds 300 mm"));
            return;
        }
        if (outside(Micrometres(m_count1 * m_spacing1, m_units))) {
            Refuse(QStringLiteral("Horizontal count x spacing exceeds 300 mm"));
            return;
        }
    }
    Exchange(false);
    QDialog::accept();
}
