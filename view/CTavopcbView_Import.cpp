// The board view's import commands.
#include "document/CTavopcbDoc.h"
#include "document/IDocumentUi.h"
#include "interchange/CAutotraxWriter.h"
#include "interchange/CBoardImport.h"
#include "interchange/CBoardwrightLibraryFile.h"
#include "interchange/CDxfImportSink.h"
#include "interchange/CNetlistImport.h"
#include "library/CLibraryFile.h"
#include "model/CAppSettings.h"
#include "platform/CDocTemplate.h"
#include "platform/CUiServices.h"
#include "resources/CommandIds.h"
#include "view/CTavopcbView.h"
#include "view/IViewShell.h"
#include "view/IViewUi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

const QString kSettings = QStringLiteral("Settings");
// The format last chosen, as its id; the dialog's filter index is the same number.
const QString kNetlistFormatEntry = QStringLiteral("Netlist Format");
constexpr std::uint32_t kIdImportDxf = 33180;
constexpr std::uint32_t kIdImportAutotrax = 33182;
constexpr std::uint32_t kIdImportTango = 33183;
constexpr std::uint32_t kIdExportAutotrax = 33186;
constexpr std::uint32_t kIdImportProtelText = 33202;

constexpr const char* kAutotraxFilter = "Protel Autotrax Files (*.pcb)|*.pcb|All Files (*.*)|*.*|";

// The file the user picks for an import, or an empty path when cancelled.
QString AskImportFile(const char* filter, const char* defaultExt)
{
    // The filter and extension are plain Latin-1 literals. The caller tells a cancelled dialog
    // from a choice by the empty path alone.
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
    // Needs no view or open document, which is why the menu handlers that call it capture nothing.
    const QString path = AskImportFile(filter, "pcb");
    if (!path.isEmpty())
        CBoardImport::ImportFile(format, path);
}

constexpr std::uint32_t kIdImportBoardwrightDesign = 32811;
constexpr std::uint32_t kIdImportBoardwrightLibrary = 32812;

const QString kCannotCreateLibrary = QStringLiteral("Could not create Tavo PCB library file");

QString ExpandMacros(const QString& text)
{
    // Without a view UI the text comes back unexpanded, with its macro still in it.
    IViewUi* pUi = GetViewUi();
    return pUi ? pUi->ExpandPathMacros(text) : text;
}

// Writes a new file whole: the bytes go to a temporary file beside it, which takes the name
// only when it is complete and only when no file has it (an existing file is never replaced).
bool WriteNewFile(const QString& path, const QByteArray& bytes)
{
    // Placing the temporary in the target's own folder keeps the final rename within one file
    // system, so it does not turn into a copy that could stop halfway. Qt replaces the XXXXXX with
    // characters that make the name unique.
    QTemporaryFile temporary(QFileInfo(path).absolutePath() + QStringLiteral("/.tavo-XXXXXX"));
    // A short write counts as failure, and the flush brings out errors such as a full disk before
    // the file gets its real name. On each false return the destructor of the temporary deletes
    // the partial file.
    if (!temporary.open() || temporary.write(bytes) != bytes.size() || !temporary.flush())
        return false;
    // Closed before the rename because Windows refuses to rename a file that is still open.
    temporary.close();
    // QFile::rename does not overwrite: if the target has appeared in the meantime it returns
    // false, and the temporary is deleted on return.
    if (!QFile::rename(temporary.fileName(), path))
        return false;
    // The file now belongs to the user under its new name, so the temporary object must no longer
    // try to remove it.
    temporary.setAutoRemove(false);
    return true;
}

} // namespace

void CTavopcbView::RegisterImportCommands()
{
    // The netlist and DXF imports work on the open document and are registered as changing it. The
    // Autotrax, Protel text and Tango imports go through ImportBoard and do not touch this view's
    // document.
    OnCommand(
        kIdImportNetlist, [this] { OnImportNetlist(); }, Kind::changesDocument);
    OnCommand(
        kIdImportDxf, [this] { OnImportDxf(); }, Kind::changesDocument);
    OnCommand(kIdImportAutotrax,
              [] { ImportBoard(CBoardImport::Format::Autotrax, kAutotraxFilter); });
    OnCommand(kIdImportProtelText, [] {
        ImportBoard(CBoardImport::Format::ProtelText,
                    "Protel 2.80 PCB text files (*.pcb)|*.pcb|All Files (*.*)|*.*|");
    });
    OnCommand(kIdImportTango, [] {
        ImportBoard(CBoardImport::Format::Tango,
                    "Tango PCB Files (*.pcb)|*.pcb|All Files (*.*)|*.*|");
    });
    OnCommand(kIdExportAutotrax, [this] { OnExportAutotrax(); });
    OnCommand(kIdImportBoardwrightDesign, [this] { OnImportBoardwrightDesign(); });
    OnCommand(kIdImportBoardwrightLibrary, [this] { OnImportBoardwrightLibrary(); });
}

// Adds the drawing to the current document, so the document is checked before the user is asked
// for a file.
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
    // The export may replace an existing file, and the dialog's prompt is the only confirmation
    // asked for here.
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
    // The question comes up only when the board already has nets. Every answer but Yes ends the
    // import before a file is asked for, with the nets untouched.
    if (!pDoc->GetNets().empty() &&
        ui.MessageBox(QStringLiteral("%1 already contains netlist data\nOK to replace?")
                          .arg(pDoc->GetTitle()),
                      MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
        return;
    FileDialogRequest request;
    request.filter = QString::fromLatin1(CNetlistImport::kFilter);
    // Falls back to 1, the first filter, when no format has been stored yet.
    request.filterIndex = GetSettings().GetProfileInt(kSettings, kNetlistFormatEntry, 1);
    request.defaultExt = QStringLiteral("net");
    request.mustExist = true;
    const FileDialogResult result = ui.OpenFileDialog(request);
    if (!result.accepted)
        return;
    // Stored before the file is read, so the chosen format is remembered even if the reading
    // fails. A cancelled dialog has returned already and leaves the entry alone.
    GetSettings().WriteProfileInt(kSettings, kNetlistFormatEntry, result.filterIndex);
    CNetlistImport::ReadNetlist(*pDoc, result.filterIndex, result.Path(), true);
}

void CTavopcbView::OnImportBoardwrightDesign()
{
    CTavopcbDoc* pDoc = GetDocument();
    // The template is needed below to make the new board; without one there is no point in asking
    // for a file.
    if (!pDoc || !pDoc->GetDocTemplate())
        return;
    FileDialogRequest request;
    request.filter = QStringLiteral("Boardwright Files (*.pcw)|*.pcw|All Files (*.*)|*.*||");
    request.defaultExt = QStringLiteral("pcw");
    request.mustExist = true;
    const FileDialogResult result = GetUiServices().OpenFileDialog(request);
    if (!result.accepted)
        return;
    // The design goes into a fresh document from the same template, not into the current board.
    // The dynamic_cast yields null both when no document came back and when it is of another type.
    auto* pNew = dynamic_cast<CTavopcbDoc*>(pDoc->GetDocTemplate()->OpenDocumentFile(QString()));
    if (!pNew)
        return;
    CBoardwrightDesignFile file;
    // The import runs only if the load succeeded. If either fails the new document is closed
    // again, so no empty or half-filled board stays open.
    if (!file.Load(result.Path()) || !file.ImportIntoDocument(*pNew)) {
        pNew->OnCloseDocument();
        return;
    }
    // The imported content has not been saved as a board yet, so the document is marked modified.
    pNew->SetModifiedFlag(true);
}

// Builds the suggested path for a new library: the standard library folder if it is an existing,
// writable directory, otherwise the user's library folder. The title "parts" gives parts.vlb in
// the folder chosen.
QString CTavopcbView::ProposedLibraryPath(const QString& title)
{
    const QString standard = ExpandMacros(QStringLiteral("$(StdLibDir)"));
    const QFileInfo folder(standard);
    const QString base = folder.isDir() && folder.isWritable()
                             ? standard
                             : ExpandMacros(QStringLiteral("$(UserLibDir)"));
    return QDir(base).filePath(title + QStringLiteral(".vlb"));
}

void CTavopcbView::OnImportBoardwrightLibrary()
{
    CUiServices& ui = GetUiServices();
    FileDialogRequest open;
    open.filter = QStringLiteral("Boardwright Library Files (*.lbf)|*.lbf|All Files (*.*)|*.*||");
    open.defaultExt = QStringLiteral("lbf");
    open.mustExist = true;
    const FileDialogResult source = ui.OpenFileDialog(open);
    if (!source.accepted)
        return;
    FileDialogRequest save;
    save.filter = QStringLiteral("Tavo PCB Library Files (*.vlb)|*.vlb|All Files (*.*)|*.*||");
    save.defaultExt = QStringLiteral("vlb");
    // The import makes a new library and never replaces one, so there is nothing to confirm.
    save.overwritePrompt = false;
    // completeBaseName drops only the last suffix, so amps.v2.lbf is proposed as amps.v2.vlb. The
    // dialog takes the folder and the file name separately, hence the split below.
    const QString proposed = ProposedLibraryPath(QFileInfo(source.Path()).completeBaseName());
    save.initialDir = QFileInfo(proposed).absolutePath();
    save.fileName = QFileInfo(proposed).fileName();
    const FileDialogResult target = ui.SaveFileDialog(save);
    if (!target.accepted)
        return;
    const QString path = target.Path();
    CLibraryFile library;
    // The library is built in memory, so a failure in any later step leaves nothing on disk. The
    // exists test refuses a taken name early; WriteNewFile refuses it again at the rename, in case
    // the file appears in between.
    if (QFileInfo::exists(path) || !library.CreateMemory(CLibraryFile::NewLibraryDescription())) {
        ui.MessageBox(kCannotCreateLibrary, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    CBoardwrightLibraryFile file;
    if (!file.Load(source.Path())) {
        ui.MessageBox(QStringLiteral("Could not read Boardwright library file"), MsgButtons::Ok,
                      MsgIcon::Warning);
        return;
    }
    QStringList renamed;
    // Collects in renamed the footprints that had to take another name, for the report at the end.
    const bool stored = file.ImportIntoLibrary(library, &renamed);
    // The source contents are released as soon as they have been transferred, whether or not that
    // succeeded; only the result in stored is needed from here on.
    file.DeleteContents();
    // The file is written only when the items were stored; both failures give the same message.
    if (!stored || !WriteNewFile(path, library.Image())) {
        ui.MessageBox(kCannotCreateLibrary, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    if (IDocumentUi* pDocUi = GetDocumentUi(); pDocUi && !renamed.isEmpty())
        pDocUi->OutputMessage(QStringLiteral("%1: footprints renamed because the name was "
                                             "taken:\n%2\n")
                                  .arg(path, renamed.join(QLatin1Char('\n'))));
    // The new library shows in the Files page.
    if (IViewShell* pShell = GetViewShell())
        pShell->RefreshSelectedFolder();
}
