#pragma once

#include "library/BrowserEntries.h"
#include "librarypane/CBrowserMenuSink.h"
#include "librarypane/CFileListCtrl.h"

#include <QFileSystemWatcher>
#include <QSet>
#include <QTreeWidget>

#include <vector>

// The top control of the library pane: the user's home folder, the two library folders, the
// file system and each mounted volume as roots, with the folders and libraries below them read
// when a node opens. Its selection
// decides what the list shows; its last selection is kept in Settings "BrowserDirectory".
class CFolderTreeCtrl : public QTreeWidget, public CBrowserMenuSink {
    Q_OBJECT

public:
    static constexpr int kControlId = 1004;

    explicit CFolderTreeCtrl(QWidget* pParent = nullptr);
    // Writes the selection to Settings "BrowserDirectory".
    ~CFolderTreeCtrl() override;

    // Deletes every item and builds the roots: the home folder, "Libraries" (the standard
    // folder), "User Libraries" (left out when it is the standard folder or holds it), "File
    // System" and one per mounted volume (MountedVolumes).
    void Populate(const QString& standardFolder, const QString& userFolder);
    // Opens the tree along the path and selects its item: the nearest root that contains it,
    // or the root itself when they are equal. A path that does not exist selects the deepest folder
    // on it that does. False when no root contains it or a level is missing.
    bool SelectPath(const QString& path);
    // Opens the item and selects its child of the path (none: the item); false without one.
    bool NavigateInto(QTreeWidgetItem* pItem, const QString& childPath);
    // RefreshChildren of the item's parent, or of the item when it is a root.
    void RefreshParent(QTreeWidgetItem* pItem);
    // RefreshParent of the item, then every other open folder that changed on disk since the
    // last time.
    void RefreshAfterChanges(QTreeWidgetItem* pItem);
    // Reads an open item's folder again (none: every root); closed items are left alone.
    void RefreshChildren(QTreeWidgetItem* pItem);
    bool NewFolder();
    bool EditSelectedLabel();
    bool IsEditingLabel() const { return state() == QAbstractItemView::EditingState; }
    // The end of a label edit; the label always shows the folder's name afterwards.
    void OnEndLabelEdit(QTreeWidgetItem* pItem, const QString& text);

    BrowserSource SourceOf(const QTreeWidgetItem* pItem) const;
    BrowserSource GetSelectedSource() const { return SourceOf(currentItem()); }
    // The selected folder's path; false unless a folder is selected.
    bool GetSelectedFolderPath(QString& path) const;
    QTreeWidgetItem* ChildOf(QTreeWidgetItem* pItem, const QString& path) const;
    // True when the folder holds a folder or a library; folders on chain do not count.
    static bool HasSubFolders(const QString& folder, const std::vector<FolderIdentity>& chain);
    // The folders being watched for changes: the listed one and the open ones on show.
    QStringList WatchedFolders() const { return m_watcher.directories(); }
    // At most this many folders and libraries are watched. Each watch is a kernel watch
    // taken from an allowance per user that file managers, editors and build tools draw on
    // too (8192 on many systems), while a person follows a few dozen open folders at most:
    // past the bound, the open folders lowest in the tree go unwatched and are read again
    // when they are opened or refreshed with a folder above them.
    static constexpr int kMaxWatches = 64;

    int OnMenuCommand(int id) override;

Q_SIGNALS:
    void Code(int code);
    // A watched folder or library changed on disk.
    void FolderChanged();

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* pEvent) override;

private:
    QTreeWidgetItem* MakeItem(const QString& text, const QString& path, std::int32_t kind,
                              bool hasChildren);
    void AddChildren(QTreeWidgetItem* pItem);
    void OnItemExpanded(QTreeWidgetItem* pItem);
    void OnCurrentChanged(QTreeWidgetItem* pCurrent, QTreeWidgetItem* pPrevious);
    void OnWatchedChanged(const QString& path);
    // Watches what the tree shows: the selected item, the open folders above it, then the
    // other open folders on show in tree order, up to kMaxWatches; nothing else.
    void UpdateWatches();
    // RefreshChildren without UpdateWatches.
    void RefreshItem(QTreeWidgetItem* pItem);
    // A kept child's name and, when closed, its button brought up to date; true when either
    // changed.
    bool UpdateItem(QTreeWidgetItem* pItem, const std::vector<FolderIdentity>& chain);
    // The entries of the item's folder that the tree shows, sorted; folders already on the
    // item's path are left out.
    std::vector<std::pair<QString, std::int32_t>> ReadChildren(const QTreeWidgetItem* pItem) const;

    QFileSystemWatcher m_watcher;
    // The watched paths that changed since RefreshAfterChanges last ran.
    QSet<QString> m_changed;
};
