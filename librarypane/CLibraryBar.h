#pragma once

#include "library/CLibraryItem.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CDividerWnd;
class CFileListCtrl;
class CFolderTreeCtrl;
class CLibraryFile;
class CPreviewWnd;
class CTavopcbDoc;
class ILibraryPaneHost;
class QDialog;
class QMenu;

// The Files page: the folder tree on top, the list of the selected folder's files or of the
// selected library's items in the middle and the preview of the selected item at the bottom,
// between two dividers. It turns the controls' notifications into operations on folders,
// libraries and items.
class CLibraryBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTreeDividerId = 139;
    static constexpr int kPreviewDividerId = 140;
    static constexpr int kRefreshTimerId = 998;
    static constexpr int kRefreshDelayMs = 1500;
    // Least heights while dragging the dividers: the tree, and the list and the preview.
    static constexpr int kMinTree = 50;
    static constexpr int kMinOther = 44;

    explicit CLibraryBar(ILibraryPaneHost& host, QWidget* pParent = nullptr);
    ~CLibraryBar() override;

    // Builds the tree, selects Settings "BrowserDirectory" and fills the list.
    void OnInitPane();
    // The library folders changed: the tree is built again, the selection kept where it
    // still exists, and the list rebuilt.
    void RebuildTree();
    // Selects the path in the tree; the list follows. A path the tree cannot reach is
    // reported to the user.
    bool ShowPath(const QString& path);
    void RecalcLayout();
    // The divider's allowed range (low word least, high word greatest top) and, with a
    // delta, the new share; other ids give 0.
    std::uint32_t OnSplitterDrag(int id, int delta);

    // Rebuild (true) or refresh (false) the list from the tree's selection.
    void RefreshList(bool rebuild);
    // The tree's refresh of the selected item's parent and the list's, then the timer.
    void RefreshAll();
    // Arms the timer's refresh unless it is armed already.
    void StartRefreshTimer();
    void OnTimer();
    // The selected library: 0 without one; 1 with a null library; else its Open.
    int OpenSelectedLibrary(CLibraryFile* pLibrary, std::uint32_t mode);
    // The tree's selected library, else the one selected library entry of the list; empty
    // without one.
    QString SelectedLibraryPath() const;

    void OnCommand(std::uint32_t id);
    void OnListCode(int code);
    void OnTreeCode(int code);
    void OnListRClick(QPoint screenPoint, int row);
    void OnListDblClk(int row);
    void OnListSelChanged();
    void OnTreeSelChanged();
    void OnNewFolder();
    void OnNewLibrary();
    void OnNewUntitledLibrary();
    void PlaceSelectedItems();
    bool CopyItemsToClipboard();
    void DeleteItems();
    void EditItemProperties();
    // The selected item, loaded, when exactly one library item is selected.
    void LoadSelectedItems(CTavopcbDoc* pDoc, std::vector<std::unique_ptr<CLibraryItem>>& items);

    CFolderTreeCtrl& Tree() const { return *m_pTree; }
    CFileListCtrl& List() const { return *m_pList; }
    CPreviewWnd& Preview() const { return *m_pPreview; }
    CDividerWnd& Divider(int id) const;
    int GetTreeShare() const { return m_treeShare; }
    int GetPreviewShare() const { return m_previewShare; }
    bool IsRefreshPending() const { return m_timer.isActive(); }

    // Runs a dialog of the pane modally; true after OK. Tests put their own in.
    std::function<bool(QDialog&)> m_runDialog;

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    // Menus 168, 169 and 170, their items with ids, checks and pictures.
    std::unique_ptr<QMenu> MakeMenu(std::uint32_t menuId);
    // Shows the menu at the point and runs the choice; the choice.
    std::uint32_t TrackPaneMenu(std::uint32_t menuId, QPoint screenPoint);
    void ToggleKind(std::int32_t bits);
    void RunFilterDialog(bool itemMode);
    // Creates the first free library name of the pattern pair in the folder.
    void CreateLibrary(const QString& first, const QString& numbered);
    void OnNotImplemented();

    ILibraryPaneHost& m_host;
    CFolderTreeCtrl* m_pTree;
    CFileListCtrl* m_pList;
    CPreviewWnd* m_pPreview;
    CDividerWnd* m_pTreeDivider;
    CDividerWnd* m_pPreviewDivider;
    int m_treeShare = 333;    // per mille of the available height
    int m_previewShare = 333; // likewise
    bool m_busy = false;
    QTimer m_timer;
};
