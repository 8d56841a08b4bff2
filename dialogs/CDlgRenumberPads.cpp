/*
 * Lets the user choose how pads are renumbered and keeps the choices in members. The owner sets
 * the members and calls Load, because the constructor only builds and connects the controls.
 * Exchange copies in either direction, and UpdateControls runs a full round trip through it to
 * keep labels and enabled states in step with the radio buttons.
 */
#include "dialogs/CDlgRenumberPads.h"

#include "dialogs/CDataExchange.h"
#include "dialogs/ui_CDlgRenumberPads.h"

#include <QLineEdit>
#include <QPushButton>

CDlgRenumberPads::CDlgRenumberPads(QWidget* pParent)
    : QDialog(pParent), m_pUi(std::make_unique<Ui::CDlgRenumberPads>())
{
    m_pUi->setupUi(this);
    // The clicked signal is not sent by setChecked, so the write back at the end of UpdateControls
    // does not call it again.
    for (QAbstractButton* pButton : {static_cast<QAbstractButton*>(m_pUi->radialRadio),
                                     static_cast<QAbstractButton*>(m_pUi->linearRadio),
                                     static_cast<QAbstractButton*>(m_pUi->primaryAxis0Radio),
                                     static_cast<QAbstractButton*>(m_pUi->primaryAxis1Radio)})
        connect(pButton, &QAbstractButton::clicked, this, &CDlgRenumberPads::UpdateControls);
    connect(m_pUi->buttonBox, &QDialogButtonBox::accepted, this, &CDlgRenumberPads::accept);
    connect(m_pUi->buttonBox, &QDialogButtonBox::rejected, this, &CDlgRenumberPads::reject);
}

CDlgRenumberPads::~CDlgRenumberPads() = default;

bool CDlgRenumberPads::Exchange(bool save)
{
    CDataExchange dx(save);
    DDX_Check(dx, m_pUi->alphanumericCheck, m_alphanumericGrid);
    DDX_Radio(dx, {m_pUi->firstIncreasingRadio, m_pUi->firstDecreasingRadio}, m_firstOrder);
    DDX_Radio(dx, {m_pUi->secondIncreasingRadio, m_pUi->secondDecreasingRadio}, m_secondOrder);
    DDX_Radio(dx, {m_pUi->radialRadio, m_pUi->linearRadio}, m_arrangement);
    DDX_Radio(dx, {m_pUi->primaryAxis0Radio, m_pUi->primaryAxis1Radio}, m_primaryAxis);
    if (save)
        m_secondaryAxisName = m_pUi->secondaryAxisLabel->text();
    else
        m_pUi->secondaryAxisLabel->setText(m_secondaryAxisName);
    DDX_Text(dx, m_pUi->startTextEdit, m_startText);
    DDX_Int(dx, m_pUi->startAngleCombo->lineEdit(), m_startAngle);
    return !dx.Failed();
}

void CDlgRenumberPads::Load()
{
    // This has to come first: UpdateControls starts by reading the controls and would otherwise
    // overwrite the members the owner has set.
    Exchange(false);
    UpdateControls();
}

void CDlgRenumberPads::UpdateControls()
{
    Exchange(true);
    const bool radial = m_arrangement == kRadial;
    m_pUi->startAngleCombo->setEnabled(radial);
    m_pUi->startAngleLabel->setEnabled(radial);
    m_pUi->alphanumericCheck->setEnabled(m_arrangement == kLinear);
    m_pUi->primaryAxis0Radio->setText(radial ? QStringLiteral("Angle") : QStringLiteral("X"));
    m_pUi->primaryAxis1Radio->setText(radial ? QStringLiteral("Radius") : QStringLiteral("Y"));
    // The secondary axis is the one not chosen as primary, and its name is taken from the button
    // texts set just above. Radial with primary axis 0 gives "Radius"; linear with primary axis 1
    // gives "X".
    if (m_primaryAxis == 0)
        m_secondaryAxisName = m_pUi->primaryAxis1Radio->text();
    else if (m_primaryAxis == 1)
        m_secondaryAxisName = m_pUi->primaryAxis0Radio->text();
    // Writes the new axis name into its label.
    Exchange(false);
}

void CDlgRenumberPads::accept()
{
    // The dialog stays open when a field cannot be read.
    if (Exchange(true))
        QDialog::accept();
}
