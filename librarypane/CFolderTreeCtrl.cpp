/*
 * Shows folders and libraries as a tree whose items carry their path, kind and a filled flag as
 * item data. A folder is read late: AddChildren fills it when it opens or becomes current, and
 * RefreshItem later merges what the disk holds now into the children already there. Chains of
 * folder identities keep links from leading round in a circle. Opening, closing or selecting an
 * item ends in UpdateWatches; the watcher's reports gather in m_changed and go out as
 * FolderChanged until RefreshAfterChanges uses them up. A rename changes the disk first, then the
 * stored paths, and the label last through a queued refresh.
 */
#include "librarypane/CFolderTreeCtrl.h"

#include "dialogs/BrowserPictures.h"
#include "librarypane/PaneText.h"
#include "librarypane/ShellItems.h"
#include "model/CAppSettings.h"
#include "platform/CUiServices.h"
#include "platform/MountedVolumes.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unordered_map>

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;
// True once AddChildren has read the folder. An unfilled folder can still show an expand button,
// because that comes from a probe of the disk and not from child items.
constexpr int kFilledRole = Qt::UserRole + 2;
constexpr int kRootRole = Qt::UserRole + 3;
// Roots of the file system and of the mounted volumes.
constexpr int kDiskRole = Qt::UserRole + 4;

class CFolderTreeItem : public QTreeWidgetItem {
public:
    explicit CFolderTreeItem(CFolderTreeCtrl* pTree) : m_pTree(pTree) {}

    // The editor commits with Qt::EditRole, while setText uses Qt::DisplayRole. Only the commit is
    // caught here, so labels set by the program never start a rename.
    void setData(int column, int role, const QVariant& value) override
    {
        // An edit ends with the editor's text; the tree renames and then shows the real name.
        if (role == Qt::EditRole) {
            // Closing the editor with the old text must not touch the disk. The typed text is not
            // stored in either case: the label changes later, when UpdateItem reads it from the
            // path.
            if (value.toString() != text(0))
                m_pTree->OnEndLabelEdit(this, value.toString());
            return;
        }
        QTreeWidgetItem::setData(column, role, value);
    }

    // Folders ahead of libraries, each by name ignoring case: the order of a node's children.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // sortChildren uses this operator. It has to agree with the sort in ReadChildren, or
        // children added by a refresh would stand in another order than those of a freshly opened
        // folder.
        const bool folder = data(0, kKindRole).toInt() == kBrowserFolder;
        const bool otherFolder = other.data(0, kKindRole).toInt() == kBrowserFolder;
        if (folder != otherFolder)
            return folder;
        return QString::compare(text(0), other.text(0), Qt::CaseInsensitive) < 0;
    }

private:
    CFolderTreeCtrl* m_pTree;
};

// The item and everything below it now lie under newPath instead of oldPath.
void RebasePaths(QTreeWidgetItem* pItem, const QString& oldPath, const QString& newPath)
{
    // With oldPath /a/Old and newPath /a/New, a child /a/Old/sub keeps what follows the first 6
    // characters, "/sub", and becomes /a/New/sub. The renamed item itself has nothing left over
    // and gets newPath as it is. Each path below must therefore begin with oldPath.
    const QString path = pItem->data(0, kPathRole).toString();
    pItem->setData(0, kPathRole, newPath + path.mid(oldPath.size()));
    for (int i = 0; i < pItem->childCount(); ++i)
        RebasePaths(pItem->child(i), oldPath, newPath);
}

// Visits the open items on show, in tree order; an item the visitor answers false for is not
// looked into.
void VisitOpenItems(const QTreeWidget& tree, const std::function<bool(QTreeWidgetItem*)>& visit)
{
    std::vector<QTreeWidgetItem*> stack;
    // Pushed from last to first, so that the first item is popped first and the visit runs in tree
    // order.
    for (int i = tree.topLevelItemCount() - 1; i >= 0; --i)
        stack.push_back(tree.topLevelItem(i));
    while (!stack.empty()) {
        QTreeWidgetItem* pItem = stack.back();
        stack.pop_back();
        // A closed item hides its whole subtree, even where items inside are still marked as
        // expanded.
        if (!pItem->isExpanded() || !visit(pItem))
            continue;
        // The children are pushed after the visit, and the stack never holds items below the one
        // being visited. A visitor may therefore delete or replace that item's children.
        for (int i = pItem->childCount() - 1; i >= 0; --i)
            stack.push_back(pItem->child(i));
    }
}

} // namespace

CFolderTreeCtrl::CFolderTreeCtrl(QWidget* pParent) : QTreeWidget(pParent)
{
    setObjectName(QStringLiteral("folderTree"));
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setIconSize(QSize(16, 16));
    connect(this, &QTreeWidget::itemExpanded, this, &CFolderTreeCtrl::OnItemExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &CFolderTreeCtrl::UpdateWatches);
    connect(this, &QTreeWidget::currentItemChanged, this, &CFolderTreeCtrl::OnCurrentChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            &CFolderTreeCtrl::OnWatchedChanged);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &CFolderTreeCtrl::OnWatchedChanged);
}

CFolderTreeCtrl::~CFolderTreeCtrl()
{
    // The selected path is stored as the browser directory. An empty string is stored when nothing
    // is selected or the first root is, which Populate makes the home folder; that root must stay
    // first for this test to hold.
    const QTreeWidgetItem* pItem = currentItem();
    const bool desktop = pItem && pItem == topLevelItem(0);
    GetSettings().WriteProfileString(QStringLiteral("Settings"), QStringLiteral("BrowserDirectory"),
                                     pItem && !desktop ? pItem->data(0, kPathRole).toString()
                                                       : QString());
}

// The caller puts the item into the tree. hasChildren comes from a probe or an assumption, not
// from child items: it forces the expand button onto an item that is still empty, so that the user
// can open it and have it read.
QTreeWidgetItem* CFolderTreeCtrl::MakeItem(const QString& text, const QString& path,
                                           std::int32_t kind, bool hasChildren)
{
    auto* pItem = new CFolderTreeItem(this);
    pItem->setText(0, text);
    pItem->setData(0, kPathRole, path);
    pItem->setData(0, kKindRole, kind);
    pItem->setData(0, kFilledRole, false);
    if (kind == kBrowserLibrary) {
        pItem->setIcon(0, BrowserKindIcon(kBrowserLibrary));
        pItem->setForeground(0, BrowserKindColour(kBrowserLibrary));
    } else {
        pItem->setIcon(0, ShellIcon(path));
    }
    pItem->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                               : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // Roots get this flag too; the edit override is what keeps them from being renamed.
    pItem->setFlags(pItem->flags() | Qt::ItemIsEditable);
    return pItem;
}

// Rebuilds all the roots, so expansion and selection are lost. The order of the roots counts: the
// destructor knows the home folder by its first place, and SelectPath lets a later root win over
// an earlier one of the same path.
void CFolderTreeCtrl::Populate(const QString& standardFolder, const QString& userFolder)
{
    clear();
    m_changed.clear();
    const QString home = QDir::homePath();
    // The home folder gets its expand button without a probe.
    QTreeWidgetItem* pHome = MakeItem(QStringLiteral("Home"), home, kBrowserFolder, true);
    pHome->setData(0, kRootRole, true);
    addTopLevelItem(pHome);
    const QString standard = QDir::cleanPath(standardFolder);
    if (!standardFolder.isEmpty() && QFileInfo(standard).isDir()) {
        QTreeWidgetItem* pItem = MakeItem(QStringLiteral("Libraries"), standard, kBrowserFolder,
                                          HasSubFolders(standard, FolderChainOf(standard)));
        pItem->setData(0, kRootRole, true);
        addTopLevelItem(pItem);
    }
    // The user folder gets no root of its own when the standard folder lies in it, as that test
    // also covers a standard folder further down.
    const QString user = QDir::cleanPath(userFolder);
    if (!userFolder.isEmpty() && QFileInfo(user).isDir() &&
        !(!standardFolder.isEmpty() && PathContains(user, standard))) {
        QTreeWidgetItem* pItem = MakeItem(QStringLiteral("User Libraries"), user, kBrowserFolder,
                                          HasSubFolders(user, FolderChainOf(user)));
        pItem->setData(0, kRootRole, true);
        addTopLevelItem(pItem);
    }
    // The disks: the whole file system and each mounted volume, so that libraries anywhere
    // can be reached.
    std::vector<MountedVolume> disks{{QDir::rootPath(), QStringLiteral("File System")}};
    for (const MountedVolume& volume : MountedVolumes())
        disks.push_back(volume);
    for (const MountedVolume& disk : disks) {
        const QString path = QDir::cleanPath(disk.rootPath);
        if (!QFileInfo(path).isDir())
            continue;
        QTreeWidgetItem* pItem =
            MakeItem(disk.name, path, kBrowserFolder, HasSubFolders(path, FolderChainOf(path)));
        pItem->setData(0, kRootRole, true);
        pItem->setData(0, kDiskRole, true);
        addTopLevelItem(pItem);
    }
    UpdateWatches();
}

// Stops at the first library or usable folder, so a full listing is needed only when there is
// none. The chain must already include the folder itself: a folder /a/b whose one entry links back
// to /a/b then counts as having nothing to open. A folder whose identity cannot be read does not
// count either, just as ReadChildren leaves it out.
bool CFolderTreeCtrl::HasSubFolders(const QString& folder, const std::vector<FolderIdentity>& chain)
{
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const BrowserKind kind = EntryKindOf(it.fileInfo());
        if (kind == kBrowserLibrary)
            return true;
        if (kind != kBrowserFolder)
            continue;
        FolderIdentity id;
        if (FolderIdentityOf(it.filePath(), id) &&
            std::find(chain.begin(), chain.end(), id) == chain.end())
            return true;
    }
    return false;
}

// Returns names, not paths, sorted with folders first. Files of other kinds, links back into the
// chain and folders without a readable identity are dropped.
std::vector<std::pair<QString, std::int32_t>>
CFolderTreeCtrl::ReadChildren(const QTreeWidgetItem* pItem) const
{
    std::vector<std::pair<QString, std::int32_t>> children;
    const QString folder = pItem->data(0, kPathRole).toString();
    const std::vector<FolderIdentity> chain = FolderChainOf(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const BrowserKind kind = EntryKindOf(it.fileInfo());
        if (kind != kBrowserFolder && kind != kBrowserLibrary)
            continue;
        if (kind == kBrowserFolder) {
            // A link back into a folder on the way here would never end.
            FolderIdentity id;
            if (!FolderIdentityOf(it.filePath(), id) ||
                std::find(chain.begin(), chain.end(), id) != chain.end())
                continue;
        }
        children.emplace_back(it.fileName(), kind);
    }
    std::sort(children.begin(), children.end(), [](const auto& a, const auto& b) {
        if ((a.second == kBrowserFolder) != (b.second == kBrowserFolder))
            return a.second == kBrowserFolder;
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    return children;
}

// Appends without looking at what is there, so it must be called on an item without children; a
// second call would show each entry twice.
void CFolderTreeCtrl::AddChildren(QTreeWidgetItem* pItem)
{
    const QString folder = pItem->data(0, kPathRole).toString();
    const std::vector<FolderIdentity> chain = FolderChainOf(folder);
    QList<QTreeWidgetItem*> items;
    for (const auto& [name, kind] : ReadChildren(pItem)) {
        const QString path = QDir(folder).filePath(name);
        // The probe looks inside the child, so the child's own identity joins a copy of the chain.
        // The copy keeps one sibling's identity out of the next one's probe.
        std::vector<FolderIdentity> childChain = chain;
        FolderIdentity id;
        if (FolderIdentityOf(path, id))
            childChain.push_back(id);
        items.push_back(
            MakeItem(name, path, kind, kind == kBrowserFolder && HasSubFolders(path, childChain)));
    }
    pItem->addChildren(items);
    pItem->setData(0, kFilledRole, true);
    // The probe may have promised children that the reading did not find; the button then goes
    // away.
    if (pItem->childCount() == 0)
        pItem->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

// Brings the watcher in line with what is on show. Paths are collected by importance, because the
// number is capped at kMaxWatches: the selected item, then its open ancestors, then the open items
// in tree order.
void CFolderTreeCtrl::UpdateWatches()
{
    QStringList wanted;
    const auto want = [&wanted](const QTreeWidgetItem* pItem) {
        const QString path = pItem->data(0, kPathRole).toString();
        if (wanted.size() < kMaxWatches && !path.isEmpty() && !wanted.contains(path))
            wanted.push_back(path);
    };
    if (const QTreeWidgetItem* pCurrent = currentItem()) {
        want(pCurrent);
        for (const QTreeWidgetItem* p = pCurrent->parent(); p; p = p->parent())
            if (p->isExpanded())
                want(p);
    }
    VisitOpenItems(*this, [&](QTreeWidgetItem* pItem) {
        want(pItem);
        // Ends the descent once the list is full; the items still on the stack are visited but add
        // nothing.
        return wanted.size() < kMaxWatches;
    });
    // Compared with the watcher's own lists, because QFileSystemWatcher drops a path by itself
    // when it is removed or renamed. A path that exists again is then added anew. Both lists are
    // needed, as a watched library may be a file.
    const QStringList watched = m_watcher.directories() + m_watcher.files();
    QStringList gone, added;
    for (const QString& path : watched)
        if (!wanted.contains(path))
            gone.push_back(path);
    for (const QString& path : wanted)
        if (!watched.contains(path))
            added.push_back(path);
    // Old paths go before new ones come, so that the cap is not exceeded in between. The checks
    // for empty lists avoid Qt's warning about them.
    if (!gone.isEmpty())
        m_watcher.removePaths(gone);
    if (!added.isEmpty())
        m_watcher.addPaths(added);
}

void CFolderTreeCtrl::OnWatchedChanged(const QString& path)
{
    // Nothing is read here, so a burst of changes costs little. The path is the string
    // UpdateWatches took from the item, which lets RefreshAfterChanges find it again by plain
    // comparison.
    m_changed.insert(path);
    Q_EMIT FolderChanged();
}

void CFolderTreeCtrl::OnItemExpanded(QTreeWidgetItem* pItem)
{
    if (pItem->data(0, kKindRole).toInt() != kBrowserFolder)
        return;
    // The folder is read anew each time it opens.
    qDeleteAll(pItem->takeChildren());
    // The old children had to go first, as AddChildren appends. Pointers to items below pItem from
    // before the expansion are invalid from here on, and expansion further down is lost.
    AddChildren(pItem);
    UpdateWatches();
}

void CFolderTreeCtrl::OnCurrentChanged(QTreeWidgetItem* pCurrent, QTreeWidgetItem* pPrevious)
{
    // The library icon has a selected and an unselected form, so the item left behind is set back
    // before the new one is changed.
    if (pPrevious && pPrevious->data(0, kKindRole).toInt() == kBrowserLibrary)
        pPrevious->setIcon(0, BrowserKindIcon(kBrowserLibrary, false));
    // The list shows the selected folder or library: changes to it refresh the page.
    UpdateWatches();
    if (!pCurrent)
        return;
    // Selecting a folder reads it without opening it. ShowIndicator on an unfilled item means that
    // the probe found something, so folders known to be empty are not read.
    if (pCurrent->data(0, kKindRole).toInt() == kBrowserLibrary)
        pCurrent->setIcon(0, BrowserKindIcon(kBrowserLibrary, true));
    else if (!pCurrent->data(0, kFilledRole).toBool() &&
             pCurrent->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator)
        AddChildren(pCurrent);
}

BrowserSource CFolderTreeCtrl::SourceOf(const QTreeWidgetItem* pItem) const
{
    // Without an item the result is a default BrowserSource, whose IsValid is false.
    if (!pItem)
        return {};
    return {pItem->data(0, kPathRole).toString(), pItem->data(0, kKindRole).toInt()};
}

// False for a library or an empty selection; path then keeps the value the caller gave it.
bool CFolderTreeCtrl::GetSelectedFolderPath(QString& path) const
{
    const BrowserSource source = GetSelectedSource();
    if (source.kind != kBrowserFolder || source.path.isEmpty())
        return false;
    path = source.path;
    return true;
}

// Looks at direct children only and compares the cleaned path exactly, including case. A null item
// gives null through the loop condition.
QTreeWidgetItem* CFolderTreeCtrl::ChildOf(QTreeWidgetItem* pItem, const QString& path) const
{
    const QString clean = QDir::cleanPath(path);
    for (int i = 0; pItem && i < pItem->childCount(); ++i)
        if (pItem->child(i)->data(0, kPathRole).toString() == clean)
            return pItem->child(i);
    return nullptr;
}

// Selects the path or, if it is gone, its nearest existing ancestor: for /a/b/gone with /a/b still
// there, /a/b. On a false result the selection is unchanged by this code's last step, but folders
// opened on the way may stay open.
bool CFolderTreeCtrl::SelectPath(const QString& path)
{
    QString target = QDir::cleanPath(path);
    while (!target.isEmpty() && !QFileInfo::exists(target)) {
        const QString parent = QFileInfo(target).path();
        // The top of a path is its own parent; without this check the climb would not end.
        if (parent == target)
            return false;
        target = parent;
    }
    // The root nearest the path: the standard folder may lie inside the home folder and both
    // on a disk. Of two roots of the same folder the later one wins unless it is a disk.
    QTreeWidgetItem* pRoot = nullptr;
    qsizetype reach = -1;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* pCandidate = topLevelItem(i);
        const QString root = pCandidate->data(0, kPathRole).toString();
        if (!PathContains(root, target))
            continue;
        const bool disk = pCandidate->data(0, kDiskRole).toBool();
        // The longest root wins. For /home/u/libs/x, the roots /, /home/u and /home/u/libs have
        // lengths 1, 7 and 12, so the search starts at the last and has one step to go.
        if (root.size() > reach || (root.size() == reach && !disk)) {
            pRoot = pCandidate;
            reach = root.size();
        }
    }
    if (!pRoot)
        return false;
    QTreeWidgetItem* pItem = pRoot;
    QString reached = pRoot->data(0, kPathRole).toString();
    const QStringList rest =
        QDir(reached).relativeFilePath(target).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& component : rest) {
        // The relative path is "." when the target is the root itself; the loop then does nothing
        // and the root is selected.
        if (component == QLatin1String("."))
            continue;
        // Opening runs OnItemExpanded at once, which replaces the children, so ChildOf must come
        // after it. A folder that is already open is not read again here.
        if (!pItem->isExpanded())
            pItem->setExpanded(true);
        reached = QDir(reached).filePath(component);
        pItem = ChildOf(pItem, reached);
        if (!pItem)
            return false;
    }
    setCurrentItem(pItem);
    scrollToItem(pItem);
    return true;
}

bool CFolderTreeCtrl::NavigateInto(QTreeWidgetItem* pItem, const QString& childPath)
{
    if (!pItem)
        return false;
    if (!pItem->isExpanded())
        pItem->setExpanded(true);
    // An empty childPath means the item itself. The child is looked up after the expansion, which
    // may have created it.
    QTreeWidgetItem* pChild = childPath.isEmpty() ? pItem : ChildOf(pItem, childPath);
    if (!pChild)
        return false;
    setCurrentItem(pChild);
    scrollToItem(pChild);
    return true;
}

void CFolderTreeCtrl::RefreshParent(QTreeWidgetItem* pItem)
{
    if (!pItem)
        return;
    // The parent is refreshed because the item itself may be renamed or gone. It may be deleted in
    // the course of this, so callers must not use pItem afterwards.
    RefreshChildren(pItem->parent() ? pItem->parent() : pItem);
}

void CFolderTreeCtrl::RefreshAfterChanges(QTreeWidgetItem* pItem)
{
    // Null is allowed: then just the open folders named in m_changed are read.
    QTreeWidgetItem* pRefreshed = pItem && pItem->parent() ? pItem->parent() : pItem;
    if (pRefreshed)
        RefreshItem(pRefreshed);
    // An open folder that changed is read again with all it shows; what the first refresh
    // read is not read twice.
    VisitOpenItems(*this, [&](QTreeWidgetItem* pOpen) {
        if (pOpen == pRefreshed)
            return false;
        if (!m_changed.contains(pOpen->data(0, kPathRole).toString()))
            return true;
        RefreshItem(pOpen);
        // RefreshItem has gone through the open folders below already, so the visitor does not
        // descend.
        return false;
    });
    m_changed.clear();
    UpdateWatches();
}

void CFolderTreeCtrl::RefreshChildren(QTreeWidgetItem* pItem)
{
    if (pItem) {
        RefreshItem(pItem);
    } else {
        for (int i = 0; i < topLevelItemCount(); ++i)
            RefreshItem(topLevelItem(i));
    }
    UpdateWatches();
}

// Merges the folder on disk into the children. With A and B shown and B and C on disk, A is
// deleted, B is updated and struck from the map, and C is left over and added.
void CFolderTreeCtrl::RefreshItem(QTreeWidgetItem* pItem)
{
    // A folder not read yet has nothing to bring up to date; it is read when it opens or is
    // selected.
    if (!pItem->data(0, kFilledRole).toBool())
        return;
    // Children that are still there stay as they are, with their own children, expansion and
    // selection: only what changed is added, updated or removed.
    const QString folder = pItem->data(0, kPathRole).toString();
    const std::vector<FolderIdentity> chain = FolderChainOf(folder);
    std::unordered_map<QString, std::int32_t> present;
    for (const auto& [name, kind] : ReadChildren(pItem))
        present.emplace(QDir(folder).filePath(name), kind);
    // Counted down, since takeChild moves the later children up by one. An entry whose kind
    // changed is deleted as well and comes back below as a new item.
    for (int i = pItem->childCount() - 1; i >= 0; --i) {
        const auto it = present.find(pItem->child(i)->data(0, kPathRole).toString());
        if (it == present.end() || it->second != pItem->child(i)->data(0, kKindRole).toInt())
            delete pItem->takeChild(i);
    }
    bool changed = false;
    for (int i = 0; i < pItem->childCount(); ++i) {
        QTreeWidgetItem* pChild = pItem->child(i);
        const QString path = pChild->data(0, kPathRole).toString();
        // UpdateItem stands first in the expression so that it runs for each child; the other way
        // round, the first change would skip the rest.
        changed = UpdateItem(pChild, chain) || changed;
        present.erase(path);
    }
    std::vector<std::pair<QString, std::int32_t>> added(present.begin(), present.end());
    for (const auto& [path, kind] : added) {
        std::vector<FolderIdentity> childChain = chain;
        FolderIdentity id;
        if (FolderIdentityOf(path, id))
            childChain.push_back(id);
        pItem->addChild(MakeItem(QFileInfo(path).fileName(), path, kind,
                                 kind == kBrowserFolder && HasSubFolders(path, childChain)));
        changed = true;
    }
    // The map yields the added entries in no fixed order, and a new label can move an item.
    if (changed)
        pItem->sortChildren(0, Qt::AscendingOrder);
    const auto policy =
        pItem->childCount() ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicator;
    if (pItem->childIndicatorPolicy() != policy)
        pItem->setChildIndicatorPolicy(policy);
    // Closed folders are left out, because OnItemExpanded reads them afresh.
    for (int i = 0; i < pItem->childCount(); ++i)
        if (pItem->child(i)->isExpanded())
            RefreshItem(pItem->child(i));
}

// The chain is that of the parent folder. Returns true when the label or the expand button
// changed, which makes RefreshItem sort.
bool CFolderTreeCtrl::UpdateItem(QTreeWidgetItem* pItem, const std::vector<FolderIdentity>& chain)
{
    const QString path = pItem->data(0, kPathRole).toString();
    const QString name = QFileInfo(path).fileName();
    bool changed = false;
    // This is where a renamed item gets its new label: OnEndLabelEdit has changed the stored path,
    // and the text still shows the old name.
    if (pItem->text(0) != name) {
        pItem->setText(0, name);
        changed = true;
    }
    // An open folder shows its children as they are; a closed one gets its button from what
    // it holds now.
    if (pItem->data(0, kKindRole).toInt() != kBrowserFolder || pItem->data(0, kFilledRole).toBool())
        return changed;
    std::vector<FolderIdentity> childChain = chain;
    FolderIdentity id;
    if (FolderIdentityOf(path, id))
        childChain.push_back(id);
    const auto policy = HasSubFolders(path, childChain)
                            ? QTreeWidgetItem::ShowIndicator
                            : QTreeWidgetItem::DontShowIndicatorWhenChildless;
    if (pItem->childIndicatorPolicy() != policy) {
        pItem->setChildIndicatorPolicy(policy);
        changed = true;
    }
    return changed;
}

bool CFolderTreeCtrl::NewFolder()
{
    QString folder;
    if (!GetSelectedFolderPath(folder))
        return false;
    const QString name = CreateNewFolder(folder);
    if (name.isEmpty())
        return false;
    const QDir dir(folder);
    QTreeWidgetItem* pItem = currentItem();
    // RefreshChildren passes over unfilled items, so the folder is filled first. The refresh is
    // needed for a folder that is already open, since setExpanded then does nothing and would not
    // bring in the new entry.
    if (!pItem->data(0, kFilledRole).toBool())
        AddChildren(pItem);
    RefreshChildren(pItem);
    pItem->setExpanded(true);
    // Looked up only now, because opening the folder replaces its child items.
    QTreeWidgetItem* pChild = ChildOf(pItem, dir.filePath(name));
    if (!pChild)
        return false;
    setCurrentItem(pChild);
    return EditSelectedLabel();
}

bool CFolderTreeCtrl::EditSelectedLabel()
{
    QTreeWidgetItem* pItem = currentItem();
    if (!pItem || !pItem->parent() || pItem->data(0, kPathRole).toString().isEmpty())
        return false;
    // This goes through the edit override. The state is then asked, as editItem itself returns
    // nothing.
    editItem(pItem);
    return IsEditingLabel();
}

bool CFolderTreeCtrl::edit(const QModelIndex& index, EditTrigger trigger, QEvent* pEvent)
{
    // Roots keep their names.
    const QTreeWidgetItem* pItem = itemFromIndex(index);
    // Key presses, clicks and EditSelectedLabel all arrive here, so the rule for roots holds for
    // each of them.
    if (!pItem || !pItem->parent() || pItem->data(0, kPathRole).toString().isEmpty())
        return false;
    return QTreeWidget::edit(index, trigger, pEvent);
}

// Called from inside setData while the editor is closing. The rename on disk comes first, and the
// stored paths follow only if it succeeded.
void CFolderTreeCtrl::OnEndLabelEdit(QTreeWidgetItem* pItem, const QString& text)
{
    const QString oldPath = pItem->data(0, kPathRole).toString();
    if (RenamePath(oldPath, pItem->text(0), text)) {
        // The item stays, with its children, expansion and selection, under its new path.
        const QString newPath = QFileInfo(oldPath).dir().filePath(text);
        RebasePaths(pItem, oldPath, newPath);
        // Watches are kept by path, so those below the old name have to be exchanged.
        UpdateWatches();
    }
    // The label shows what the folder is called now, renamed or not, once the edit that is
    // still writing into the item has returned; the list follows the renamed folder.
    const QPersistentModelIndex parent(indexFromItem(pItem->parent()));
    // A persistent index becomes invalid if the parent is removed before the queued call runs,
    // where a plain item pointer would dangle. The refresh code goes out even then, and also after
    // a failed rename.
    QMetaObject::invokeMethod(
        this,
        [this, parent] {
            if (QTreeWidgetItem* pParent = itemFromIndex(parent); pParent && parent.isValid())
                RefreshChildren(pParent);
            Q_EMIT Code(CFileListCtrl::kCodeRefreshAll);
        },
        Qt::QueuedConnection);
}

int CFolderTreeCtrl::OnMenuCommand(int id)
{
    Q_EMIT Code(id);
    return id;
}

void CFolderTreeCtrl::keyPressEvent(QKeyEvent* pEvent)
{
    QTreeWidgetItem* pItem = currentItem();
    // Delete does nothing special on a root or while a label is being edited; the key then takes
    // the normal way through QTreeWidget.
    if (pEvent->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState && pItem &&
        pItem->parent()) {
        // Fetched before the deletion, because the refresh removes pItem from the tree.
        QTreeWidgetItem* pParent = pItem->parent();
        if (ShellDeleteItems({pItem->data(0, kPathRole).toString()})) {
            RefreshChildren(pParent);
            Q_EMIT Code(CFileListCtrl::kCodeRefreshAll);
        }
        pEvent->accept();
        return;
    }
    QTreeWidget::keyPressEvent(pEvent);
}

void CFolderTreeCtrl::contextMenuEvent(QContextMenuEvent* pEvent)
{
    QTreeWidgetItem* pItem = itemAt(pEvent->pos());
    pEvent->accept();
    if (!pItem)
        return;
    // The item under the pointer becomes current first, so that the menu's commands and the
    // selection refer to the same item.
    setCurrentItem(pItem);
    if (!pItem->parent())
        return;
    // Path and kind are copied before the menu runs, and pItem is not used after it, since a
    // command may rebuild that part of the tree. The refresh code follows whatever was chosen, or
    // nothing.
    const BrowserSource source = SourceOf(pItem);
    TrackShellMenu(this, {source.path}, pEvent->globalPos(), source.kind);
    Q_EMIT Code(CFileListCtrl::kCodeRefreshAll);
}
