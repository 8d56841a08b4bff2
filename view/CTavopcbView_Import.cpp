// The board view's import commands.
#include "view/CTavopcbView.h"

#include "document/CTavopcbDoc.h"
#include "interchange/CAutotraxWriter.h"
#include "interchange/CBoardImport.h"
#include "interchange/CDxfImportSink.h"
#include "interchange/CNetlistImport.h"
#include "model/CAppSettings.h"
#include "platform/CUiServices.h"

namespace {

const QString kSettings = QStringLiteral("Settings");
// The format last chosen, as its id; the dialog's filter index is the same number.
const QString kNetlistFormatEntry = QStringLiteral("Netlist Format");
constexpr std::uint32_t kIdImportNetlist = 32806;
constexpr std::uint32_t kIdImportDxf = 33180;
constexpr std::uint32_t kIdImportAutotrax = 33182;
constexpr std::uint32_t kIdImportTango = 33183;
constexpr std::uint32_t kIdExportAutotrax = 33186;
constexpr std::uint32_t kIdImportProtelText = 33202;

constexpr const char* kAutotraxFilter = "Protel Autotrax Files (*.pcb)|*.pcb|All Files (*.*)|*.*|";

// The file the user picks for an import, or an empty path when cancelled.
QString AskImportFile(const char* filter, const char* defaultExt)
{
    FileDialogRequest request;
    request.filter = QString::fromLatin1(filter);
    request.defaultExt = QString::fromLatin1(defaultExt);
    request.mustExist = true;
    const FileDialogResult result = GetUiServices().OpenFileDialog(request);
    return result.accepted ? result.Path() : QString();
}

// File > Import of a board format: the file, then a new board with what it holds.
void ImportBoard(CBoardImport::Format format, const char* filter)
{
    const QString path = AskImportFile(filter, "pcb");
    if (!path.isEmpty())
        CBoardImport::ImportFile(format, path);
}

} // namespace

void CTavopcbView::RegisterImportCommands()
{
    OnCommand(kIdImportNetlist, [this] { OnImportNetlist(); }, Kind::changesDocument);
    OnCommand(kIdImportDxf, [this] { OnImportDxf(); }, Kind::changesDocument);
    OnCommand(kIdImportAutotrax, [] {
        ImportBoard(CBoardImport::Format::Autotrax, kAutotraxFilter);
    });
    OnCommand(kIdImportProtelText, [] {
        ImportBoard(CBoardImport::Format::ProtelText,
                      "Protel 2.80 PCB text files (*.pcb)|*.pcb|All Files (*.*)|*.*|");
    });
    OnCommand(kIdImportTango, [] {
        ImportBoard(CBoardImport::Format::Tango,
                      "Tango PCB Files (*.pcb)|*.pcb|All Files (*.*)|*.*|");
    });
    OnCommand(kIdExportAutotrax, [this] { OnExportAutotrax(); });
}

void CTavopcbView::OnImportDxf()
{
    CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc)
        return;
    const QString path = AskImportFile("DXF Files (*.dxf)|*.dxf|All Files (*.*)|*.*|", "dxf");
    if (!path.isEmpty())
        CDxfImportSink::ImportDxfFile(*pDoc, path);
}

void CTavopcbView::OnExportAutotrax()
{
    CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc)
        return;
    FileDialogRequest request;
    request.filter = QString::fromLatin1(kAutotraxFilter);
    request.defaultExt = QStringLiteral("pcb");
    request.overwritePrompt = true;
    const FileDialogResult result = GetUiServices().SaveFileDialog(request);
    if (result.accepted)
        CAutotraxWriter::ExportAutotraxFile(*pDoc, result.Path());
}

void CTavopcbView::OnImportNetlist()
{
    CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc)
        return;
    CUiServices& ui = GetUiServices();
    if (!pDoc->GetNets().empty() &&
        ui.MessageBox(QStringLiteral("%1 already contains netlist data\nOK to replace?")
                          .arg(pDoc->GetTitle()),
                      MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
        return;
    FileDialogRequest request;
    request.filter = QString::fromLatin1(CNetlistImport::kFilter);
    request.filterIndex = GetSettings().GetProfileInt(kSettings, kNetlistFormatEntry, 1);
    request.defaultExt = QStringLiteral("net");
    request.mustExist = true;
    const FileDialogResult result = ui.OpenFileDialog(request);
    if (!result.accepted)
        return;
    GetSettings().WriteProfileInt(kSettings, kNetlistFormatEntry, result.filterIndex);
    CNetlistImport::ReadNetlist(*pDoc, result.filterIndex, result.Path(), true);
}
