/*
 * Creates libraries, lists them, edits their properties, adds the selected objects to them and
 * places items found by a search. Both add commands open a library for writing, hand it to
 * AddSelectionToLibrary, then close it and refresh the library list. A search goes the other way:
 * each result is loaded from its library into one list, which joins the board as a single undo
 * step. The helpers at the top supply the messages, the file dialogs and the access test shared by
 * the handlers.
 */
#include "document/CTavopcbDoc.h"
#include "library/CLibraryFile.h"
#include "model/CLinkArray.h"
#include "model/Windows1252.h"
#include "platform/CCmdUI.h"
#include "platform/CUiServices.h"
#include "resources/CStringTable.h"
#include "resources/CommandIds.h"
#include "view/CTavopcbView.h"
#include "view/IViewShell.h"
#include "view/IViewUi.h"
#include "view/LibraryItemLoad.h"

#include <QFileInfo>

namespace {

constexpr std::uint32_t kIdLibrarySearch = 32788;
constexpr std::uint32_t kIdLibraryListItems = 33099;
constexpr std::uint32_t kIdLibraryNew = 33101;
constexpr std::uint32_t kIdLibraryProperties = 33102;

constexpr std::uint32_t kStrCannotWrite = 137;
constexpr std::uint32_t kStrOperationFailed = 280;
constexpr std::uint32_t kStrCannotRead = 281;
constexpr std::uint32_t kStrNothingToAdd = 290;
constexpr std::uint32_t kStrCannotCreate = 304;

constexpr int kMaxPath = 260;

// Puts arg in place of the first %s of the string resource; a text without %s is shown as it is
// and arg is ignored.
void ShowString(std::uint32_t id, const QString& arg = {})
{
    QString text = CStringTable::Load(id);
    const qsizetype at = text.indexOf(QLatin1String("%s"));
    if (at >= 0)
        text.replace(at, 2, arg);
    GetUiServices().MessageBox(text, MsgButtons::Ok, MsgIcon::Warning);
}

// False for a folder or a missing path as well, because isFile must hold before the access rights
// count.
bool ReadableAndWritable(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isReadable() && info.isWritable();
}

// The expansion of a folder macro, or nothing when it would not fit a path.
QString InitialFolder(const char* macro)
{
    const QString folder =
        GetViewUi() ? GetViewUi()->ExpandPathMacros(QString::fromLatin1(macro)) : QString();
    // An expansion of 259 characters is kept, one of 260 gives an empty folder.
    return folder.size() < kMaxPath ? folder : QString();
}

FileDialogRequest LibraryDialog(const char* title, const char* filter, const char* folder)
{
    FileDialogRequest request;
    request.title = title ? QString::fromLatin1(title) : QString();
    request.filter = QString::fromLatin1(filter);
    request.defaultExt = QStringLiteral("vlb");
    request.initialDir = InitialFolder(folder);
    // The user may type the name of a library that does not exist yet; OnAddToLibrary then creates
    // it, so the dialog must not insist on an existing file.
    request.mustExist = false;
    return request;
}

const char* const kLibraryFilter = "Library Files (*.vlb)|*.vlb|All Files (*.*)|*.*||";
const char* const kTavoLibraryFilter = "Tavo PCB Library Files (*.vlb)|*.vlb|All Files (*.*)|*.*||";

} // namespace

void CTavopcbView::RegisterLibraryCommands()
{
    OnCommand(kIdLibraryNew, [this] { OnLibraryNew(); });
    OnCommand(kIdLibraryListItems, [this] { OnLibraryListItems(); });
    OnCommand(
        kIdLibrarySearch, [this] { OnLibrarySearch(); }, Kind::changesDocument);
    OnCommand(kIdLibraryProperties, [this] { OnLibraryProperties(); });
    // Passing nullptr asks only whether the selected library can be opened for reading; no library
    // object is filled.
    OnUpdateCommand(kIdLibraryProperties, [](CCmdUI& ui) {
        IViewShell* pShell = GetViewShell();
        ui.Enable(pShell && pShell->OpenSelectedLibrary(nullptr, CLibraryFile::kModeRead) != 0);
    });
    OnCommand(kIdAddToLibrary, [this] { OnAddToLibrary(); });
    OnUpdateCommand(kIdAddToLibrary, [this](CCmdUI& ui) { ui.Enable(!m_selection.empty()); });
    OnCommand(kIdAddToSelectedLibrary, [this] { OnAddToCurrentLibrary(); });
    OnUpdateCommand(kIdAddToSelectedLibrary, [this](CCmdUI& ui) {
        // Returns before the path is looked at, leaving the menu text as it was.
        if (m_selection.empty()) {
            ui.Enable(false);
            return;
        }
        // The file system is asked; the library is not opened at every menu update.
        const IViewShell* pShell = GetViewShell();
        const QString path = pShell ? pShell->SelectedLibraryPath() : QString();
        const bool writable = !path.isEmpty() && ReadableAndWritable(path);
        // The file name shows only when the library can really be written; otherwise the entry is
        // disabled and reads "Add to..".
        ui.SetText(writable ? QStringLiteral("Add to %1...").arg(QFileInfo(path).fileName())
                            : QStringLiteral("Add to.."));
        ui.Enable(writable);
    });
}

// Writes the selection as one item into a library that the caller has opened for writing and will
// close. Returns false when nothing is selected, the dialog is not confirmed or the library
// refuses the item; the first and last of these show a message.
bool CTavopcbView::AddSelectionToLibrary(CLibraryFile& library)
{
    LibraryItemRequest request;
    request.objects = m_selection;
    request.pTarget = &library;
    if (request.objects.empty()) {
        ShowString(kStrNothingToAdd);
        return false;
    }
    // The dialog fills in the name, description, type and replacesExisting of the request, which
    // are read below.
    IViewUi* pUi = GetViewUi();
    if (!pUi || !pUi->RunLibraryItem(*this, request))
        return false;
    // Links to the rest of the board (nets, track ends on other objects) are cut while the
    // objects are written and made again at once: the item holds none, the board keeps all.
    CLinkArray links(10);
    // From here until RestoreAll the board's objects lack their links, so nothing in between may
    // return early or the board would stay cut.
    links.CollectAndBreak(request.objects);
    std::vector<const cPCBObject*> objects(request.objects.begin(), request.objects.end());
    const QByteArray itemData = CLibraryFile::MakeItemData(objects);
    // The item data is complete at this point, so the links come back before the library is
    // written and a failed write cannot affect them.
    links.RestoreAll();
    // Library headers hold Windows-1252 bytes, so the texts are encoded here. The type counts from
    // kLibraryPad: a request type of 0 is stored as kLibraryPad itself.
    CLibraryItemHeader header(EncodeWindows1252(request.name),
                              EncodeWindows1252(request.description), request.type + kLibraryPad);
    const bool added = request.replacesExisting ? library.ReplaceItem(header, itemData)
                                                : library.AddItemFromMemFile(header, itemData);
    if (!added)
        ShowString(kStrOperationFailed, library.GetFilePath());
    return added;
}

void CTavopcbView::OnAddToLibrary()
{
    const FileDialogResult chosen = GetUiServices().OpenFileDialog(
        LibraryDialog("Select Library", kLibraryFilter, "$(UserLibDir)"));
    if (!chosen.accepted)
        return;
    const QString path = chosen.Path();
    // A new name gets an empty library first. The object that creates it goes out of scope at the
    // end of this block, before the file is opened again for writing below.
    if (!QFileInfo::exists(path)) {
        CLibraryFile created;
        if (created.Create(path) != 0) {
            ShowString(kStrCannotCreate, path);
            return;
        }
    }
    // Covers chosen and newly created files alike, so a read-only file is reported by its own
    // message instead of a general failure.
    if (!ReadableAndWritable(path)) {
        ShowString(kStrCannotWrite, path);
        return;
    }
    CLibraryFile library;
    if (!library.Open(path, CLibraryFile::kModeReadWrite)) {
        ShowString(kStrOperationFailed, path);
        return;
    }
    // The result is not needed: whatever it is, the library is closed and the list refreshed,
    // since the file itself may be new.
    AddSelectionToLibrary(library);
    library.Close();
    if (IViewShell* pShell = GetViewShell())
        pShell->RefreshLibraryFiles();
}

void CTavopcbView::OnAddToCurrentLibrary()
{
    IViewShell* pShell = GetViewShell();
    if (!pShell)
        return;
    CLibraryFile library;
    // Uses the library selected in the shell instead of asking for one; if it cannot be opened for
    // writing, the message names its path.
    if (!pShell->OpenSelectedLibrary(&library, CLibraryFile::kModeReadWrite)) {
        ShowString(kStrCannotWrite, pShell->SelectedLibraryPath());
        return;
    }
    AddSelectionToLibrary(library);
    library.Close();
    pShell->RefreshLibraryFiles();
}

void CTavopcbView::OnLibraryListItems()
{
    IViewShell* pShell = GetViewShell();
    const FileDialogResult chosen = GetUiServices().OpenFileDialog(
        LibraryDialog("Select Library", kTavoLibraryFilter, "$(StdLibDir)"));
    // Cancelling the dialog still brings up the Files page; only an unreadable file ends the
    // command before that.
    if (chosen.accepted) {
        const QString path = chosen.Path();
        if (!QFileInfo(path).isReadable()) {
            ShowString(kStrCannotRead, path);
            return;
        }
        if (pShell)
            pShell->ShowPathInFiles(path);
    }
    if (pShell)
        pShell->ShowFilesPage();
}

void CTavopcbView::OnLibraryNew()
{
    const FileDialogResult chosen =
        GetUiServices().SaveFileDialog(LibraryDialog(nullptr, kTavoLibraryFilter, "$(UserLibDir)"));
    if (!chosen.accepted)
        return;
    const QString path = chosen.Path();
    CLibraryFile library;
    // Create returns 0 on success, unlike Open, which returns true.
    if (library.Create(path) != 0) {
        ShowString(kStrCannotCreate, path);
        return;
    }
    // Closed before the file's access is tested and the shell is told to show it.
    library.Close();
    if (!ReadableAndWritable(path)) {
        ShowString(kStrCannotWrite, path);
        return;
    }
    if (IViewShell* pShell = GetViewShell())
        pShell->ShowPathInFiles(path);
}

void CTavopcbView::OnLibraryProperties()
{
    IViewShell* pShell = GetViewShell();
    IViewUi* pUi = GetViewUi();
    CLibraryFile library;
    if (pShell && pUi && pShell->OpenSelectedLibrary(&library, CLibraryFile::kModeReadWrite))
        pUi->RunLibraryDescription(*this, library);
}

// Appends the objects of one search result to collected, which then owns them. On failure
// collected is left as it was and the result is false.
bool CTavopcbView::LoadSearchResult(const LibrarySearchResult& result,
                                    std::vector<std::unique_ptr<cPCBObject>>& collected)
{
    CLibraryFile library;
    if (!library.Open(result.library, CLibraryFile::kModeRead)) {
        GetUiServices().MessageBox(
            QStringLiteral("Error - Library %1 could not be opened.").arg(result.library),
            MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    // The library may have changed since the search: the item is found again by its name
    // when its record moved, and a result that is gone is reported instead of placing
    // whatever now stands at its index.
    CLibraryItemHeader header;
    int index = result.index;
    // Both the index and the name must match. If the search gave index 4 and the item now stands
    // at 6, the name test fails at 4 and FindItem supplies 6.
    if (!library.SeekItem(index, header) || header.m_name != result.name) {
        index = library.FindItem(header, result.name);
        if (index < 0) {
            GetUiServices().MessageBox(
                QStringLiteral("Error - The item %1 is no longer in library %2.")
                    .arg(DecodeWindows1252(result.name), result.library),
                MsgButtons::Ok, MsgIcon::Warning);
            return false;
        }
    }
    CLibraryItem item;
    if (!LoadLibraryItemOrTell(library, GetDocument(), index, item))
        return false;
    // Detach hands over the ownership, so the objects outlive the item and the library, which both
    // end with this function.
    for (auto& pObject : item.Detach())
        collected.push_back(std::move(pObject));
    return true;
}

void CTavopcbView::OnLibrarySearch()
{
    CWaitCursor wait;
    CTavopcbDoc* pDoc = GetDocument();
    IViewUi* pUi = GetViewUi();
    std::vector<LibrarySearchResult> results;
    // Leaves the selection and the board alone when the search is cancelled or finds nothing.
    if (!pDoc || !pUi || !pUi->RunLibrarySearch(*this, results) || results.empty())
        return;
    CTavopcbDoc::OwnedObjects collected;
    // A result that fails to load is skipped and the others are still placed.
    for (const LibrarySearchResult& result : results)
        LoadSearchResult(result, collected);
    SetSelection({});
    std::vector<cPCBObject*> added;
    // The plain pointers are taken while collected still owns the objects; they are used for the
    // selection only if the add succeeds.
    for (const auto& pObject : collected)
        added.push_back(pObject.get());
    // One undo step for everything found; what the add refuses goes with the list.
    if (!added.empty() && pDoc->AddWithUndo(collected))
        SetSelection(added);
    else
        SetSelection({});
    viewport()->update();
}
