/*
 * Edits an angle and a direction, with a spin control that steps the typed angle in whole degrees.
 * Load copies the fields to the controls, so it has to follow any change of them; OK copies the
 * controls back through the same Exchange and leaves the dialog open when a value is refused.
 */
#include "dialogs/CDlgRotate.h"

#include "dialogs/CDataExchange.h"
#include "dialogs/CUpDown.h"
#include "dialogs/ui_CDlgRotate.h"

#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxAngle = 360;

} // namespace

CDlgRotate::CDlgRotate(QWidget* pParent)
    : QDialog(pParent), m_pUi(std::make_unique<Ui::CDlgRotate>())
{
    m_pUi->setupUi(this);
    m_pSpin = new CUpDown(this);
    m_pUi->angleLayout->addWidget(m_pSpin);
    connect(m_pSpin, &CUpDown::Stepped, this, [this](int direction) {
        // The arrows step from the angle in the edit, as typed, when it reads as a number.
        double typed = 0.0;
        // Text that does not parse, or that gives infinity or NaN, leaves the last position as the
        // start, since such a value cannot be converted to an int.
        if (ParseFieldNumber(m_pUi->angleEdit->text(), typed) && std::isfinite(typed))
            m_spinPosition =
                int(std::trunc(std::clamp(typed, -double(kMaxAngle), double(kMaxAngle))));
        // With 45.7 typed, a step of 1 starts at 45 and shows 46; at 360 it stays at 360.
        m_spinPosition = std::clamp(m_spinPosition + direction, -kMaxAngle, kMaxAngle);
        m_pUi->angleEdit->setText(QString::number(m_spinPosition));
    });
    connect(m_pUi->buttonBox, &QDialogButtonBox::accepted, this, &CDlgRotate::accept);
    connect(m_pUi->buttonBox, &QDialogButtonBox::rejected, this, &CDlgRotate::reject);
}

CDlgRotate::~CDlgRotate() = default;

void CDlgRotate::Load()
{
    m_spinPosition = std::clamp(int(std::trunc(m_angle)), -kMaxAngle, kMaxAngle);
    Exchange(false);
}

bool CDlgRotate::Exchange(bool save)
{
    CDataExchange dx(save);
    DDX_Float(dx, m_pUi->angleEdit, m_angle);
    DDV_MinMaxFloat(dx, m_pUi->angleEdit, m_angle, -float(kMaxAngle), float(kMaxAngle));
    DDX_Radio(dx, {m_pUi->antiClockwiseRadio, m_pUi->clockwiseRadio}, m_direction);
    return !dx.Failed();
}

void CDlgRotate::accept()
{
    if (Exchange(true))
        QDialog::accept();
}
