#pragma once

#include <QTreeWidget>

#include <cstdint>
#include <functional>

class CTavopcbDoc;
class CWorkspaceItem;
class QDialog;
class QMenu;
class QTreeWidgetItem;

// The Netlist page's tree: the rows of one board (CWorkspaceItem), built when a row opens and
// refreshed one shown row per idle call after the board reports a change. While a refresh is
// pending or walking the tree refuses right clicks and the opening of closed rows.
class CWorkspaceTree : public QTreeWidget {
    Q_OBJECT

public:
    explicit CWorkspaceTree(QWidget* pParent = nullptr);

    // The board shown, with its row opened; none leaves the tree empty.
    void Init(CTavopcbDoc* pDoc);
    // One idle step for the active board (nullptr: none): a new board is shown at once; with a
    // refresh pending, the next shown row is refreshed. True while rows are left to refresh.
    bool Refresh(CTavopcbDoc* pActive);
    // The board changed: the next idle steps walk the shown rows from the top.
    void SetRefreshPending();
    bool IsRefreshPending() const { return m_pending; }
    // The row the walk refreshes next; nullptr when none.
    QTreeWidgetItem* GetWalkRow() const { return m_pWalk; }
    // How a row's menu is shown: its chosen command id, 0 for none. Tests answer for it.
    using MenuRunner = std::function<std::uint32_t(QMenu& menu, QPoint global)>;
    void SetMenuRunner(MenuRunner runner) { m_runMenu = std::move(runner); }
    // How the rows' dialogs run: the dialog's result. Tests answer for it.
    using DialogRunner = std::function<int(QDialog& dialog)>;
    void SetDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }
    int RunDialog(QDialog& dialog) { return m_runDialog(dialog); }
    // Scrolls to the row, selects it and opens its label editor.
    void StartLabelEdit(QTreeWidgetItem* pRow);
    // Opens the row for the refresh walk, which keeps the user from opening rows meanwhile:
    // its children are built from the document as the walk finds it.
    void OpenDuringRefresh(CWorkspaceItem& row);

protected:
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    // Label editing starts only while no refresh is pending.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* pEvent) override;
    // The edited text goes to the row's command; refused while a refresh is pending.
    void commitData(QWidget* pEditor) override;

private:
    void OnExpanded(QTreeWidgetItem* pItem);
    // The next shown row after this one, in the order the tree shows them.
    static QTreeWidgetItem* NextShown(QTreeWidgetItem* pItem);

    CTavopcbDoc* m_pShown = nullptr; // compared with the active board, followed only while shown
    bool m_pending = false;
    bool m_walking = false;
    QTreeWidgetItem* m_pWalk = nullptr;
    bool m_refusing = false;
    MenuRunner m_runMenu;
    DialogRunner m_runDialog;
};
