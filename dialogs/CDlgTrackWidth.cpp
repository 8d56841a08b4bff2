/*
 * Asks for one width in the units chosen in the combo box. CUnitFields is bound to m_width and
 * writes into it on Save, so accept has to undo a width that CheckWidth refuses before it leaves
 * the dialog open.
 */
#include "dialogs/CDlgTrackWidth.h"

#include "dialogs/CDataExchange.h"
#include "dialogs/CPageTrack.h"
#include "dialogs/CUnitFields.h"
#include "dialogs/CUpDown.h"
#include "dialogs/ui_CDlgTrackWidth.h"
#include "model/DisplayUnits.h"

#include <QPushButton>

CDlgTrackWidth::CDlgTrackWidth(std::int32_t width, QWidget* pParent)
    : QDialog(pParent), m_pUi(std::make_unique<Ui::CDlgTrackWidth>()), m_width(width)
{
    m_pUi->setupUi(this);
    m_pSpin = new CUpDown(this);
    m_pUi->widthLayout->addWidget(m_pSpin);
    m_pFields = new CUnitFields(m_pUi->unitsCombo, CurrentDisplayUnits(), this);
    m_pFields->AddLength(m_pUi->widthEdit, &m_width);
    m_pFields->Load();
    connect(m_pSpin, &CUpDown::Stepped, this, [this](int direction) {
        CPageTrack::StepWidth(m_pUi->widthEdit, m_pFields->Units(), direction);
    });
    connect(m_pUi->buttonBox, &QDialogButtonBox::accepted, this, &CDlgTrackWidth::accept);
    connect(m_pUi->buttonBox, &QDialogButtonBox::rejected, this, &CDlgTrackWidth::reject);
}

CDlgTrackWidth::~CDlgTrackWidth() = default;

void CDlgTrackWidth::accept()
{
    // Kept because Save overwrites m_width before the range is checked; with 500 held and 40 mm
    // typed, Width() goes back to 500.
    const std::int32_t before = m_width;
    CDataExchange dx(true);
    m_pFields->Save(dx);
    if (dx.Failed())
        return;
    if (!CPageTrack::CheckWidth(m_pUi->widthEdit, m_width, m_pFields->Units())) {
        m_width = before;
        return;
    }
    QDialog::accept();
}
