/*
 * Ties the arc's start angle, end angle and width to the page's edits through unit-aware fields,
 * and reads them back whenever the page is left or its values are stored.
 */
#include "dialogs/CDlgArcPage.h"

#include "dialogs/CUnitFields.h"
#include "dialogs/ui_CDlgArcPage.h"
#include "model/DisplayUnits.h"

CDlgArcPage::CDlgArcPage(QWidget* pParent)
    : CPropertyPage(QStringLiteral("Arc"), pParent), m_pUi(std::make_unique<Ui::CDlgArcPage>())
{
    m_pUi->setupUi(this);
}

CDlgArcPage::~CDlgArcPage() = default;

void CDlgArcPage::OnInitDialog()
{
    m_pFields = new CUnitFields(m_pUi->unitsCombo, CurrentDisplayUnits(), this);
    // The arc's angles round toward zero, so -45.06 degrees is -450 tenths.
    m_pFields->AddAngle(m_pUi->startAngleEdit, &m_start, &m_hasStart, true);
    m_pFields->AddAngle(m_pUi->endAngleEdit, &m_end, &m_hasEnd, true);
    m_pFields->AddLength(m_pUi->widthEdit, &m_width, &m_hasWidth);
    m_pFields->Load();
}

// False means a field could not be taken over; OnKillActive hands the same result to its caller.
bool CDlgArcPage::ValidateAndStore()
{
    CDataExchange dx(true);
    m_pFields->Save(dx);
    return !dx.Failed();
}

bool CDlgArcPage::OnKillActive()
{
    return ValidateAndStore();
}
