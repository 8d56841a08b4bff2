/*
 * Lets the user type, step or pick from a menu the diameter and hole of a via, in a choice of
 * units. The arrows and the presets only change the text of an edit; accept saves the fields to
 * m_diameter and m_hole and checks them. A bool picks the hole or the diameter throughout, so both
 * share the same handlers.
 */
#include "dialogs/CDlgCurrentVia.h"

#include "dialogs/BitmapDrawing.h"
#include "dialogs/CDataExchange.h"
#include "dialogs/CUnitFields.h"
#include "dialogs/CUpDown.h"
#include "dialogs/StepSpin.h"
#include "dialogs/ui_CDlgCurrentVia.h"
#include "model/DisplayUnits.h"
#include "platform/CNumber.h"
#include "platform/CUiServices.h"
#include "resources/ToolBitmaps.h"

#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>

namespace {

// One row per menu item, one column per unit (mm, mil, inch).
constexpr double kDiameterPresets[CDlgCurrentVia::kPresetCount][3] = {
    {1, 40, 0.04}, {1.25, 50, 0.05}, {1.5, 60, 0.06}, {2, 70, 0.07}, {3, 100, 0.1}, {4, 150, 0.15},
};
constexpr double kHolePresets[CDlgCurrentVia::kPresetCount][3] = {
    {0.4, 16, 0.016}, {0.5, 20, 0.02},  {0.6, 24, 0.024},
    {0.7, 28, 0.028}, {0.8, 32, 0.032}, {0.9, 36, 0.036},
};
// Indexed by the unit number, in the same order as the preset columns.
const char* const kUnitNames[] = {"mm", "mil", "inch"};
constexpr std::uint32_t kArrowBitmap = 204;

// Falls back to millimetres for an unknown unit, so that the result can index the three columns.
std::int32_t ValidUnits(std::int32_t units)
{
    return units >= kUnitsMM && units <= kUnitsInch ? units : kUnitsMM;
}

} // namespace

CDlgCurrentVia::CDlgCurrentVia(std::int32_t diameter, std::int32_t hole, QWidget* pParent)
    : QDialog(pParent), m_pUi(std::make_unique<Ui::CDlgCurrentVia>()), m_diameter(diameter),
      m_hole(hole)
{
    m_pUi->setupUi(this);
    m_pDiameterSpin = new CUpDown(this);
    m_pUi->diameterLayout->addWidget(m_pDiameterSpin);
    m_pHoleSpin = new CUpDown(this);
    m_pUi->holeLayout->addWidget(m_pHoleSpin);
    const QIcon arrow(QPixmap::fromImage(TransparentBitmap(ToolBitmap(kArrowBitmap))));
    for (QToolButton* pButton : {m_pUi->diameterPresetButton, m_pUi->holePresetButton}) {
        pButton->setIcon(arrow);
        pButton->setIconSize(QSize(8, 15));
    }
    // Created before the signals are connected, because the step and preset handlers ask it for
    // the units.
    m_pFields = new CUnitFields(m_pUi->unitsCombo, ValidUnits(CurrentDisplayUnits()), this);
    m_pFields->AddLength(m_pUi->diameterEdit, &m_diameter, nullptr, FieldPrecision::Double);
    m_pFields->AddLength(m_pUi->holeEdit, &m_hole, nullptr, FieldPrecision::Double);
    m_pFields->Load();
    connect(m_pDiameterSpin, &CUpDown::Stepped, this, [this](int d) { Step(false, d); });
    connect(m_pHoleSpin, &CUpDown::Stepped, this, [this](int d) { Step(true, d); });
    connect(m_pUi->diameterPresetButton, &QToolButton::clicked, this,
            [this] { OnPresetButton(false, m_pUi->diameterPresetButton); });
    connect(m_pUi->holePresetButton, &QToolButton::clicked, this,
            [this] { OnPresetButton(true, m_pUi->holePresetButton); });
    connect(m_pUi->buttonBox, &QDialogButtonBox::accepted, this, &CDlgCurrentVia::accept);
    connect(m_pUi->buttonBox, &QDialogButtonBox::rejected, this, &CDlgCurrentVia::reject);
}

CDlgCurrentVia::~CDlgCurrentVia() = default;

std::int32_t CDlgCurrentVia::Units() const
{
    return m_pFields->Units();
}

// The columns hold round figures of their own, not conversions: the first diameter is 1 mm or 40
// mil, though 1 mm is about 39.37 mil. An item outside the table gives 0.
double CDlgCurrentVia::Preset(bool hole, int item, std::int32_t units)
{
    if (item < 0 || item >= kPresetCount)
        return 0.0;
    return (hole ? kHolePresets : kDiameterPresets)[item][ValidUnits(units)];
}

QLineEdit* CDlgCurrentVia::Edit(bool hole) const
{
    return hole ? m_pUi->holeEdit : m_pUi->diameterEdit;
}

// Works on the number as shown, in the units shown. Text that does not parse, or a step that
// StepSpinValue turns down, leaves the field as it was.
void CDlgCurrentVia::Step(bool hole, int direction)
{
    QLineEdit* pEdit = Edit(hole);
    CDataExchange dx(true);
    double value = 0.0;
    DDX_Double(dx, pEdit, value);
    if (dx.Failed())
        return;
    // An up-down's up arrow is a negative position change.
    if (!StepSpinValue(value, Units(), -direction))
        return;
    pEdit->setText(FormatFieldNumber(value, FieldPrecision::Double));
    // QLineEdit::setText clears the modify flag, so it is raised again to mark the stepped number
    // as an edit.
    pEdit->setModified(true);
}

void CDlgCurrentVia::ChoosePreset(bool hole, int item)
{
    if (item < 0 || item >= kPresetCount)
        return;
    QLineEdit* pEdit = Edit(hole);
    pEdit->setText(FormatFieldNumber(Preset(hole, item, Units()), FieldPrecision::Double));
    pEdit->setModified(true);
}

void CDlgCurrentVia::OnPresetButton(bool hole, QAbstractButton* pButton)
{
    const std::int32_t units = ValidUnits(Units());
    QMenu menu(pButton);
    // Each action carries its row number, so the choice is not read back from the label.
    for (int item = 0; item < kPresetCount; ++item)
        menu.addAction(FormatCString("%g %s", Preset(hole, item, units), kUnitNames[units]))
            ->setData(item);
    // Right-aligned at the button's lower-right corner.
    const QSize size = menu.sizeHint();
    // A menu opens with its left edge at the given point, hence the shift by its width: a corner
    // at x 500 and a width of 120 open it at 380.
    const QPoint corner = pButton->mapToGlobal(QPoint(pButton->width(), pButton->height()));
    // Dismissing the menu returns null, and the field keeps its text.
    if (const QAction* pChosen = menu.exec(corner - QPoint(size.width(), 0)))
        ChoosePreset(hole, pChosen->data().toInt());
}

void CDlgCurrentVia::accept()
{
    CDataExchange dx(true);
    m_pFields->Save(dx);
    if (dx.Failed())
        return;
    // The values converted so far stay, as entered, when a check keeps the dialog open.
    QString message;
    // The first failing test picks the message, so two zeros are reported as a hole that is not
    // smaller than the diameter. Equal sizes are refused, while a diameter of exactly kMaxSize
    // passes. Past this test the hole is the smaller value, so a positive hole implies a positive
    // diameter.
    if (m_hole >= m_diameter)
        message = QStringLiteral("Via diameter must be larger than hole");
    else if (m_hole <= 0 || m_diameter <= 0)
        message = QStringLiteral("Please enter a number larger than zero");
    else if (m_hole > kMaxSize || m_diameter > kMaxSize)
        message = QStringLiteral("Maximum via size is 30mm");
    if (!message.isEmpty()) {
        GetUiServices().MessageBox(message);
        return;
    }
    QDialog::accept();
}
