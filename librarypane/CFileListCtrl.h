#pragma once

#include "library/BrowserEntries.h"
#include "librarypane/CBrowserMenuSink.h"

#include <QListWidget>
#include <QString>

#include <cstdint>
#include <vector>

// What the list shows: a folder or a library, as the folder tree's selected item gives it.
struct BrowserSource {
    QString path;
    std::int32_t kind = kBrowserHidden; // kBrowserFolder or kBrowserLibrary
    bool IsValid() const { return !path.isEmpty() && kind != kBrowserHidden; }
};

// One entry of the list: a file-system entry of the shown folder, or an item of the shown
// library.
struct BrowserEntry {
    QString path;            // the entry's path; for library items the library's
    std::int32_t kind = 0;   // BrowserKind
    std::int32_t index = -1; // library items: the record index, counted over all records
    QString name;            // file name, or the item's name
    // Shell entries: the upper-cased name and extension, and the creation time (ms since the
    // epoch), the keys of the entry order.
    QString upperName;
    QString upperExtension;
    std::int64_t created = 0;
};

// The middle control of the library pane: the entries of a folder (sub-folders, boards,
// libraries, other files) or the items of one library, filtered by kind and by wildcard
// patterns, in a fixed order. It renames and deletes entries in place and tells the pane what
// it needs through Code.
class CFileListCtrl : public QListWidget, public CBrowserMenuSink {
    Q_OBJECT

public:
    static constexpr int kControlId = 1005;
    // Bits of the kind mask besides 1 << kind.
    static constexpr std::int32_t kFileFilterOn = 0x40000;
    static constexpr std::int32_t kItemFilterOn = 0x80000;
    // Codes to the pane besides the own menu items.
    static constexpr int kCodeRefreshAll = 0xA;
    static constexpr int kCodeRefreshList = 0xB;
    // Sort modes.
    static constexpr int kSortType = 0;
    static constexpr int kSortName = 1;
    static constexpr int kSortDate = 2;

    explicit CFileListCtrl(QWidget* pParent = nullptr);
    ~CFileListCtrl() override;

    // Empties the list and fills it from the source (none: empty).
    void ShowFolder(const BrowserSource& source);
    // Updates in place, keeping the selection and the scroll position; true when entries were
    // added or deleted, or a record index changed.
    bool Refresh(const BrowserSource& source);
    const BrowserSource& GetSource() const { return m_source; }

    const BrowserEntry* EntryAt(int row) const;
    // Selected rows in list order.
    std::vector<int> SelectedRows() const;
    // Starts renaming the first selected entry; true when an editor opened.
    bool EditSelectedLabel();
    bool IsEditingLabel() const { return state() == QAbstractItemView::EditingState; }
    // The tooltip of the entry: a library's or an item's description, or the file type.
    QString OnGetInfoTip(int row) const;
    // Asks once, then deletes the items of the rows from their library; Code 0xB after it.
    void DeleteLibraryItems(const std::vector<int>& rows);
    // The end of a label edit with the new text; true when the new label is accepted.
    bool OnEndLabelEdit(int row, const QString& text);

    std::int32_t GetKindMask() const { return m_kindMask; }
    void SetKindMask(std::int32_t mask) { m_kindMask = mask; }
    int GetSortMode() const { return m_sortMode; }
    void SetSortMode(int mode) { m_sortMode = mode; }
    const FileFilter& GetFileFilter() const { return m_fileFilter; }
    void SetFileFilter(const FileFilter& filter) { m_fileFilter = filter; }
    const QString& GetItemFilter() const { return m_itemFilter; }
    void SetItemFilter(const QString& filter) { m_itemFilter = filter; }

    // Entry order of two entries with a sort mode: negative, 0 or positive.
    static int CompareEntries(const BrowserEntry& a, const BrowserEntry& b, int sortMode);

    int OnMenuCommand(int id) override;

Q_SIGNALS:
    // The own menu items 1 to 4 and the refresh codes, for the pane.
    void Code(int code);
    // A right click the list leaves to the pane (library items or empty space).
    void RightClicked(QPoint screenPoint, int row);
    // A double click on a folder, a library or a library item.
    void EntryDoubleClicked(int row);

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* pEvent) override;

private:
    bool PassesFileFilter(const BrowserEntry& entry) const;
    bool PassesItemFilter(std::int32_t kind, const QString& name) const;
    // The folder's entries that pass the filters, unsorted.
    std::vector<BrowserEntry> ReadFolder(const QString& folder) const;
    // The library's listed items in file order; false when it cannot be opened.
    bool ReadLibrary(const QString& library, std::vector<BrowserEntry>& entries) const;
    void AddEntry(const BrowserEntry& entry, int row = -1);
    // Where the entry goes by the order of the list's kind (binary search).
    int SortedRow(const BrowserEntry& entry) const;
    // Library items: the row of the item with the kind and name, or -1.
    int FindItemRow(const BrowserEntry& entry) const;
    bool RefreshFolder();
    bool RefreshLibrary();
    bool RenameEntry(const BrowserEntry& entry, const QString& text);
    bool RenameLibraryItem(const BrowserEntry& entry, const QString& text);
    // After the edit has returned: the pane refreshes (relist: the list is emptied first) and
    // the renamed entry is selected.
    void FinishRename(const QString& name, std::int32_t kind, bool relist);
    void SelectEntry(const QString& name, std::int32_t kind);
    void DeleteSelected();

    BrowserSource m_source;
    std::int32_t m_kindMask;
    int m_sortMode = kSortType;
    FileFilter m_fileFilter;
    QString m_itemFilter = QStringLiteral("*");
};
