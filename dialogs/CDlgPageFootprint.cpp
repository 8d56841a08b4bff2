/*
 * Shows the texts, label checks and depth of footprints and takes them back when the page is left.
 * OnInitDialog copies the members into the controls, and OnKillActive validates the controls
 * before it stores the texts, checks and units. The two helper functions translate between the
 * numbers 0, 1 and 2 and Qt's check states, so an indeterminate check survives the round trip.
 */
#include "dialogs/CDlgPageFootprint.h"

#include "dialogs/CUnitFields.h"
#include "dialogs/ui_CDlgPageFootprint.h"
#include "model/DisplayUnits.h"

namespace {

// The longest identifier, and the longest description and name, the page takes.
constexpr int kMaxIdentifier = 20;
constexpr int kMaxText = 120;

Qt::CheckState StateOf(int check)
{
    // Numbers other than 1 and 2 show as unchecked.
    return check == 2 ? Qt::PartiallyChecked : check == 1 ? Qt::Checked : Qt::Unchecked;
}

int CheckOf(Qt::CheckState state)
{
    return state == Qt::PartiallyChecked ? 2 : state == Qt::Checked ? 1 : 0;
}

} // namespace

CDlgPageFootprint::CDlgPageFootprint(QWidget* pParent)
    : CPropertyPage(QStringLiteral("General"), pParent),
      m_pUi(std::make_unique<Ui::CDlgPageFootprint>())
{
    m_pUi->setupUi(this);
}

CDlgPageFootprint::~CDlgPageFootprint() = default;

void CDlgPageFootprint::OnInitDialog()
{
    Ui::CDlgPageFootprint& ui = *m_pUi;
    // OnKillActive stores the units chosen, so a page opened again with the same members starts in
    // them.
    m_pFields =
        new CUnitFields(ui.unitsCombo, m_units >= 0 ? m_units : CurrentDisplayUnits(), this);
    m_pFields->AddLength(ui.depthEdit, &m_depth, &m_hasDepth);
    m_pFields->Load();
    ui.identifierEdit->setText(m_identifier);
    ui.descriptionEdit->setText(m_description);
    ui.nameEdit->setText(m_name);
    CDataExchange load(false);
    DDV_MaxChars(load, ui.identifierEdit, m_identifier, kMaxIdentifier);
    DDV_MaxChars(load, ui.descriptionEdit, m_description, kMaxText);
    DDV_MaxChars(load, ui.nameEdit, m_name, kMaxText);
    const struct {
        QCheckBox* pBox;
        int check;
    } checks[] = {{ui.showIdentifierCheck, m_showIdentifier},
                  {ui.showDescriptionCheck, m_showDescription},
                  {ui.showNameCheck, m_showName}};
    for (const auto& c : checks) {
        // With several footprints the user can click back to the indeterminate state; with one,
        // and a check of 0 or 1, clicks only switch between the two.
        c.pBox->setTristate(m_severalFootprints);
        c.pBox->setCheckState(StateOf(c.check));
    }
}

bool CDlgPageFootprint::OnKillActive()
{
    // Without OnInitDialog the controls were never filled, and reading them would overwrite the
    // members with blanks.
    if (!m_pFields)
        return true;
    Ui::CDlgPageFootprint& ui = *m_pUi;
    CDataExchange dx(true);
    const QString identifier = ui.identifierEdit->text();
    const QString description = ui.descriptionEdit->text();
    const QString name = ui.nameEdit->text();
    DDV_MaxChars(dx, ui.identifierEdit, identifier, kMaxIdentifier);
    // Each check runs only if those before it passed, so the first bad field is the one reported.
    // The depth comes last because Save writes to its member directly, while the texts wait in
    // locals.
    if (!dx.Failed())
        DDV_MaxChars(dx, ui.descriptionEdit, description, kMaxText);
    if (!dx.Failed())
        DDV_MaxChars(dx, ui.nameEdit, name, kMaxText);
    if (!dx.Failed())
        m_pFields->Save(dx);
    if (dx.Failed())
        return false;
    m_identifier = identifier;
    m_description = description;
    m_name = name;
    m_showIdentifier = CheckOf(ui.showIdentifierCheck->checkState());
    m_showDescription = CheckOf(ui.showDescriptionCheck->checkState());
    m_showName = CheckOf(ui.showNameCheck->checkState());
    m_units = m_pFields->Units();
    return true;
}
