/*
 * Writes the placement report or its solder paste variant, both through OnPlacementReport, which
 * differs only by a flag. The options start from a proposed path, the flags stored for that kind
 * of report and the current units, and the user then confirms them in a dialog. The report is
 * built in memory, written to the chosen path and opened in a text editor.
 */
#include "document/CTavopcbDoc.h"
#include "interchange/CPlacementReport.h"
#include "model/CAppSettings.h"
#include "platform/AtomicFile.h"
#include "platform/CUiServices.h"
#include "view/CTavopcbView.h"
#include "view/IViewUi.h"

#include <QDir>

namespace {

constexpr std::uint32_t kIdPickPlaceReport = 33126;
constexpr std::uint32_t kIdSolderPasteReport = 33203;

} // namespace

void CTavopcbView::RegisterReportCommands()
{
    OnCommand(kIdPickPlaceReport, [this] { OnPlacementReport(false); });
    OnCommand(kIdSolderPasteReport, [this] { OnPlacementReport(true); });
}

void CTavopcbView::OnPlacementReport(bool solderPaste)
{
    CTavopcbDoc* pDoc = GetDocument();
    IViewUi* pUi = GetViewUi();
    if (!pDoc || !pUi)
        return;
    ReportOptions options;
    options.solderPaste = solderPaste;
    options.path =
        CPlacementReport::ProposedPath(pDoc->GetPathName(), pDoc->GetTitle(), solderPaste);
    CAppSettings& settings = GetSettings();
    // The section is derived from the options, so solderPaste must be set before this; the same
    // section then serves to read and to store the flags.
    const QString section = QString::fromLatin1(CPlacementReport::SectionOf(options));
    const QString entry = QString::fromLatin1(CPlacementReport::kFlagsEntry);
    CPlacementReport::ApplyFlags(settings.GetProfileInt(section, entry, 0), options);
    options.units = settings.m_nUnits;
    if (!pUi->RunReportOptions(*this, options))
        return;
    // Stored once the dialog is accepted, before writing, so the choices are kept even if the file
    // cannot be written; cancelling leaves the old flags.
    settings.WriteProfileInt(section, entry, CPlacementReport::FlagsOf(options));
    const QByteArray report = CPlacementReport::Write(*pDoc, options, QDate::currentDate());
    if (!WriteFileAtomically(options.path, report)) {
        GetUiServices().MessageBox(CPlacementReport::OpenFailedMessage(options.path),
                                   MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    if (!GetUiServices().OpenInTextEditor(options.path))
        GetUiServices().MessageBox(
            QStringLiteral("The report has been written to %1, but no program on this desktop "
                           "can show it.")
                .arg(QDir::toNativeSeparators(options.path)),
            MsgButtons::Ok, MsgIcon::Information);
}
