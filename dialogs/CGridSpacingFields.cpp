/*
 * Runs a pair of grid spacing fields with their units list, spin arrows, preset menus and the
 * check box that lets the vertical spacing differ. The members mirror the controls: Read brings
 * the texts in, a handler changes a value, and Write puts all of them back. The edits' modified
 * flags are state too: a modified field keeps its number when the units change and is range
 * checked by Validate, while an untouched one is converted from the values given to Init. setText
 * clears those flags, so each handler that calls Write sets them again afterwards.
 */
#include "dialogs/CGridSpacingFields.h"

#include "dialogs/BitmapDrawing.h"
#include "dialogs/CDataExchange.h"
#include "dialogs/CUpDown.h"
#include "dialogs/StepSpin.h"
#include "model/DisplayUnits.h"
#include "platform/CNumber.h"
#include "resources/ToolBitmaps.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QSignalBlocker>

#include <cmath>

namespace {

// The largest spacing taken, in the units of FromDisplayUnits (tenths of a millimetre): 100 mm,
// where the arrows stop.
constexpr double kMaxSpacing = 1000.0;

// One column per unit code: mm, mil, inch. The mil and inch columns agree (5 mil is 0.005 inch),
// but the mm column holds its own round steps, not conversions.
constexpr double kPresets[7][3] = {
    {0.25, 5, 0.005}, {0.5, 10, 0.01}, {1, 25, 0.025}, {2, 50, 0.05},
    {4, 100, 0.1},    {5, 200, 0.2},   {10, 500, 0.5},
};
const char* const kUnitNames[] = {"mm", "mil", "inch"};

// Codes outside 0 to 2, such as a combo box's -1 for no choice, become mil, which keeps the
// indexing of kPresets and kUnitNames in bounds.
std::int32_t ValidUnits(std::int32_t units)
{
    return units >= 0 && units <= 2 ? units : kUnitsMil;
}

} // namespace

double CGridSpacingFields::Preset(int row, std::int32_t units)
{
    return kPresets[row][ValidUnits(units)];
}

CGridSpacingFields::CGridSpacingFields(const Controls& controls, double roundingScale,
                                       QObject* pParent)
    : QObject(pParent), m_c(controls), m_scale(roundingScale)
{
    // The preset buttons show the small drop arrow.
    const QIcon arrow(QPixmap::fromImage(TransparentBitmap(ToolBitmap(204))));
    for (QAbstractButton* pButton : {m_c.pXPreset, m_c.pYPreset}) {
        pButton->setIcon(arrow);
        pButton->setIconSize(QSize(8, 15));
    }
    connect(m_c.pIndependent, &QCheckBox::clicked, this, [this] {
        Read();
        m_independent = m_c.pIndependent->isChecked();
        EnableVertical();
    });
    connect(m_c.pUnits, &QComboBox::currentIndexChanged, this,
            [this](int index) { OnUnitsChanged(index); });
    connect(m_c.pXSpin, &CUpDown::Stepped, this, [this](int d) { Step(false, d > 0); });
    connect(m_c.pYSpin, &CUpDown::Stepped, this, [this](int d) { Step(true, d > 0); });
    connect(m_c.pXPreset, &QAbstractButton::clicked, this, [this] { OnPresetButton(false); });
    connect(m_c.pYPreset, &QAbstractButton::clicked, this, [this] { OnPresetButton(true); });
}

void CGridSpacingFields::Init(double x, double y, std::int32_t units)
{
    // Kept unrounded, as the source of every later unit conversion.
    m_givenX = x;
    m_givenY = y;
    m_givenUnits = ValidUnits(units);
    m_x = x;
    m_y = y;
    m_units = m_givenUnits;
    // Two equal spacings start out linked.
    m_independent = x != y;
    Write();
    EnableVertical();
}

void CGridSpacingFields::Write()
{
    m_c.pX->setText(FormatFieldNumber(m_x, FieldPrecision::Double));
    m_c.pY->setText(FormatFieldNumber(m_y, FieldPrecision::Double));
    // Setting the index would otherwise call OnUnitsChanged and convert the values again.
    const QSignalBlocker block(m_c.pUnits);
    m_c.pUnits->setCurrentIndex(m_units);
    m_c.pIndependent->setChecked(m_independent);
}

bool CGridSpacingFields::Read()
{
    CDataExchange dx(true);
    DDX_Double(dx, m_c.pX, m_x);
    DDX_Double(dx, m_c.pY, m_y);
    m_independent = m_c.pIndependent->isChecked();
    return !dx.Failed();
}

void CGridSpacingFields::EnableVertical()
{
    for (QWidget* p : {static_cast<QWidget*>(m_c.pY), static_cast<QWidget*>(m_c.pYSpin),
                       static_cast<QWidget*>(m_c.pYPreset)})
        p->setEnabled(m_independent);
    // The two labels are optional and may be null.
    if (m_c.pVerticalLabel)
        m_c.pVerticalLabel->setEnabled(m_independent);
    if (m_c.pSpacingLabel)
        m_c.pSpacingLabel->setText(m_independent ? QStringLiteral("Horizontal Spacing")
                                                 : QStringLiteral("Spacing"));
}

// The precision follows the unit: with a scale of 1000, mm are rounded to 0.001, mil to 0.1 and
// inches to 0.0001, so 19.685 mil becomes 19.7.
double CGridSpacingFields::Rounded(double value, std::int32_t units) const
{
    const double scale = units == kUnitsMil    ? m_scale / 100.0
                         : units == kUnitsInch ? m_scale * 10.0
                                               : m_scale;
    return std::floor(value * scale + 0.5) / scale;
}

void CGridSpacingFields::OnUnitsChanged(int index)
{
    const bool xModified = m_c.pX->isModified();
    const bool yModified = m_c.pY->isModified();
    Read();
    m_units = ValidUnits(index);
    // Converting the given value, not the shown one, keeps rounding errors from adding up over
    // several unit changes.
    auto convert = [this](double given) {
        return Rounded(ToDisplayUnits(FromDisplayUnits(given, m_givenUnits), m_units), m_units);
    };
    if (!xModified)
        m_x = convert(m_givenX);
    if (!yModified)
        m_y = convert(m_givenY);
    Write();
    m_c.pX->setModified(xModified);
    m_c.pY->setModified(yModified);
}

void CGridSpacingFields::Step(bool vertical, bool up)
{
    if (!Read())
        return;
    double& value = vertical ? m_y : m_x;
    // Up is the negative direction for StepSpinValue; a false result leaves the fields unchanged.
    if (!StepSpinValue(value, m_units, up ? -1 : 1))
        return;
    // The stepped field counts as modified from now on; the other keeps its own flag.
    const bool xModified = m_c.pX->isModified() || !vertical;
    const bool yModified = m_c.pY->isModified() || vertical;
    Write();
    m_c.pX->setModified(xModified);
    m_c.pY->setModified(yModified);
}

void CGridSpacingFields::ChoosePreset(bool vertical, int row)
{
    // Read comes first, so that Write does not overwrite a number just typed into the other field.
    if (row < 0 || row >= 7 || !Read())
        return;
    (vertical ? m_y : m_x) = Preset(row, m_units);
    const bool xModified = m_c.pX->isModified() || !vertical;
    const bool yModified = m_c.pY->isModified() || vertical;
    Write();
    m_c.pX->setModified(xModified);
    m_c.pY->setModified(yModified);
}

void CGridSpacingFields::OnPresetButton(bool vertical)
{
    QAbstractButton* pButton = vertical ? m_c.pYPreset : m_c.pXPreset;
    QMenu menu(pButton);
    for (int row = 0; row < 7; ++row)
        menu.addAction(FormatCString("%g %s", Preset(row, m_units), kUnitNames[m_units]))
            ->setData(row);
    // Right-aligned at the button's lower-right corner.
    const QSize size = menu.sizeHint();
    const QPoint corner = pButton->mapToGlobal(QPoint(pButton->width(), pButton->height()));
    if (QAction* pChosen = menu.exec(corner - QPoint(size.width(), 0)))
        ChoosePreset(vertical, pChosen->data().toInt());
}

bool CGridSpacingFields::Validate(double& x, double& y, std::int32_t& units)
{
    if (!Read())
        return false;
    const QString message =
        FormatCString("Please specify a value greater than %g.", ToDisplayUnits(1.0, m_units));
    // A wider spacing leaves a board without grid points.
    const QString tooLarge =
        FormatCString("Please specify a value less than %g.", ToDisplayUnits(kMaxSpacing, m_units));
    auto check = [&](QLineEdit* pEdit, double value) {
        // An untouched field passes whatever its value, so a spacing given to Init outside the
        // limits can be kept.
        if (!pEdit->isModified())
            return true;
        // In tenths of a millimetre, so 0.1 mm and 100 mm are the limits, and both are themselves
        // accepted.
        const double spacing = FromDisplayUnits(value, m_units);
        if (spacing < 1.0)
            return CDataExchange::ReportField(pEdit, message);
        if (spacing > kMaxSpacing)
            return CDataExchange::ReportField(pEdit, tooLarge);
        return true;
    };
    if (!check(m_c.pX, m_x))
        return false;
    if (m_independent && !check(m_c.pY, m_y))
        return false;
    x = m_x;
    // Linked spacings return x for both; the number in the disabled vertical field is ignored.
    y = m_independent ? m_y : m_x;
    units = m_units;
    return true;
}
