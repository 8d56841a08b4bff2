/*
 * Runs the library pane: a folder tree above a file list above a preview, parted by two draggable
 * dividers. The tree's current item is the source of the list, a single selected library item in
 * the list fills the preview, and menu choices come back as command ids through OnCommand. Tree
 * and list also send codes, which OnTreeCode and OnListCode turn into calls here. While m_busy is
 * set, changes of the tree's current item do not reach the list, so code that rebuilds the tree
 * sets it first and updates the list afterwards. Changes on disk are gathered by a one-shot timer
 * and then read into both controls.
 */
#include "librarypane/CLibraryBar.h"

#include "dialogs/CBitmapMenu.h"
#include "dialogs/CDividerWnd.h"
#include "dialogs/CDlgFileFilter.h"
#include "dialogs/CDlgLibraryItemProps.h"
#include "document/CTavopcbDoc.h"
#include "library/CLibraryFile.h"
#include "librarypane/CFileListCtrl.h"
#include "librarypane/CFolderTreeCtrl.h"
#include "librarypane/CPreviewWnd.h"
#include "librarypane/ILibraryPaneHost.h"
#include "librarypane/PaneText.h"
#include "librarypane/ShellItems.h"
#include "model/CAppSettings.h"
#include "model/Windows1252.h"
#include "platform/CArchive.h"
#include "platform/CCommandManager.h"
#include "platform/CUiServices.h"
#include "resources/CStringTable.h"
#include "view/CTavopcbView.h"
#include "view/LibraryItemLoad.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>

#include <algorithm>

namespace {

constexpr std::uint32_t kMenuFolder = 168;
constexpr std::uint32_t kMenuItem = 169;
constexpr std::uint32_t kMenuLibrary = 170;

constexpr std::uint32_t kIdSortName = 32926;
constexpr std::uint32_t kIdSortType = 32927;
constexpr std::uint32_t kIdSortDate = 32928;
constexpr std::uint32_t kIdNewFolder = 32929;
constexpr std::uint32_t kIdShowFolders = 32930;
constexpr std::uint32_t kIdShowFiles = 32931;
constexpr std::uint32_t kIdShowLibraries = 32932;
constexpr std::uint32_t kIdSetFileFilter = 32936;
constexpr std::uint32_t kIdFilterFiles = 32937;
constexpr std::uint32_t kIdFilterItems = 32943;
constexpr std::uint32_t kIdSetItemFilter = 32944;
constexpr std::uint32_t kIdPasteItems = 32945;
constexpr std::uint32_t kIdNewLibrary = 32946;
constexpr std::uint32_t kIdShowPads = 33164;
constexpr std::uint32_t kIdShowFootprints = 33165;
constexpr std::uint32_t kIdShowFragments = 33166;
constexpr std::uint32_t kIdPlace = 32921;
constexpr std::uint32_t kIdDeleteItems = 32922;
constexpr std::uint32_t kIdItemProperties = 32923;
constexpr std::uint32_t kIdCopyItems = 32924;

constexpr std::uint32_t kStrReplaceItem = 136;
constexpr std::uint32_t kStrCannotWrite = 137;

// The height both dividers take together. It comes off the bar's height before the shares are
// applied, so the five stacked widgets fill the bar exactly.
constexpr int kDividerSpace = 2 * CDividerWnd::kThickness;

// One line of a pane menu: a command (0 a separator), a sub-menu's title at depth 1, or an
// item of that sub-menu.
struct PaneMenuItem {
    std::uint32_t id;
    const char* text;
    bool inSubMenu = false;
};

// Entries appear in table order. The ticks are not stored here: MakeMenu derives them from the
// list's kind mask and sort mode.
constexpr PaneMenuItem kFolderMenu[] = {
    {kIdNewFolder, "New Folder"},
    {kIdNewLibrary, "New &Library"},
    {0, nullptr},
    {kIdFilterFiles, "&Filter Files"},
    {kIdSetFileFilter, "Set Filter..."},
    {0, nullptr},
    {kIdShowLibraries, "&Libraries"},
    {kIdShowFiles, "Fi&les"},
    {kIdShowFolders, "&Folders"},
    {0, nullptr},
    {kIdSortType, "&File Type", true},
    {kIdSortName, "&Name", true},
    {kIdSortDate, "&Date", true},
};
constexpr PaneMenuItem kItemMenu[] = {
    {kIdPlace, "P&lace"},        {0, nullptr}, {kIdCopyItems, "&Copy"},
    {kIdDeleteItems, "&Delete"}, {0, nullptr}, {kIdItemProperties, "P&roperties"},
};
constexpr PaneMenuItem kLibraryMenu[] = {
    {kIdPasteItems, "&Paste"},
    {0, nullptr},
    {kIdFilterItems, "&Filter Items"},
    {kIdSetItemFilter, "Set Filter..."},
    {0, nullptr},
    {kIdShowPads, "&Pads"},
    {kIdShowFootprints, "&Footprints"},
    {kIdShowFragments, "F&ragments"},
};
constexpr MenuBitmapEntry kFolderBitmaps[] = {
    {kIdNewFolder, 171}, {kIdNewLibrary, 172}, {kIdSetFileFilter, 173}};
constexpr MenuBitmapEntry kItemBitmaps[] = {
    {kIdCopyItems, 145}, {kIdDeleteItems, 146}, {kIdItemProperties, 150}};
constexpr MenuBitmapEntry kLibraryBitmaps[] = {{kIdPasteItems, 140}, {kIdSetItemFilter, 173}};

// The kind-mask bit of a command of menus 168 and 170, or 0.
std::int32_t KindBitOf(std::uint32_t id)
{
    // An entry kind is its own bit number, while the two filter switches are ready-made masks in
    // the same word. One XOR in ToggleKind therefore serves both sorts of command.
    switch (id) {
    case kIdShowLibraries:
        return 1 << kBrowserLibrary;
    case kIdShowFiles:
        return 1 << kBrowserFile;
    case kIdShowFolders:
        return 1 << kBrowserFolder;
    case kIdShowPads:
        return 1 << kBrowserPad;
    case kIdShowFootprints:
        return 1 << kBrowserFootprint;
    case kIdShowFragments:
        return 1 << kBrowserFragment;
    case kIdFilterFiles:
        return CFileListCtrl::kFileFilterOn;
    case kIdFilterItems:
        return CFileListCtrl::kItemFilterOn;
    default:
        return 0;
    }
}

// Gives -1 for a command that does not sort. Callers test for 0 or more, so a sort mode of 0 would
// still count as one.
int SortModeOf(std::uint32_t id)
{
    return id == kIdSortType   ? CFileListCtrl::kSortType
           : id == kIdSortName ? CFileListCtrl::kSortName
           : id == kIdSortDate ? CFileListCtrl::kSortDate
                               : -1;
}

} // namespace

// The child widgets get this bar as parent, so Qt deletes them with it. Both dividers report to
// OnSplitterDrag, which tells them apart by id.
CLibraryBar::CLibraryBar(ILibraryPaneHost& host, QWidget* pParent)
    : QWidget(pParent), m_host(host), m_pTree(new CFolderTreeCtrl(this)),
      m_pList(new CFileListCtrl(this)), m_pPreview(new CPreviewWnd(this)),
      m_pTreeDivider(new CDividerWnd(
          kTreeDividerId, [this](int id, int delta) { return OnSplitterDrag(id, delta); }, this)),
      m_pPreviewDivider(new CDividerWnd(
          kPreviewDividerId, [this](int id, int delta) { return OnSplitterDrag(id, delta); }, this))
{
    setObjectName(QStringLiteral("libraryBar"));
    // The filter and item property dialogs both run through this function. It returns true only
    // when the dialog was accepted, and its callers change nothing otherwise.
    m_runDialog = [](QDialog& dialog) { return dialog.exec() == QDialog::Accepted; };
    m_pPreview->SetHost(&m_host);
    m_pTree->setToolTip(QStringLiteral("Lists folders and libraries"));
    m_pList->setToolTip(QStringLiteral("Lists files and library items"));
    m_pPreview->setToolTip(QStringLiteral("Preview selected library item (double click to place)"));
    m_timer.setSingleShot(true);
    m_timer.setInterval(kRefreshDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &CLibraryBar::OnTimer);
    connect(m_pList, &CFileListCtrl::Code, this, &CLibraryBar::OnListCode);
    connect(m_pTree, &CFolderTreeCtrl::Code, this, &CLibraryBar::OnTreeCode);
    // A change on disk only starts the timer, so a burst of notices leads to one refresh instead
    // of one each.
    connect(m_pTree, &CFolderTreeCtrl::FolderChanged, this, &CLibraryBar::StartRefreshTimer);
    connect(m_pList, &CFileListCtrl::RightClicked, this, &CLibraryBar::OnListRClick);
    connect(m_pList, &CFileListCtrl::EntryDoubleClicked, this, &CLibraryBar::OnListDblClk);
    connect(m_pList, &QListWidget::itemSelectionChanged, this, &CLibraryBar::OnListSelChanged);
    // This fires for changes made by code as well as by the user, which is why Populate and
    // SelectPath are wrapped in m_busy where the list is to be filled once at the end.
    connect(m_pTree, &QTreeWidget::currentItemChanged, this, &CLibraryBar::OnTreeSelChanged);
}

CLibraryBar::~CLibraryBar() = default;

// Any id other than the tree divider's gives the preview divider.
CDividerWnd& CLibraryBar::Divider(int id) const
{
    return id == kTreeDividerId ? *m_pTreeDivider : *m_pPreviewDivider;
}

// Builds the roots, then restores the last selection. The list is filled once after both steps
// rather than for each item that becomes current on the way.
void CLibraryBar::OnInitPane()
{
    m_busy = true;
    m_pTree->Populate(m_host.ExpandPathMacros(QStringLiteral("$(StdLibDir)")),
                      m_host.ExpandPathMacros(QStringLiteral("$(UserLibDir)")));
    // Without a stored path the tree opens at the passive library in the standard folder.
    const QString path = GetSettings().GetProfileString(
        QStringLiteral("Settings"), QStringLiteral("BrowserDirectory"),
        m_host.ExpandPathMacros(QStringLiteral("$(StdLibDir)/passive.vlb")));
    if (!path.isEmpty())
        m_pTree->SelectPath(path);
    m_busy = false;
    m_pList->ShowFolder(m_pTree->GetSelectedSource());
    RecalcLayout();
}

void CLibraryBar::RebuildTree()
{
    // Read before Populate, which deletes every item and the selection with them.
    const QString selected = m_pTree->GetSelectedSource().path;
    m_busy = true;
    m_pTree->Populate(m_host.ExpandPathMacros(QStringLiteral("$(StdLibDir)")),
                      m_host.ExpandPathMacros(QStringLiteral("$(UserLibDir)")));
    if (!selected.isEmpty())
        m_pTree->SelectPath(selected);
    m_busy = false;
    m_pList->ShowFolder(m_pTree->GetSelectedSource());
}

// m_busy is left clear here, so a successful selection fills the list through OnTreeSelChanged.
bool CLibraryBar::ShowPath(const QString& path)
{
    if (m_pTree->SelectPath(path))
        return true;
    GetUiServices().MessageBox(
        QStringLiteral("The Files page cannot reach %1.").arg(QDir::toNativeSeparators(path)),
        MsgButtons::Ok, MsgIcon::Warning);
    return false;
}

void CLibraryBar::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    RecalcLayout();
}

// The tree and preview heights are thousandths of the height left after the dividers, so they keep
// their proportions when the bar is resized. The list takes the remainder, including what rounding
// drops: with 601 pixels and shares of 300 and 250, the tree gets 180, the preview 150 and the
// list 271.
void CLibraryBar::RecalcLayout()
{
    const int w = width();
    const int available = std::max(0, height() - kDividerSpace);
    const int tree = available * m_treeShare / 1000;
    const int preview = available * m_previewShare / 1000;
    const int list = std::max(0, available - tree - preview);
    const int t = CDividerWnd::kThickness;
    m_pTree->setGeometry(0, 0, w, tree);
    m_pTreeDivider->setGeometry(0, tree, w, t);
    m_pList->setGeometry(0, tree + t, w, list);
    m_pPreviewDivider->setGeometry(0, tree + t + list, w, t);
    m_pPreview->setGeometry(0, tree + 2 * t + list, w, preview);
}

// Returns the divider's limits, the lower in the low 16 bits and the upper in the high 16, and
// moves it when delta is not 0. A delta of 0 therefore just asks for the limits. They are not
// applied to delta here, so the caller has to keep the drag within them. An unknown id gives 0.
std::uint32_t CLibraryBar::OnSplitterDrag(int id, int delta)
{
    // At least 1, because share divides by it.
    const int available = std::max(1, height() - kDividerSpace);
    const int tree = available * m_treeShare / 1000;
    const int preview = available * m_previewShare / 1000;
    int low = 0, high = 0;
    if (id == kTreeDividerId) {
        // The tree keeps at least kMinTree, and the list below it at least kMinOther while the
        // preview stays as it is.
        low = kMinTree;
        high = available - preview - kMinOther;
    } else if (id == kPreviewDividerId) {
        low = tree + kMinTree;
        high = height() - kMinTree;
    } else {
        return 0;
    }
    // In a short pane the upper limit can fall below the lower one; raising it leaves a range of
    // one position instead of an inverted one.
    high = std::max(low, high);
    if (delta != 0) {
        // Rounded up, so the layout's own rounding down gives the height dragged to.
        const auto share = [available](int pixels) {
            // With 601 pixels available and a drag to 200, this gives 333, and 601 * 333 / 1000 is
            // 200 again. Rounding down would give 332 and a height of 199.
            return (std::max(0, pixels) * 1000 + available - 1) / available;
        };
        // A positive delta moves the divider down, which makes the tree above it taller but the
        // preview below it shorter, hence the opposite signs.
        if (id == kTreeDividerId)
            m_treeShare = share(tree + delta);
        else
            m_previewShare = share(preview - delta);
        RecalcLayout();
    }
    // Limits of 40 and 300 give 300 * 65536 + 40 = 19660840.
    return static_cast<std::uint32_t>(low & 0xFFFF) | (static_cast<std::uint32_t>(high) << 16);
}

// Brings the list in line with the tree's selection. A rebuild fills it from scratch, as a new
// sort order needs; otherwise it is updated in place. An invalid source also takes the first path,
// as there is no folder to compare with.
void CLibraryBar::RefreshList(bool rebuild)
{
    const BrowserSource source = m_pTree->GetSelectedSource();
    if (rebuild || !source.IsValid())
        m_pList->ShowFolder(source);
    else
        m_pList->Refresh(source);
}

// Reads the level around the current item and the list at once, and leaves other open folders that
// changed to the timer.
void CLibraryBar::RefreshAll()
{
    m_busy = true;
    m_pTree->RefreshParent(m_pTree->currentItem());
    m_busy = false;
    RefreshList(false);
    StartRefreshTimer();
}

void CLibraryBar::StartRefreshTimer()
{
    // Started again on every change, the refresh would wait for as long as a watched folder
    // keeps changing: it follows the first change within the delay instead.
    if (!m_timer.isActive())
        m_timer.start();
}

// The tree is read first because RefreshList takes its source from the tree's selection, which the
// reading may have moved. m_busy keeps such a move from refilling the list from scratch.
void CLibraryBar::OnTimer()
{
    m_timer.stop();
    m_busy = true;
    m_pTree->RefreshAfterChanges(m_pTree->currentItem());
    m_busy = false;
    // Refreshed in place, so the user's selection and scroll position survive changes that
    // other programs make in the folder.
    RefreshList(false);
}

// A library selected in the tree comes first. Otherwise the list counts, but only with exactly one
// row selected and that row a library; in all other cases the path is empty.
QString CLibraryBar::SelectedLibraryPath() const
{
    const BrowserSource tree = m_pTree->GetSelectedSource();
    if (tree.kind == kBrowserLibrary)
        return tree.path;
    const std::vector<int> rows = m_pList->SelectedRows();
    const BrowserEntry* pEntry = rows.size() == 1 ? m_pList->EntryAt(rows.front()) : nullptr;
    return pEntry && pEntry->kind == kBrowserLibrary ? pEntry->path : QString();
}

// With a null pLibrary this only tells whether a library is selected, without opening its file.
// Otherwise 1 means the library is open in the given mode, and 0 that none is selected or the
// opening failed.
int CLibraryBar::OpenSelectedLibrary(CLibraryFile* pLibrary, std::uint32_t mode)
{
    const QString path = SelectedLibraryPath();
    if (path.isEmpty())
        return 0;
    if (!pLibrary)
        return 1;
    return pLibrary->Open(path, mode) ? 1 : 0;
}

void CLibraryBar::OnListCode(int code)
{
    switch (code) {
    case CBrowserMenuSink::kNewFolder:
        OnNewFolder();
        break;
    case CBrowserMenuSink::kNewLibrary:
        OnNewLibrary();
        break;
    case CBrowserMenuSink::kRenameItem:
        m_pList->EditSelectedLabel();
        break;
    case CBrowserMenuSink::kPasteObject:
        OnNotImplemented();
        break;
    case CFileListCtrl::kCodeRefreshAll:
        RefreshAll();
        break;
    case CFileListCtrl::kCodeRefreshList:
        RefreshList(false);
        break;
    default:
        break;
    }
}

// New folders, new libraries and renaming act on the tree when asked for there; every other code
// means the same as from the list and is passed on.
void CLibraryBar::OnTreeCode(int code)
{
    switch (code) {
    case CBrowserMenuSink::kNewFolder:
        m_busy = true;
        m_pTree->NewFolder();
        m_busy = false;
        break;
    case CBrowserMenuSink::kNewLibrary:
        OnNewUntitledLibrary();
        break;
    case CBrowserMenuSink::kRenameItem:
        m_busy = true;
        m_pTree->EditSelectedLabel();
        m_busy = false;
        break;
    default:
        OnListCode(code);
        break;
    }
}

void CLibraryBar::OnNotImplemented()
{
    GetUiServices().MessageBox(QStringLiteral("Not implmented"), MsgButtons::Ok,
                               MsgIcon::Information);
}

// Carries a new tree selection to the list. Code that sets m_busy must update the list itself if
// its change has to show there.
void CLibraryBar::OnTreeSelChanged()
{
    if (!m_busy)
        m_pList->ShowFolder(m_pTree->GetSelectedSource());
}

// Any id other than the item and library menus gives the folder menu. A menu is made anew for each
// use, so its ticks show the current kind mask and sort mode.
std::unique_ptr<QMenu> CLibraryBar::MakeMenu(std::uint32_t menuId)
{
    std::span<const PaneMenuItem> items = kFolderMenu;
    std::span<const MenuBitmapEntry> bitmaps = kFolderBitmaps;
    if (menuId == kMenuItem) {
        items = kItemMenu;
        bitmaps = kItemBitmaps;
    } else if (menuId == kMenuLibrary) {
        items = kLibraryMenu;
        bitmaps = kLibraryBitmaps;
    }
    auto pMenu = std::make_unique<QMenu>(this);
    QMenu* pSub = nullptr;
    const std::int32_t mask = m_pList->GetKindMask();
    for (const PaneMenuItem& item : items) {
        if (!item.id) {
            pMenu->addSeparator();
            continue;
        }
        QMenu* pInto = pMenu.get();
        if (item.inSubMenu) {
            // The sub-menu is created at the first entry that belongs in it, which fixes its place
            // in the menu; later entries join it.
            if (!pSub)
                pSub = pMenu->addMenu(QStringLiteral("Sort By"));
            pInto = pSub;
        }
        QAction* pAction = pInto->addAction(QString::fromLatin1(item.text));
        // The id travels with the action, and TrackPaneMenu reads it back from the chosen one.
        CCommandManager::SetIdOf(pAction, item.id);
        pAction->setStatusTip(CStringTable::Prompt(item.id));
        if (const std::int32_t bit = KindBitOf(item.id)) {
            pAction->setCheckable(true);
            pAction->setChecked((mask & bit) != 0);
        } else if (const int mode = SortModeOf(item.id); mode >= 0) {
            pAction->setCheckable(true);
            pAction->setChecked(m_pList->GetSortMode() == mode);
        }
        if (item.id == kIdPasteItems)
            pAction->setEnabled(false);
    }
    connect(pMenu.get(), &QMenu::hovered, this,
            [](QAction* pAction) { GetUiServices().SetStatusPrompt(pAction->statusTip()); });
    CBitmapMenu(pMenu.get()).AttachBitmaps(bitmaps);
    return pMenu;
}

// Shows the menu, runs the chosen command and returns its id, or 0 when there is none to run. The
// menu owns the chosen action, so it has to outlive the reading of the id.
std::uint32_t CLibraryBar::TrackPaneMenu(std::uint32_t menuId, QPoint screenPoint)
{
    const std::unique_ptr<QMenu> pMenu = MakeMenu(menuId);
    const QAction* pChosen = TrackMenu(*pMenu, screenPoint);
    // Clears the prompt that hovering over the entries left in the status bar.
    GetUiServices().SetStatusPrompt(QString());
    const std::uint32_t id = CCommandManager::IdOf(pChosen);
    if (id)
        OnCommand(id);
    return id;
}

// A click on a row opens the item menu, but only if all selected rows are library items; one
// folder or file among them means no menu. A negative row is the empty area, where the menu
// depends on whether a library is selected.
void CLibraryBar::OnListRClick(QPoint screenPoint, int row)
{
    if (row >= 0) {
        const std::vector<int> rows = m_pList->SelectedRows();
        for (int r : rows)
            if (!IsLibraryItemKind(m_pList->EntryAt(r)->kind))
                return;
        TrackPaneMenu(kMenuItem, screenPoint);
        // Shows the outcome of commands such as Properties, which do not refresh the list
        // themselves.
        RefreshList(false);
        return;
    }
    TrackPaneMenu(OpenSelectedLibrary(nullptr, CLibraryFile::kModeRead) ? kMenuLibrary
                                                                        : kMenuFolder,
                  screenPoint);
}

// Flips each given bit and leaves the others: a mask of 5 with bits 4 becomes 1, and 5 again the
// next time.
void CLibraryBar::ToggleKind(std::int32_t bits)
{
    m_pList->SetKindMask(m_pList->GetKindMask() ^ bits);
    RefreshList(false);
}

// Items are filtered by name alone, so in item mode the second part is a fixed "*" and only the
// name is taken back. Cancelling leaves filter and mask as they were.
void CLibraryBar::RunFilterDialog(bool itemMode)
{
    CDlgFileFilter dialog(itemMode, this);
    dialog.m_filter = itemMode ? FileFilter{m_pList->GetItemFilter(), QStringLiteral("*")}
                               : m_pList->GetFileFilter();
    dialog.InitDialog();
    if (!m_runDialog(dialog))
        return;
    if (itemMode) {
        m_pList->SetItemFilter(dialog.m_filter.name);
        // Setting a filter also switches it on. The bit is added rather than toggled, since
        // toggling would switch off a filter already in use.
        m_pList->SetKindMask(m_pList->GetKindMask() | CFileListCtrl::kItemFilterOn);
    } else {
        m_pList->SetFileFilter(dialog.m_filter);
        m_pList->SetKindMask(m_pList->GetKindMask() | CFileListCtrl::kFileFilterOn);
    }
    RefreshList(false);
}

// Kind and sort commands are recognised by their helpers first, so the switch only holds the
// actions. Unknown ids do nothing.
void CLibraryBar::OnCommand(std::uint32_t id)
{
    if (const std::int32_t bit = KindBitOf(id)) {
        ToggleKind(bit);
        return;
    }
    if (const int mode = SortModeOf(id); mode >= 0) {
        m_pList->SetSortMode(mode);
        // A new order moves rows that are already there, so the list is rebuilt rather than
        // updated in place.
        RefreshList(true);
        return;
    }
    switch (id) {
    case kIdNewFolder:
        OnNewFolder();
        break;
    case kIdNewLibrary:
        OnNewLibrary();
        break;
    case kIdSetFileFilter:
        RunFilterDialog(false);
        break;
    case kIdSetItemFilter:
        RunFilterDialog(true);
        break;
    case kIdPlace:
        PlaceSelectedItems();
        break;
    case kIdCopyItems:
        CopyItemsToClipboard();
        break;
    case kIdDeleteItems:
        DeleteItems();
        break;
    case kIdItemProperties:
        EditItemProperties();
        break;
    default:
        break;
    }
}

void CLibraryBar::OnListDblClk(int row)
{
    const BrowserEntry* pEntry = m_pList->EntryAt(row);
    if (!pEntry)
        return;
    if (IsLibraryItemKind(pEntry->kind)) {
        PlaceSelectedItems();
        return;
    }
    // A copy, because NavigateInto can change the tree's selection, which refills the list and
    // with it the entry pointed to.
    const BrowserEntry entry = *pEntry;
    // Folders and libraries open inside the pane if the tree has a child of that path. What the
    // tree cannot enter goes to the desktop's own handler, except a library.
    if (!m_pTree->NavigateInto(m_pTree->currentItem(), entry.path) && entry.kind != kBrowserLibrary)
        ShellOpenItem(entry.path);
}

// Adds at most one item: unless exactly one row is selected and it is a library item, items stays
// as it was. The same holds when the library cannot be opened or the item cannot be loaded.
void CLibraryBar::LoadSelectedItems(CTavopcbDoc* pDoc,
                                    std::vector<std::unique_ptr<CLibraryItem>>& items)
{
    const std::vector<int> rows = m_pList->SelectedRows();
    const BrowserEntry* pFirst = rows.size() == 1 ? m_pList->EntryAt(rows.front()) : nullptr;
    if (!pFirst || !IsLibraryItemKind(pFirst->kind))
        return;
    CLibraryFile lib;
    if (!lib.Open(pFirst->path, CLibraryFile::kModeRead)) {
        GetUiServices().MessageBox(QStringLiteral("Error opening library"), MsgButtons::Ok,
                                   MsgIcon::Warning);
        return;
    }
    auto pItem = std::make_unique<CLibraryItem>();
    if (LoadLibraryItemOrTell(lib, pDoc, pFirst->index, *pItem))
        items.push_back(std::move(pItem));
}

// Loads the item from its library on each change of selection, without a document. No selection,
// several rows, or a row that is not a library item empties the preview.
void CLibraryBar::OnListSelChanged()
{
    std::vector<std::unique_ptr<CLibraryItem>> items;
    LoadSelectedItems(nullptr, items);
    if (items.size() == 1)
        m_pPreview->ShowItem(*items.front());
    else
        m_pPreview->ShowObjects({}, QString(), QString());
}

void CLibraryBar::PlaceSelectedItems()
{
    CTavopcbView* pView = m_host.GetActiveBoardView();
    if (!pView)
        return;
    std::vector<std::unique_ptr<CLibraryItem>> items;
    LoadSelectedItems(pView->GetDocument(), items);
    if (items.empty())
        return;
    // The list holds bare pointers; items keeps owning the objects until this method returns.
    std::vector<cPCBObject*> list;
    for (const auto& pObject : items.front()->m_objects)
        list.push_back(pObject.get());
    pView->OnPlaceObjects(&list, nullptr);
}

// Packs the selected items into a library built in memory and puts its bytes on the clipboard. The
// first selected row decides which library is read, and it must be a library item.
bool CLibraryBar::CopyItemsToClipboard()
{
    const std::vector<int> rows = m_pList->SelectedRows();
    if (rows.empty())
        return false;
    const BrowserEntry* pFirst = m_pList->EntryAt(rows.front());
    if (!pFirst || !IsLibraryItemKind(pFirst->kind))
        return false;
    const QString path = pFirst->path;
    CLibraryFile source;
    // The same file is opened twice: source finds each item through the library's index, and
    // sourceFile supplies the raw bytes, so the items are copied without being decoded.
    QFile sourceFile(path);
    if (!source.Open(path, CLibraryFile::kModeRead) || !sourceFile.open(QIODevice::ReadOnly)) {
        GetUiServices().MessageBox(QStringLiteral("Error opening library"), MsgButtons::Ok,
                                   MsgIcon::Warning);
        return false;
    }
    CLibraryFile image;
    image.CreateMemory(EncodeWindows1252(path));
    for (int row : rows) {
        const BrowserEntry* pEntry = m_pList->EntryAt(row);
        CLibraryItemHeader header;
        // Rows from another library, or whose record cannot be found, are skipped, and the rest
        // are still copied.
        if (!pEntry || pEntry->path != path || !source.SeekItem(pEntry->index, header))
            continue;
        sourceFile.seek(source.Position());
        // Only name, description and type are carried over, as the record gets a new place in the
        // memory image.
        CLibraryItemHeader added(header.m_name, header.m_description, header.m_type);
        image.AddItem(added, sourceFile, header.m_dataLength);
    }
    auto pMime = std::make_unique<QMimeData>();
    pMime->setData(CLibraryFile::ClipboardFormat(), image.Image());
    GetUiServices().SetClipboard(std::move(pMime));
    return true;
}

void CLibraryBar::DeleteItems()
{
    m_pList->DeleteLibraryItems(m_pList->SelectedRows());
}

// Loads the single selected item, lets the dialog edit it and writes it back as a new record in
// place of the old one.
void CLibraryBar::EditItemProperties()
{
    const std::vector<int> rows = m_pList->SelectedRows();
    const BrowserEntry* pEntry = rows.size() == 1 ? m_pList->EntryAt(rows.front()) : nullptr;
    if (!pEntry || !IsLibraryItemKind(pEntry->kind))
        return;
    // A copy, because the dialog runs an event loop in which the refresh timer can fire and renew
    // the list's entries.
    const BrowserEntry entry = *pEntry;
    CLibraryFile lib;
    // Opened for writing before the dialog appears, so a library that cannot be written is
    // reported before the user has typed anything.
    if (!lib.Open(entry.path, CLibraryFile::kModeReadWrite)) {
        ShowPaneMessage(kStrCannotWrite, {entry.path});
        return;
    }
    CLibraryItem item;
    if (!LoadLibraryItemOrTell(lib, nullptr, entry.index, item))
        return;
    // The objects are held here to the end of the method, since both the dialog and the stored
    // list refer to them by bare pointer.
    const CLibraryItem::ObjectList objects = item.Detach();
    CDlgLibraryItemProps dialog(this);
    for (const auto& pObject : objects)
        dialog.m_objects.push_back(pObject.get());
    dialog.m_name = DecodeWindows1252(item.m_name);
    dialog.m_description = DecodeWindows1252(item.m_description);
    // The dialog counts types from 0 at kLibraryPad; the same offset is added back when the header
    // is made.
    dialog.m_type = item.m_type - kLibraryPad;
    dialog.m_pTarget = &lib;
    dialog.m_flags = CDlgLibraryItemProps::kKeepName | CDlgLibraryItemProps::kKeepProposal |
                     CDlgLibraryItemProps::kNoClashCheck;
    dialog.InitDialog();
    if (!m_runDialog(dialog))
        return;
    std::vector<const cPCBObject*> stored;
    for (const auto& pObject : objects)
        stored.push_back(pObject.get());
    // Built only after the dialog was accepted, so changes it made to the objects are included.
    const QByteArray itemData = CLibraryFile::MakeItemData(stored);
    const QByteArray name = EncodeWindows1252(dialog.m_name);
    std::vector<int> dropped{entry.index};
    CLibraryItemHeader found;
    const int clash = lib.FindItem(found, name);
    // Finding the name at the item's own index just means it was not renamed. Renaming item 2 to
    // the name of item 5 asks first, and on Yes drops both 2 and 5.
    if (clash >= 0 && clash != entry.index) {
        if (ShowPaneMessage(kStrReplaceItem, {dialog.m_name, lib.GetFileName()}, MsgButtons::YesNo,
                            MsgIcon::Question) != MsgResult::Yes)
            return;
        dropped.push_back(clash);
    }
    // The new record goes in and the edited and the replaced one go out in one rewrite, so a
    // failure leaves the library as it was.
    CLibraryItemHeader header(name, EncodeWindows1252(dialog.m_description),
                              dialog.m_type + kLibraryPad);
    if (!lib.ReplaceItems(header, itemData, dropped))
        ShowPaneMessage(kStrCannotWrite, {entry.path});
}

// Creates the folder on disk, then selects its row and opens its label for editing. The list has
// to be refreshed before the search, or the new row would not be there yet.
void CLibraryBar::OnNewFolder()
{
    QString folder;
    if (!m_pTree->GetSelectedFolderPath(folder))
        return;
    const QString name = CreateNewFolder(folder);
    if (name.isEmpty())
        return;
    RefreshList(false);
    m_pTree->RefreshChildren(m_pTree->currentItem());
    m_pList->clearSelection();
    for (int row = 0; row < m_pList->count(); ++row)
        if (m_pList->item(row)->text() == name) {
            m_pList->item(row)->setSelected(true);
            // NoUpdate moves the current row without touching the selection made just before.
            m_pList->setCurrentRow(row, QItemSelectionModel::NoUpdate);
            break;
        }
    m_pList->EditSelectedLabel();
}

// Tries the first name, then numbered ones from 2 up until one is free: "New Library.vlb", "New
// Library(2).vlb" and so on. The numbered pattern must contain %1, or the same taken name would be
// tried without end. Any result other than kCreateExists ends the search, and one other than 0 is
// reported.
void CLibraryBar::CreateLibrary(const QString& first, const QString& numbered)
{
    QString folder;
    if (!m_pTree->GetSelectedFolderPath(folder))
        return;
    const QDir dir(folder);
    CLibraryFile lib;
    int result = lib.Create(dir.filePath(first));
    for (int n = 2; result == CLibraryFile::kCreateExists; ++n)
        result = lib.Create(dir.filePath(numbered.arg(n)));
    if (result != 0)
        GetUiServices().OutputMessage(
            QStringLiteral("Failed to create library file - %1.\n").arg(result));
    lib.Close();
}

// The tree is read again under m_busy and the list updated once afterwards. The timer then picks
// up any other open folder that changed.
void CLibraryBar::OnNewLibrary()
{
    m_busy = true;
    CreateLibrary(QStringLiteral("New Library.vlb"), QStringLiteral("New Library(%1).vlb"));
    m_pTree->RefreshChildren(m_pTree->currentItem());
    m_busy = false;
    RefreshList(false);
    StartRefreshTimer();
}

// The tree's variant of OnNewLibrary, with other names and without starting the timer.
void CLibraryBar::OnNewUntitledLibrary()
{
    CreateLibrary(QStringLiteral("Untitled.vlb"), QStringLiteral("Untitled%1.vlb"));
    m_pTree->RefreshChildren(m_pTree->currentItem());
    RefreshList(false);
}
