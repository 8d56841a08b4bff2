/*
 * Shows the plane settings held in the page's public fields and stores the edited ones back. The
 * fields must be filled before OnInitDialog, which copies them into the controls. Both ways out,
 * OnKillActive and the "Update Now" button, go through ValidateAndStore, so lengths outside the
 * limits do not leave the page.
 */
#include "dialogs/CDlgPowerPlane.h"

#include "dialogs/CDataExchange.h"
#include "dialogs/CUnitFields.h"
#include "dialogs/ui_CDlgPowerPlane.h"
#include "model/DisplayUnits.h"

#include <QDialog>

CDlgPowerPlane::CDlgPowerPlane(QWidget* pParent)
    : CPropertyPage(QStringLiteral("General"), pParent),
      m_pUi(std::make_unique<Ui::CDlgPowerPlane>())
{
    m_pUi->setupUi(this);
}

CDlgPowerPlane::~CDlgPowerPlane() = default;

void CDlgPowerPlane::OnInitDialog()
{
    Ui::CDlgPowerPlane& ui = *m_pUi;
    // With several planes the user can return to the partial state, which means that each plane
    // keeps its own setting.
    ui.islandsCheck->setTristate(m_several);
    m_pFields = new CUnitFields(ui.unitsCombo, m_units < 0 ? CurrentDisplayUnits() : m_units, this);
    m_pFields->AddLength(ui.clearanceEdit, &m_clearance, &m_hasClearance);
    m_pFields->AddLength(ui.widthEdit, &m_width, &m_hasWidth);
    QStringList names = m_netNames;
    names.sort();
    ui.netCombo->addItems(names);
    // Set after addItems, because filling an empty combo box selects its first entry and would
    // replace the plane's net name.
    ui.netCombo->setEditText(m_netName);
    ui.byNetRadio->setChecked(m_connect == 0);
    ui.individuallyRadio->setChecked(m_connect == 1);
    ui.islandsCheck->setCheckState(m_removeIslands == 2   ? Qt::PartiallyChecked
                                   : m_removeIslands == 1 ? Qt::Checked
                                                          : Qt::Unchecked);
    m_pFields->Load();
    EnableNet();
    connect(ui.byNetRadio, &QRadioButton::toggled, this, [this] { EnableNet(); });
    connect(ui.individuallyRadio, &QRadioButton::toggled, this, [this] { EnableNet(); });
    connect(ui.updateNowButton, &QPushButton::clicked, this, [this] { OnUpdateNow(); });
}

void CDlgPowerPlane::EnableNet()
{
    const bool byNet = m_pUi->byNetRadio->isChecked();
    m_pUi->netLabel->setEnabled(byNet);
    m_pUi->netCombo->setEnabled(byNet);
}

bool CDlgPowerPlane::ValidateAndStore()
{
    Ui::CDlgPowerPlane& ui = *m_pUi;
    // Save writes straight into the members, so the old lengths are kept here to be put back if a
    // limit is broken.
    const std::int32_t clearance = m_clearance, width = m_width;
    CDataExchange dx(true);
    m_pFields->Save(dx);
    if (dx.Failed())
        return false;
    struct Check {
        QLineEdit* pEdit;
        bool bad;
        const char* text;
    };
    // The limits are inclusive: a width of 1000 passes and 1001 is refused.
    const Check checks[] = {
        {ui.clearanceEdit, m_clearance < kMinClearance, "Minimum clearance is 0.1 mm"},
        {ui.clearanceEdit, m_clearance > kMaxClearance, "Maximum clearance is 10 mm"},
        {ui.widthEdit, m_width < kMinWidth, "Minimum width is 0.1 mm"},
        {ui.widthEdit, m_width > kMaxWidth, "Maximum width is 1 mm"},
    };
    for (const Check& c : checks) {
        if (!c.bad)
            continue;
        m_clearance = clearance;
        m_width = width;
        return CDataExchange::ReportField(c.pEdit, QString::fromLatin1(c.text));
    }
    m_netName = ui.netCombo->currentText();
    // Neither button is checked when the planes differ and the user chose nothing; -1 then keeps
    // that mixed state.
    m_connect = ui.byNetRadio->isChecked() ? 0 : ui.individuallyRadio->isChecked() ? 1 : -1;
    switch (ui.islandsCheck->checkState()) {
    case Qt::Checked:
        m_removeIslands = 1;
        break;
    case Qt::Unchecked:
        m_removeIslands = 0;
        break;
    default:
        m_removeIslands = 2;
        break;
    }
    return true;
}

bool CDlgPowerPlane::OnKillActive()
{
    return ValidateAndStore();
}

void CDlgPowerPlane::OnUpdateNow()
{
    if (!ValidateAndStore())
        return;
    // The flag is set only after the values were accepted, and before the sheet closes, so it is
    // in place for whoever reads it then.
    m_updateNow = 1;
    if (auto* pSheet = qobject_cast<QDialog*>(window()))
        pSheet->accept();
}
