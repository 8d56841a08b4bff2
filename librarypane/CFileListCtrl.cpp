/*
 * Lists a folder's files or a library's items and lets the user rename, delete, open and refresh
 * them. ShowFolder fills the list from scratch, while Refresh merges a new reading into the rows
 * of the same source. Both keep the rows in the order of CompareEntries or CompareItems, because
 * SortedRow finds places by binary search. Library items are addressed by a record index, which
 * goes stale when records move. Changes are announced with the Code signal, and a rename refreshes
 * the list only after the editor has returned.
 */
#include "librarypane/CFileListCtrl.h"

#include "dialogs/BrowserPictures.h"
#include "library/CLibraryFile.h"
#include "librarypane/PaneText.h"
#include "librarypane/ShellItems.h"
#include "model/CAppSettings.h"
#include "model/Windows1252.h"
#include "platform/CUiServices.h"
#include "resources/CStringTable.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace {

constexpr std::uint32_t kStrCannotWrite = 137;
constexpr std::uint32_t kStrConfirmDelete = 138;
constexpr std::uint32_t kStrCannotRead = 281;
constexpr std::uint32_t kStrItemExists = 307;
constexpr int kLibraryTipLength = 79;
constexpr int kItemTipLength = 259;

// Where the kinds stand in the entry order: folders, libraries, boards, pads, footprints,
// fragments, other files.
int KindRank(std::int32_t kind)
{
    switch (kind) {
    case kBrowserFolder:
        return 0;
    case kBrowserLibrary:
        return 1;
    case kBrowserBoard:
        return 2;
    case kBrowserPad:
        return 3;
    case kBrowserFootprint:
        return 4;
    case kBrowserFragment:
        return 5;
    default:
        return 6;
    }
}

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

// Library items in item order: kind, then the stored name's bytes.
int CompareItems(const BrowserEntry& a, const BrowserEntry& b)
{
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    // Compares the encoded bytes, not the decoded text, so the order is that of the stored names;
    // upper-case letters therefore come before lower-case ones.
    return Sign(EncodeWindows1252(a.name).compare(EncodeWindows1252(b.name)));
}

class CBrowserListItem : public QListWidgetItem {
public:
    // The base takes its text before the entry is moved into m_entry. No parent list is passed,
    // because AddEntry inserts the item at a chosen row.
    CBrowserListItem(BrowserEntry entry, CFileListCtrl* pList)
        : QListWidgetItem(entry.name, nullptr, QListWidgetItem::UserType),
          m_entry(std::move(entry)), m_pList(pList)
    {
        setFlags(flags() | Qt::ItemIsEditable);
    }

    QVariant data(int role) const override
    {
        switch (role) {
        case Qt::DecorationRole:
            if (!m_iconLoaded) {
                // The desktop's icons are fetched when first shown, not while filling.
                m_icon = m_entry.kind == kBrowserLibrary || IsLibraryItemKind(m_entry.kind)
                             ? BrowserKindIcon(m_entry.kind)
                             : ShellIcon(m_entry.path);
                m_iconLoaded = true;
            }
            return m_icon;
        case Qt::ForegroundRole: {
            const QColor colour = BrowserKindColour(m_entry.kind);
            return colour.isValid() ? QVariant(colour) : QVariant();
        }
        case Qt::ToolTipRole:
            return m_pList->OnGetInfoTip(m_pList->row(this));
        default:
            return QListWidgetItem::data(role);
        }
    }

    void setData(int role, const QVariant& value) override
    {
        // An edit ends with the editor's text; the list decides whether the label takes it.
        if (role == Qt::EditRole) {
            // The label changes only when the rename succeeded; m_entry keeps the old name until
            // the queued refresh replaces the item.
            if (m_pList->OnEndLabelEdit(m_pList->row(this), value.toString()))
                QListWidgetItem::setData(Qt::DisplayRole, value);
            return;
        }
        QListWidgetItem::setData(role, value);
    }

    BrowserEntry m_entry;
    // Set on the existing rows during a refresh and taken off those found again; rows still marked
    // at the end are deleted.
    bool m_marked = false;

private:
    CFileListCtrl* m_pList;
    mutable QIcon m_icon;
    mutable bool m_iconLoaded = false;
};

CBrowserListItem* ItemOf(QListWidgetItem* pItem)
{
    return pItem && pItem->type() == QListWidgetItem::UserType
               ? static_cast<CBrowserListItem*>(pItem)
               : nullptr;
}

} // namespace

CFileListCtrl::CFileListCtrl(QWidget* pParent)
    : QListWidget(pParent), m_kindMask(GetSettings().GetProfileInt(QStringLiteral("Settings"),
                                                                   QStringLiteral("ListFiles"), -1))
{
    setObjectName(QStringLiteral("fileList"));
    setViewMode(QListView::ListMode);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setIconSize(QSize(16, 16));
}

CFileListCtrl::~CFileListCtrl() = default;

// Kind decides first. Within a kind, name order takes A.TXT before B.LOG, while the default order
// looks at the extension first and puts B.LOG ahead. Date order is oldest first, and equal dates
// fall through to the extension order.
int CFileListCtrl::CompareEntries(const BrowserEntry& a, const BrowserEntry& b, int sortMode)
{
    if (a.kind != b.kind)
        return KindRank(a.kind) < KindRank(b.kind) ? -1 : (KindRank(a.kind) > KindRank(b.kind));
    // Library items tie here, since their order comes from CompareItems.
    if (IsLibraryItemKind(a.kind))
        return 0;
    const int byName = Sign(QString::compare(a.upperName, b.upperName));
    const int byExtension = Sign(QString::compare(a.upperExtension, b.upperExtension));
    switch (sortMode) {
    case kSortName:
        return byName ? byName : byExtension;
    case kSortDate:
        if (a.created != b.created)
            return a.created < b.created ? -1 : 1;
        [[fallthrough]];
    default:
        return byExtension ? byExtension : byName;
    }
}

const BrowserEntry* CFileListCtrl::EntryAt(int row) const
{
    // A row out of range gives a null item and so nullptr, which FindItemRow relies on for row -1.
    const CBrowserListItem* pItem = ItemOf(item(row));
    return pItem ? &pItem->m_entry : nullptr;
}

// The selection model promises no row order; after sorting, the front is the topmost row, which
// the menu and label editing act on.
std::vector<int> CFileListCtrl::SelectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool CFileListCtrl::PassesFileFilter(const BrowserEntry& entry) const
{
    // The kind is a bit position in the mask: kind 3 tests the value 8. The patterns count only
    // while kFileFilterOn is set, and then name and extension must both match.
    if (entry.kind == kBrowserHidden || !(m_kindMask & (1 << entry.kind)))
        return false;
    if (!(m_kindMask & kFileFilterOn))
        return true;
    return MatchWildcard(entry.upperName, m_fileFilter.name) &&
           MatchWildcard(entry.upperExtension, m_fileFilter.extension);
}

bool CFileListCtrl::PassesItemFilter(std::int32_t kind, const QString& name) const
{
    if (!(m_kindMask & (1 << kind)))
        return false;
    return !(m_kindMask & kItemFilterOn) || MatchWildcard(name, m_itemFilter, Qt::CaseInsensitive);
}

std::vector<BrowserEntry> CFileListCtrl::ReadFolder(const QString& folder) const
{
    std::vector<BrowserEntry> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        BrowserEntry entry;
        entry.kind = EntryKindOf(info);
        entry.name = info.fileName();
        const FileFilter parts = SplitEntryName(entry.name);
        entry.upperName = parts.name;
        entry.upperExtension = parts.extension;
        if (!PassesFileFilter(entry))
            continue;
        entry.path = info.filePath();
        // The date is read for date order alone; in other modes created keeps its default, so a
        // switch to date order needs the folder read again. Where no birth time is recorded, the
        // last metadata change stands in.
        if (m_sortMode == kSortDate) {
            QDateTime born = info.birthTime();
            if (!born.isValid())
                born = info.metadataChangeTime();
            entry.created = born.toMSecsSinceEpoch();
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Returns false with entries untouched when the library cannot be opened or its header cannot be
// read; true with nothing added means that no item passed.
bool CFileListCtrl::ReadLibrary(const QString& library, std::vector<BrowserEntry>& entries) const
{
    CLibraryFile lib;
    if (!lib.Open(library, CLibraryFile::kModeRead) || !lib.ReadHeader())
        return false;
    CLibraryItemHeader header;
    // The index advances for skipped records as well: it is the record's position, with which
    // SeekItem, ModifyItem and DeleteItem are called later.
    for (std::int32_t index = 0; lib.ReadItemHeader(header, true); ++index) {
        // Shifts the stored item type into the numbering of the browser kinds, 4 becoming 9; a
        // result that is no item kind is skipped.
        const std::int32_t kind = header.m_type + 5;
        if (!IsLibraryItemKind(kind))
            continue;
        const QString name = DecodeWindows1252(header.m_name);
        if (!PassesItemFilter(kind, name))
            continue;
        BrowserEntry entry;
        entry.path = library;
        entry.kind = kind;
        entry.index = index;
        entry.name = name;
        entries.push_back(std::move(entry));
    }
    return true;
}

void CFileListCtrl::AddEntry(const BrowserEntry& entry, int row)
{
    auto* pItem = new CBrowserListItem(entry, this);
    if (row < 0)
        addItem(pItem);
    else
        insertItem(row, pItem);
}

// An invalid source, or a library that cannot be read, leaves the list empty without a message;
// RefreshLibrary does report the failed reading.
void CFileListCtrl::ShowFolder(const BrowserSource& source)
{
    clear();
    m_source = source;
    if (!source.IsValid())
        return;
    std::vector<BrowserEntry> entries;
    if (source.kind == kBrowserLibrary) {
        ReadLibrary(source.path, entries);
        std::stable_sort(
            entries.begin(), entries.end(),
            [](const BrowserEntry& a, const BrowserEntry& b) { return CompareItems(a, b) < 0; });
    } else {
        entries = ReadFolder(source.path);
        const int mode = m_sortMode;
        std::stable_sort(entries.begin(), entries.end(),
                         [mode](const BrowserEntry& a, const BrowserEntry& b) {
                             return CompareEntries(a, b, mode) < 0;
                         });
    }
    setUpdatesEnabled(false);
    for (const BrowserEntry& entry : entries)
        AddEntry(entry);
    setUpdatesEnabled(true);
}

// Binary search for the row behind the last one that is not greater than the entry, so the list
// must already be in the same order. For B in the rows A, B, B, C it probes row 2 (equal, go
// right), then row 3 (greater, go left) and returns 3.
int CFileListCtrl::SortedRow(const BrowserEntry& entry) const
{
    int low = 0, high = count();
    while (low < high) {
        const int mid = (low + high) / 2;
        const BrowserEntry* pProbe = EntryAt(mid);
        const int order = IsLibraryItemKind(entry.kind) && pProbe && IsLibraryItemKind(pProbe->kind)
                              ? CompareItems(*pProbe, entry)
                              : CompareEntries(*pProbe, entry, m_sortMode);
        if (order <= 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// Equal entries lie to the left of the insertion row, so a match stands just before it: row 2 when
// SortedRow gives 3. Kind and name are compared again because that row may hold a smaller entry.
int CFileListCtrl::FindItemRow(const BrowserEntry& entry) const
{
    const int row = SortedRow(entry) - 1;
    const BrowserEntry* pFound = EntryAt(row);
    return pFound && pFound->kind == entry.kind && pFound->name == entry.name ? row : -1;
}

// Returns whether the list changed. Another source refills it; the same source is merged, so rows
// that stay keep their selection, and the scroll position is put back after rows came or went.
bool CFileListCtrl::Refresh(const BrowserSource& source)
{
    if (!(source.path == m_source.path && source.kind == m_source.kind)) {
        ShowFolder(source);
        return true;
    }
    if (!source.IsValid())
        return false;
    const int vertical = verticalScrollBar()->value();
    const int horizontal = horizontalScrollBar()->value();
    const bool changed = source.kind == kBrowserLibrary ? RefreshLibrary() : RefreshFolder();
    verticalScrollBar()->setValue(vertical);
    horizontalScrollBar()->setValue(horizontal);
    return changed;
}

// Marks the rows, unmarks those whose name and kind turn up in a fresh reading, deletes the rest
// and inserts what is new. A file replaced by a folder of the same name differs in kind, so its
// row is replaced.
bool CFileListCtrl::RefreshFolder()
{
    std::unordered_map<QString, CBrowserListItem*> byName;
    for (int row = 0; row < count(); ++row)
        if (CBrowserListItem* pItem = ItemOf(item(row))) {
            pItem->m_marked = true;
            byName.emplace(pItem->m_entry.name, pItem);
        }
    std::vector<BrowserEntry> added;
    for (BrowserEntry& entry : ReadFolder(m_source.path)) {
        const auto it = byName.find(entry.name);
        if (it != byName.end() && it->second->m_entry.kind == entry.kind)
            it->second->m_marked = false;
        else
            added.push_back(std::move(entry));
    }
    bool changed = false;
    // Bottom up, so that a removal does not shift rows still to be visited; takeItem gives up
    // ownership, hence the delete.
    for (int row = count() - 1; row >= 0; --row)
        if (CBrowserListItem* pItem = ItemOf(item(row)); pItem && pItem->m_marked) {
            delete takeItem(row);
            changed = true;
        }
    // Inserted after the removal, with the place looked up anew for each entry because the
    // previous insertion may have moved it.
    for (const BrowserEntry& entry : added) {
        AddEntry(entry, SortedRow(entry));
        changed = true;
    }
    return changed;
}

bool CFileListCtrl::RefreshLibrary()
{
    std::vector<BrowserEntry> entries;
    // Read before a row is marked, so a failed reading leaves the list as it was.
    if (!ReadLibrary(m_source.path, entries)) {
        ShowPaneMessage(kStrCannotRead, {m_source.path});
        return false;
    }
    for (int row = 0; row < count(); ++row)
        ItemOf(item(row))->m_marked = true;
    bool changed = false;
    for (const BrowserEntry& entry : entries) {
        const int row = FindItemRow(entry);
        if (row < 0) {
            // A new item starts unmarked, so the removal loop below keeps it.
            AddEntry(entry, SortedRow(entry));
            changed = true;
            continue;
        }
        CBrowserListItem* pItem = ItemOf(item(row));
        pItem->m_marked = false;
        // The same item at another position: once record 2 is deleted, record 5 becomes 4, and
        // without this update tips, renames and deletions would address the wrong record.
        if (pItem->m_entry.index != entry.index) {
            pItem->m_entry.index = entry.index;
            changed = true;
        }
    }
    for (int row = count() - 1; row >= 0; --row)
        if (ItemOf(item(row))->m_marked) {
            delete takeItem(row);
            changed = true;
        }
    return changed;
}

QString CFileListCtrl::OnGetInfoTip(int row) const
{
    const BrowserEntry* pEntry = EntryAt(row);
    if (!pEntry)
        return {};
    if (pEntry->kind != kBrowserLibrary && !IsLibraryItemKind(pEntry->kind))
        return ShellTypeName(pEntry->path);
    CLibraryFile lib;
    if (!lib.Open(pEntry->path, CLibraryFile::kModeRead) || !lib.ReadHeader())
        return {};
    if (pEntry->kind == kBrowserLibrary)
        return DecodeWindows1252(lib.GetDescription()).left(kLibraryTipLength);
    CLibraryItemHeader header;
    if (!lib.SeekItem(pEntry->index, header) || header.m_description.isEmpty())
        return QStringLiteral("No Desciption Available");
    return DecodeWindows1252(header.m_description).left(kItemTipLength);
}

bool CFileListCtrl::edit(const QModelIndex& index, EditTrigger trigger, QEvent* pEvent)
{
    // Only one selected entry with a path of its own is renamed.
    const BrowserEntry* pEntry = index.isValid() ? EntryAt(index.row()) : nullptr;
    if (!pEntry || SelectedRows().size() != 1 || pEntry->path.isEmpty())
        return false;
    return QListWidget::edit(index, trigger, pEvent);
}

// Starts editing on the topmost selected row. NoUpdate leaves the selection as it is, so edit
// still refuses when several rows are selected; IsEditingLabel supplies the result.
bool CFileListCtrl::EditSelectedLabel()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return false;
    QListWidgetItem* pItem = item(rows.front());
    setCurrentItem(pItem, QItemSelectionModel::NoUpdate);
    editItem(pItem);
    return IsEditingLabel();
}

bool CFileListCtrl::OnEndLabelEdit(int row, const QString& text)
{
    const BrowserEntry* pEntry = EntryAt(row);
    if (!pEntry || text.isEmpty() || text == pEntry->name)
        return false;
    // A copy, so that the rename does not depend on the row staying in the list.
    const BrowserEntry entry = *pEntry;
    return IsLibraryItemKind(entry.kind) ? RenameLibraryItem(entry, text)
                                         : RenameEntry(entry, text);
}

bool CFileListCtrl::RenameEntry(const BrowserEntry& entry, const QString& text)
{
    if (!RenamePath(entry.path, entry.name, text))
        return false;
    // The kind follows the new name (a file renamed to ".vlb" becomes a library).
    const std::int32_t kind = EntryKindOf(QFileInfo(QFileInfo(entry.path).dir().filePath(text)));
    // No clearing is needed: the refresh finds the old name gone and the new one added.
    FinishRename(text, kind, false);
    return true;
}

void CFileListCtrl::FinishRename(const QString& name, std::int32_t kind, bool relist)
{
    // The refresh replaces the renamed entry, whose setData is still running under the
    // editor: it waits until the edit has returned.
    QMetaObject::invokeMethod(
        this,
        [this, name, kind, relist] {
            // After clear the source is still the same, so Refresh merges into an empty list and
            // adds the entries again. SelectEntry comes last because the new name can be found
            // only once its row exists.
            if (relist)
                clear();
            Q_EMIT Code(kCodeRefreshAll);
            Refresh(m_source);
            SelectEntry(name, kind);
        },
        Qt::QueuedConnection);
}

// Selects the first row with this name and kind. Without one, as when a filter hides the renamed
// entry, the selection is left alone.
void CFileListCtrl::SelectEntry(const QString& name, std::int32_t kind)
{
    for (int row = 0; row < count(); ++row) {
        const BrowserEntry* pEntry = EntryAt(row);
        if (!pEntry || pEntry->name != name || pEntry->kind != kind)
            continue;
        setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        scrollToItem(item(row));
        return;
    }
}

bool CFileListCtrl::RenameLibraryItem(const BrowserEntry& entry, const QString& text)
{
    CLibraryFile lib;
    if (!lib.Open(entry.path, CLibraryFile::kModeReadWrite) || !lib.ReadHeader()) {
        ShowPaneMessage(kStrCannotWrite, {entry.path});
        return false;
    }
    const CLibraryItemHeader header(EncodeWindows1252(text), {}, 0);
    const int result = lib.ModifyItem(entry.index, header,
                                      CLibraryFile::kModifyName | CLibraryFile::kModifyReportClash);
    if (result == CLibraryFile::kModifyClash) {
        ShowPaneMessage(kStrItemExists, {text});
        return false;
    }
    if (result == 0) {
        ShowPaneMessage(kStrCannotWrite, {entry.path});
        return false;
    }
    // Closed before the refresh is queued, so that the library is not still open here when it is
    // read again.
    lib.Close();
    // The renamed item is now the library's last record: the list is read again.
    FinishRename(text, entry.kind, true);
    return true;
}

// Opens the first entry's library for the whole batch, which works because the list shows one
// library at a time. The entries are copied first, as their indexes are corrected along the way.
void CFileListCtrl::DeleteLibraryItems(const std::vector<int>& rows)
{
    if (rows.empty())
        return;
    if (GetUiServices().MessageBoxId(kStrConfirmDelete, MsgButtons::OkCancel, MsgIcon::Warning) !=
        MsgResult::Ok)
        return;
    std::vector<BrowserEntry> entries;
    for (int row : rows)
        if (const BrowserEntry* pEntry = EntryAt(row))
            entries.push_back(*pEntry);
    if (entries.empty())
        return;
    CLibraryFile lib;
    if (!lib.Open(entries.front().path, CLibraryFile::kModeReadWrite) || !lib.ReadHeader()) {
        ShowPaneMessage(kStrCannotWrite, {entries.front().path});
        return;
    }
    // Deleting a record moves the later ones down by one. With indexes 2, 5, 3: deleting 2 turns
    // the others into 4 and 2, then 4 goes, then 2. A record that cannot be deleted shifts
    // nothing, and the rest are still tried.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::int32_t index = entries[i].index;
        if (index < 0 || !lib.DeleteItem(index))
            continue;
        for (std::size_t j = i + 1; j < entries.size(); ++j)
            if (entries[j].index > index)
                --entries[j].index;
        entries[i].index = -1;
    }
    lib.Close();
    Q_EMIT Code(kCodeRefreshList);
}

void CFileListCtrl::DeleteSelected()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    // A library item's path is that of its library, so a selection with items goes to
    // DeleteLibraryItems; ShellDeleteItems would be handed the library file itself.
    bool anyItem = false;
    QStringList paths;
    for (int row : rows) {
        const BrowserEntry* pEntry = EntryAt(row);
        anyItem = anyItem || IsLibraryItemKind(pEntry->kind);
        paths.push_back(pEntry->path);
    }
    if (anyItem) {
        DeleteLibraryItems(rows);
        return;
    }
    ShellDeleteItems(paths);
    Q_EMIT Code(kCodeRefreshAll);
}

void CFileListCtrl::keyPressEvent(QKeyEvent* pEvent)
{
    // While a label is being edited, the key belongs to the edit and must not delete the entry.
    if (pEvent->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState) {
        DeleteSelected();
        pEvent->accept();
        return;
    }
    QListWidget::keyPressEvent(pEvent);
}

int CFileListCtrl::OnMenuCommand(int id)
{
    Q_EMIT Code(id);
    return id;
}

void CFileListCtrl::contextMenuEvent(QContextMenuEvent* pEvent)
{
    const QModelIndex index = indexAt(pEvent->pos());
    const int row = index.isValid() ? index.row() : -1;
    // A click on an unselected row selects that row alone; one inside the selection keeps it, so
    // the menu serves all selected rows.
    if (row >= 0 && !selectionModel()->isSelected(index))
        setCurrentRow(row);
    const std::vector<int> rows = SelectedRows();
    const BrowserEntry* pFirst = rows.empty() ? nullptr : EntryAt(rows.front());
    if (row >= 0 && pFirst && !IsLibraryItemKind(pFirst->kind)) {
        QStringList paths;
        for (int r : rows)
            paths.push_back(EntryAt(r)->path);
        TrackShellMenu(this, paths, pEvent->globalPos(), pFirst->kind);
        // Sent whatever the menu returned, even when it was dismissed.
        Q_EMIT Code(kCodeRefreshAll);
        pEvent->accept();
        return;
    }
    // Reached for library items and for empty space, where row is -1.
    Q_EMIT RightClicked(pEvent->globalPos(), row);
    pEvent->accept();
}

void CFileListCtrl::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    const QModelIndex index = indexAt(pEvent->position().toPoint());
    const BrowserEntry* pEntry = index.isValid() ? EntryAt(index.row()) : nullptr;
    if (!pEntry) {
        QListWidget::mouseDoubleClickEvent(pEvent);
        return;
    }
    // Folders, libraries and library items are left to the receiver of the signal; other files go
    // to the desktop.
    if (pEntry->kind == kBrowserFolder || pEntry->kind == kBrowserLibrary ||
        IsLibraryItemKind(pEntry->kind))
        Q_EMIT EntryDoubleClicked(index.row());
    else
        ShellOpenItem(pEntry->path);
    pEvent->accept();
}
