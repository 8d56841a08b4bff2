/*
 * Lets the user choose a rectangular or polygon outline and, for the rectangle, its size. The two
 * lengths travel through CUnitFields, which is given pointers to m_width and m_height and works in
 * the chosen unit, while UpdateData moves the outline and the two options. Leaving the page runs
 * Validate, which reads both paths before it checks the size.
 */
#include "dialogs/CPageBoardSize.h"

#include "dialogs/CUnitFields.h"
#include "dialogs/ui_CPageBoardSize.h"
#include "model/DisplayUnits.h"
#include "platform/CUiServices.h"

#include <cmath>

CPageBoardSize::CPageBoardSize(QWidget* pParent)
    : CPropertyPage(QStringLiteral("Board Size and Shape"), pParent),
      m_pUi(std::make_unique<Ui::CPageBoardSize>())
{
    m_pUi->setupUi(this);
}

CPageBoardSize::~CPageBoardSize() = default;

void CPageBoardSize::OnInitDialog()
{
    m_pFields = new CUnitFields(m_pUi->unitsCombo, CurrentDisplayUnits(), this);
    m_pFields->AddLength(m_pUi->widthEdit, &m_width, nullptr, FieldPrecision::Double);
    m_pFields->AddLength(m_pUi->heightEdit, &m_height, nullptr, FieldPrecision::Double);
    m_pFields->Load();
    UpdateData(false);
    EnableControls();

    connect(m_pUi->rectangleButton, &QRadioButton::clicked, this, [this] {
        UpdateData(true);
        EnableControls();
    });
    // Qt emits clicked for user action and not for setChecked, so loading the page with a polygon
    // outline doesn't bring up this message.
    connect(m_pUi->polygonButton, &QRadioButton::clicked, this, [this] {
        UpdateData(true);
        EnableControls();
        GetUiServices().MessageBox(
            QStringLiteral("To define a polygon shaped outline, place a polygon \nin the design "
                           "window of the size and shape required, \nthen right click on the "
                           "polygon and choose \n\"Polygon Object\\Define as Board Outline\" "
                           "from \nthe pop-up menu."),
            MsgButtons::Ok, MsgIcon::Information);
    });
    connect(m_pUi->widthSpin, &CUpDown::Stepped, this,
            [this](int direction) { OnSpin(true, direction); });
    connect(m_pUi->heightSpin, &CUpDown::Stepped, this,
            [this](int direction) { OnSpin(false, direction); });
}

void CPageBoardSize::UpdateData(bool save)
{
    if (save) {
        m_outline = m_pUi->polygonButton->isChecked() ? kPolygon : kRectangle;
        m_makeDefault = m_pUi->makeDefaultCheck->isChecked();
        m_resetOrigin = m_pUi->resetOriginCheck->isChecked();
        return;
    }
    m_pUi->rectangleButton->setChecked(m_outline == kRectangle);
    m_pUi->polygonButton->setChecked(m_outline == kPolygon);
    m_pUi->makeDefaultCheck->setChecked(m_makeDefault);
    m_pUi->resetOriginCheck->setChecked(m_resetOrigin);
}

void CPageBoardSize::EnableControls()
{
    // The size group stays enabled so that its up-down arrows keep working, as they do in
    // either outline; everything else in it follows the outline choice.
    const bool enabled = m_outline == kRectangle;
    const QList<QWidget*> controls{
        m_pUi->widthLabel, m_pUi->widthEdit,  m_pUi->heightLabel,      m_pUi->heightEdit,
        m_pUi->unitsLabel, m_pUi->unitsCombo, m_pUi->makeDefaultCheck, m_pUi->resetOriginCheck};
    for (QWidget* p : controls)
        p->setEnabled(enabled);
}

void CPageBoardSize::OnSpin(bool width, int direction)
{
    QLineEdit* pEdit = width ? m_pUi->widthEdit : m_pUi->heightEdit;
    double v = 0.0;
    // Text that doesn't parse is reported against the edit and left as typed.
    if (!ParseFieldNumber(pEdit->text(), v)) {
        CDataExchange dx(true);
        dx.Fail(pEdit, NotANumberMessage());
        return;
    }
    const std::int32_t units = m_pFields->Units();
    const double s = units == kUnitsMM ? 10.0 : units == kUnitsMil ? 100.0 : 0.1;
    // Moves to the next multiple of the step rather than by a fixed amount: with s = 10 mm, 75
    // goes up to floor(85 / 10) * 10 = 80 or down to ceil(65 / 10) * 10 = 70. Nothing is clamped
    // here; the size limits are applied in Validate.
    const double stepped = direction > 0 ? std::floor((v + s) / s) * s : std::ceil((v - s) / s) * s;
    if (stepped == v)
        return;
    pEdit->setText(FormatFieldNumber(stepped, FieldPrecision::Double));
    // setText clears the edit's modified flag, so it is set again to make the step count as user
    // input.
    pEdit->setModified(true);
}

bool CPageBoardSize::OnKillActive()
{
    return Validate();
}

bool CPageBoardSize::Validate()
{
    CDataExchange dx(true);
    UpdateData(true);
    m_pFields->Save(dx);
    if (dx.Failed())
        return false;
    // The members are in micrometres whatever unit is shown, so 10000 to 1000000 means 10 to 1000
    // mm, both ends allowed. The check runs for a polygon outline too.
    if (m_width < 10000 || m_width > 1000000)
        return CDataExchange::ReportField(
            m_pUi->widthEdit, QStringLiteral("Please enter a width between 10 and 1000mm"));
    if (m_height < 10000 || m_height > 1000000)
        return CDataExchange::ReportField(
            m_pUi->heightEdit, QStringLiteral("Please enter a height between 10 and 1000mm"));
    return true;
}
