/*
 * Edits the print options held in the page's public fields: content, position, scale and layer
 * arrangement. UpdateData moves values between fields and controls in either direction, and
 * EnableControls greys out what the stored choices make irrelevant, so it has to run after
 * UpdateData. The offsets take a separate path: m_pFields loads them in the chosen unit,
 * UpdateData only checks their range, and OnKillActive converts them back to micrometres.
 */
#include "dialogs/CDlgPrint.h"

#include "dialogs/CUnitFields.h"
#include "dialogs/ui_CDlgPrint.h"
#include "model/DisplayUnits.h"

#include <QPageSetupDialog>
#include <QPrinter>

CDlgPrint::CDlgPrint(QWidget* pParent)
    : CPropertyPage(QStringLiteral("General"), pParent), m_pUi(std::make_unique<Ui::CDlgPrint>())
{
    m_pUi->setupUi(this);
}

CDlgPrint::~CDlgPrint() = default;

void CDlgPrint::OnInitDialog()
{
    m_pFields = new CUnitFields(m_pUi->unitsCombo, CurrentDisplayUnits(), this);
    m_pFields->AddLength(m_pUi->offsetXEdit, &m_offsetX, nullptr, FieldPrecision::Double);
    m_pFields->AddLength(m_pUi->offsetYEdit, &m_offsetY, nullptr, FieldPrecision::Double);
    UpdateData(false);
    EnableControls();

    // The controls are read first because EnableControls looks at the members, not at the buttons.
    const auto reread = [this] {
        UpdateData(true);
        EnableControls();
    };
    // The clicked signal comes from the user and not from setChecked, so loading the buttons in
    // UpdateData does not trigger a reread. The other check boxes are not connected since no
    // control depends on them.
    for (QAbstractButton* p : {static_cast<QAbstractButton*>(m_pUi->compositeButton),
                               static_cast<QAbstractButton*>(m_pUi->seperateLayersButton),
                               static_cast<QAbstractButton*>(m_pUi->centreButton),
                               static_cast<QAbstractButton*>(m_pUi->offsetByButton),
                               static_cast<QAbstractButton*>(m_pUi->scale100Button),
                               static_cast<QAbstractButton*>(m_pUi->scale200Button),
                               static_cast<QAbstractButton*>(m_pUi->fitToPrinterPageButton),
                               static_cast<QAbstractButton*>(m_pUi->scaleByButton),
                               static_cast<QAbstractButton*>(m_pUi->drawHolesCheck)})
        connect(p, &QAbstractButton::clicked, this, reread);
    connect(m_pUi->printerAndPaperButton, &QPushButton::clicked, this, [this] {
        QPrinter printer;
        QPageSetupDialog dialog(&printer, this);
        dialog.exec();
    });
}

// Loads the controls when save is false, otherwise reads and checks them. When a check fails it
// returns false with the choices and check boxes already stored; only m_scalePercent keeps its old
// value.
bool CDlgPrint::UpdateData(bool save)
{
    Ui::CDlgPrint& ui = *m_pUi;
    if (!save) {
        ui.drawBoardCheck->setChecked(m_drawBoard);
        ui.drawHolesCheck->setChecked(m_drawHoles);
        ui.mirrorCheck->setChecked(m_mirror);
        ui.seperatePagesCheck->setChecked(m_separatePages);
        ui.tileCheck->setChecked(m_tile);
        CDataExchange dx(false);
        DDX_Double(dx, ui.scaleEdit, m_scalePercent);
        m_pFields->Load();
        ui.centreButton->setChecked(m_position == 0);
        ui.offsetByButton->setChecked(m_position == 1);
        ui.scale100Button->setChecked(m_scale == 0);
        ui.scale200Button->setChecked(m_scale == 1);
        ui.fitToPrinterPageButton->setChecked(m_scale == 2);
        ui.scaleByButton->setChecked(m_scale == 3);
        ui.compositeButton->setChecked(m_layers == 0);
        ui.seperateLayersButton->setChecked(m_layers == 1);
        ui.pilotHolesCheck->setChecked(m_pilotHoles);
        return true;
    }
    m_drawBoard = ui.drawBoardCheck->isChecked();
    m_drawHoles = ui.drawHolesCheck->isChecked();
    m_mirror = ui.mirrorCheck->isChecked();
    m_separatePages = ui.seperatePagesCheck->isChecked();
    m_tile = ui.tileCheck->isChecked();
    CDataExchange dx(true);
    double scale = 0.0, x = 0.0, y = 0.0;
    DDX_Double(dx, ui.scaleEdit, scale);
    // The percentage must lie between 40 and 2000 whichever scale button is chosen, as the check
    // does not look at the buttons.
    DDV_MinMaxDouble(dx, ui.scaleEdit, scale, 40.0, 2000.0);
    DDX_Double(dx, ui.offsetXEdit, x);
    // The limit applies to the number as shown, before any unit conversion. The value read into x
    // is dropped afterwards; OnKillActive does the storing.
    DDV_MinMaxDouble(dx, ui.offsetXEdit, x, -1000.0, 1000.0);
    // The numbers match those the load branch compares with, and -1 stands for no button checked.
    // A change to one side needs the same change on the other.
    m_position = ui.centreButton->isChecked() ? 0 : ui.offsetByButton->isChecked() ? 1 : -1;
    m_scale = ui.scale100Button->isChecked()           ? 0
              : ui.scale200Button->isChecked()         ? 1
              : ui.fitToPrinterPageButton->isChecked() ? 2
              : ui.scaleByButton->isChecked()          ? 3
                                                       : -1;
    m_layers = ui.compositeButton->isChecked() ? 0 : ui.seperateLayersButton->isChecked() ? 1 : -1;
    DDX_Double(dx, ui.offsetYEdit, y);
    DDV_MinMaxDouble(dx, ui.offsetYEdit, y, -1000.0, 1000.0);
    m_pilotHoles = ui.pilotHolesCheck->isChecked();
    if (dx.Failed())
        return false;
    m_scalePercent = scale;
    return true;
}

// Separate pages make sense only for separate layers (1), and the mirror box only for the
// composite (0). With m_layers at -1 both are disabled.
void CDlgPrint::EnableControls()
{
    Ui::CDlgPrint& ui = *m_pUi;
    ui.seperatePagesCheck->setEnabled(m_layers == 1);
    ui.mirrorCheck->setEnabled(m_layers == 0);
    const bool offset = m_position == 1;
    for (QWidget* p : {static_cast<QWidget*>(ui.offsetXEdit), static_cast<QWidget*>(ui.offsetYEdit),
                       static_cast<QWidget*>(ui.unitsCombo), static_cast<QWidget*>(ui.xLabel),
                       static_cast<QWidget*>(ui.yLabel), static_cast<QWidget*>(ui.unitsLabel)})
        p->setEnabled(offset);
    ui.scaleEdit->setEnabled(m_scale == 3);
    ui.pilotHolesCheck->setEnabled(m_drawHoles);
}

// Leaves the page only if all the numbers pass, so an offset is converted only after its range was
// checked.
bool CDlgPrint::OnKillActive()
{
    if (!UpdateData(true))
        return false;
    // Only typed offsets are converted back, so an untouched one keeps its micrometres.
    for (auto [pEdit, pStored] :
         {std::pair{m_pUi->offsetXEdit, &m_offsetX}, std::pair{m_pUi->offsetYEdit, &m_offsetY}}) {
        double shown = 0.0;
        // The modified mark is set by typing and reset by setText, which is how a loaded value is
        // told from an edited one.
        if (pEdit->isModified() && ParseFieldNumber(pEdit->text(), shown))
            *pStored = CUnitFields::Stored(shown, m_pFields->Units());
    }
    return true;
}
