/*
 * Moves the report settings between the opener's fields and the controls through one method,
 * UpdateData, whose flag gives the direction. OnInitDialog adapts the form to m_solderPaste and
 * fills the controls once; OK and Browse both read the controls back first and go no further when
 * a value is refused. The fields must therefore be set before exec(), or before an earlier call of
 * OnInitDialog.
 */
#include "dialogs/CDlgReportOptions.h"

#include "dialogs/CDataExchange.h"
#include "dialogs/ui_CDlgReportOptions.h"
#include "platform/CUiServices.h"

#include <QFileInfo>
#include <QPushButton>

CDlgReportOptions::CDlgReportOptions(QWidget* pParent)
    : QDialog(pParent), m_pUi(std::make_unique<Ui::CDlgReportOptions>())
{
    m_pUi->setupUi(this);
    connect(m_pUi->browseButton, &QPushButton::clicked, this, &CDlgReportOptions::OnBrowse);
    connect(m_pUi->buttonBox, &QDialogButtonBox::accepted, this, &CDlgReportOptions::accept);
    connect(m_pUi->buttonBox, &QDialogButtonBox::rejected, this, &CDlgReportOptions::reject);
}

CDlgReportOptions::~CDlgReportOptions() = default;

bool CDlgReportOptions::UpdateData(bool save)
{
    Ui::CDlgReportOptions& ui = *m_pUi;
    CDataExchange dx(save);
    DDX_Check(dx, ui.commaCheck, m_comma);
    DDX_Check(dx, ui.smdOnlyCheck, m_smdOnly);
    DDX_Text(dx, ui.fileNameEdit, m_fileName);
    DDV_MaxChars(dx, ui.fileNameEdit, m_fileName, kMaxFileName);
    DDX_Radio(dx, {ui.bothSidesRadio, ui.topSideRadio, ui.bottomSideRadio}, m_side);
    // The combo goes through no DDX call, so it tests Failed() itself: after a refusal further up,
    // m_units keeps its old value.
    if (!dx.Failed()) {
        if (save)
            m_units = ui.unitsCombo->currentIndex();
        else
            ui.unitsCombo->setCurrentIndex(m_units);
    }
    DDX_Check(dx, ui.mirrorCheck, m_mirror);
    return !dx.Failed();
}

void CDlgReportOptions::OnInitDialog()
{
    // When the opener has already called this, exec() arrives here a second time; returning keeps
    // the controls from being filled over again.
    if (m_initialised)
        return;
    m_initialised = true;
    Ui::CDlgReportOptions& ui = *m_pUi;
    if (m_solderPaste) {
        setWindowTitle(QStringLiteral("Solder Paste Locations Report"));
        ui.sidesGroup->setTitle(QStringLiteral("Report Pads On..."));
        ui.mirrorCheck->show();
        ui.smdOnlyCheck->hide();
    }
    UpdateData(false);
}

int CDlgReportOptions::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CDlgReportOptions::accept()
{
    if (UpdateData(true))
        QDialog::accept();
}

void CDlgReportOptions::OnBrowse()
{
    // Stores the controls first, because UpdateData(false) at the end rewrites them from the
    // fields and would otherwise drop edits not yet stored.
    if (!UpdateData(true))
        return;
    FileDialogRequest request;
    if (m_solderPaste) {
        request.defaultExt = QStringLiteral("spt");
        request.filter = QStringLiteral("Solder Paste Top (*.spt)|*.spt|Solder Paste Bottom "
                                        "(*.spb)|*.spb|All Files (*.*)|*.*||");
    } else {
        request.defaultExt = QStringLiteral("pck");
        request.filter = QStringLiteral("Pick and Place Files (*.pck)|*.pck|All Files (*.*)|*.*||");
    }
    // The report replaces what it is written over, and a new file needs no confirmation.
    request.overwritePrompt = false;
    request.mustExist = false;
    const QFileInfo current(m_fileName);
    // A name such as /out/board.pck opens the dialog in /out with board.pck filled in; a relative
    // name is resolved against the working directory.
    request.initialDir = current.absolutePath();
    request.fileName = current.fileName();
    const FileDialogResult chosen = GetUiServices().SaveFileDialog(request);
    if (!chosen.accepted)
        return;
    m_fileName = chosen.Path();
    UpdateData(false);
}
