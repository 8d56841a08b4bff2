/*
 * Shows one board as a tree and keeps it in step with the board's changes. SetRefreshPending
 * raises m_pending, then every idle call of Refresh updates the row in m_pWalk and moves on with
 * NextShown until no row is left. Meanwhile m_pending holds back opening, menus and label edits,
 * since rows may still name objects that are gone. Opening a row reaches OnExpanded through the
 * tree's own signal, and m_refusing silences that handler when the code itself changes the row.
 * Items are cast to CWorkspaceItem unchecked, so no other kind of item may be added.
 */
#include "app/CWorkspaceTree.h"

#include "app/CWorkspaceItem.h"
#include "document/CTavopcbDoc.h"
#include "resources/CStringTable.h"
#include "resources/CommandData.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>

CWorkspaceTree::CWorkspaceTree(QWidget* pParent)
    : QTreeWidget(pParent), m_runMenu([](QMenu& menu, QPoint global) -> std::uint32_t {
          // exec returns no action when the menu is closed without a choice; that becomes 0, so 0
          // cannot serve as a command id.
          const QAction* pChosen = menu.exec(global);
          return pChosen ? pChosen->data().toUInt() : 0;
      }),
      m_runDialog([](QDialog& dialog) { return dialog.exec(); })
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* pItem) { OnExpanded(pItem); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [](QTreeWidgetItem* pItem) { static_cast<CWorkspaceItem*>(pItem)->ShowImage(); });
}

void CWorkspaceTree::Init(CTavopcbDoc* pDoc)
{
    // The walk is dropped before clear() deletes the rows, or m_pWalk would point to a deleted
    // one.
    m_pWalk = nullptr;
    m_pending = false;
    m_walking = false;
    clear();
    m_pShown = pDoc;
    if (!pDoc)
        return;
    CWorkspaceItem* pRoot = CWorkspaceItem::MakeDocumentRow(*pDoc).release();
    addTopLevelItem(pRoot); // the tree owns its rows
    // Expanding comes after the row is in the tree, because an item without a tree has nothing to
    // expand. The signal then builds the children in OnExpanded, which accepts it as m_pending was
    // lowered above.
    pRoot->setExpanded(true);
}

void CWorkspaceTree::OnExpanded(QTreeWidgetItem* pItem)
{
    if (m_refusing)
        return;
    if (m_pending) {
        // No row opens while its children may name objects a command has freed.
        m_refusing = true;
        pItem->setExpanded(false);
        m_refusing = false;
        static_cast<CWorkspaceItem*>(pItem)->ShowImage();
        return;
    }
    auto* pRow = static_cast<CWorkspaceItem*>(pItem);
    pRow->RebuildChildren();
    pRow->ShowImage();
}

void CWorkspaceTree::OpenDuringRefresh(CWorkspaceItem& row)
{
    // A walk runs with m_pending set, so OnExpanded would close the row again; m_refusing makes it
    // return at once, and the children are built here instead.
    m_refusing = true;
    row.setExpanded(true);
    m_refusing = false;
    row.RebuildChildren();
    row.ShowImage();
}

void CWorkspaceTree::SetRefreshPending()
{
    m_pending = true;
    // A change in the middle of a walk starts it over, so rows already passed are refreshed again.
    m_walking = false;
    m_pWalk = nullptr;
}

QTreeWidgetItem* CWorkspaceTree::NextShown(QTreeWidgetItem* pItem)
{
    if (pItem->isExpanded() && pItem->childCount() > 0)
        return pItem->child(0);
    // Climbs until some level has a next sibling. With an open root holding a closed A and then B,
    // the order is root, A, B, nullptr; A's children are skipped, being rebuilt when A opens.
    for (QTreeWidgetItem* p = pItem; p; p = p->parent()) {
        QTreeWidgetItem* pParent = p->parent();
        const int count = pParent ? pParent->childCount() : p->treeWidget()->topLevelItemCount();
        const int index =
            pParent ? pParent->indexOfChild(p) : p->treeWidget()->indexOfTopLevelItem(p);
        if (index + 1 < count)
            return pParent ? pParent->child(index + 1) : p->treeWidget()->topLevelItem(index + 1);
    }
    return nullptr;
}

bool CWorkspaceTree::Refresh(CTavopcbDoc* pActive)
{
    if (pActive != m_pShown) {
        setUpdatesEnabled(false);
        Init(pActive);
        // Also turns painting on again if the switch cut a walk short; Init has ended that walk.
        setUpdatesEnabled(true);
        return false;
    }
    if (!m_pending || !m_pShown)
        return false;
    // Painting stays off between the steps, until the last one turns it on below.
    setUpdatesEnabled(false);
    if (!m_walking) {
        m_walking = true;
        m_pWalk = topLevelItem(0);
    }
    if (m_pWalk) {
        static_cast<CWorkspaceItem*>(m_pWalk)->Refresh();
        // Taken only after the refresh, which may delete or add children of this row.
        m_pWalk = NextShown(m_pWalk);
        if (m_pWalk)
            return true;
    }
    m_pending = false;
    m_walking = false;
    setUpdatesEnabled(true);
    return false;
}

void CWorkspaceTree::contextMenuEvent(QContextMenuEvent* pEvent)
{
    if (m_pending)
        return;
    auto* pRow = static_cast<CWorkspaceItem*>(itemAt(pEvent->pos()));
    if (!pRow)
        return;
    setCurrentItem(pRow);
    const MenuData* pData = pRow->IsAlive() ? FindMenu(pRow->MenuId()) : nullptr;
    if (!pData)
        return;
    QMenu menu(this);
    for (const MenuEntry& entry : pData->entries) {
        // Takes the direct entries of the pop-up only, leaving out those with no id.
        if (entry.depth != 1 || !entry.id)
            continue;
        QAction* pAction = menu.addAction(QString::fromLatin1(entry.text));
        pAction->setData(entry.id);
        pAction->setEnabled(pRow->IsMenuCommandEnabled(entry.id));
        // The highlighted command's prompt goes to the status bar.
        connect(pAction, &QAction::hovered, this, [this, id = entry.id] {
            if (auto* pFrame = qobject_cast<QMainWindow*>(window()))
                if (const QString prompt = CStringTable::Prompt(id); !prompt.isEmpty())
                    pFrame->statusBar()->showMessage(prompt);
        });
    }
    const std::uint32_t chosen = m_runMenu(menu, pEvent->globalPos());
    if (chosen)
        pRow->OnMenuCommand(chosen, *this);
}

void CWorkspaceTree::StartLabelEdit(QTreeWidgetItem* pRow)
{
    scrollToItem(pRow);
    // commitData takes the current item for the edited row, so the row must be current before its
    // editor opens.
    setCurrentItem(pRow);
    editItem(pRow, 0);
}

bool CWorkspaceTree::edit(const QModelIndex& index, EditTrigger trigger, QEvent* pEvent)
{
    if (m_pending)
        return false;
    return QTreeWidget::edit(index, trigger, pEvent);
}

void CWorkspaceTree::commitData(QWidget* pEditor)
{
    auto* pRow = static_cast<CWorkspaceItem*>(currentItem());
    const auto* pLine = qobject_cast<QLineEdit*>(pEditor);
    if (m_pending || !pRow || !pLine || !pRow->IsAlive() || !pRow->CanEditLabel())
        return;
    const QString text = pLine->text();
    // The base class is not called, so nothing but the setText below writes the label; a refused
    // edit leaves the old text.
    pRow->EndLabelEdit(text);
    pRow->setText(0, text);
}
