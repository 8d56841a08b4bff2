/*
 * Sets up a flat list with one line edit that its owner places over a cell. The control never
 * opens or fills the edit itself: it emits CellClicked and EditFocusLost, and the owner shows,
 * moves and reads the edit in response.
 */
#include "dialogs/CEditListCtrl.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>

CEditListCtrl::CEditListCtrl(QWidget* pParent) : QTreeWidget(pParent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    // A child of the viewport, so the rectangle from CellRect can be used as its geometry
    // unchanged.
    m_pEdit = new QLineEdit(viewport());
    m_pEdit->setObjectName(QStringLiteral("cellEdit"));
    // Left and right margins, as the cell text stands.
    m_pEdit->setTextMargins(5, 0, 2, 0);
    m_pEdit->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    m_pEdit->hide();
    m_pEdit->installEventFilter(this);
}

QRect CEditListCtrl::CellRect(int row, int column) const
{
    QTreeWidgetItem* pItem = topLevelItem(row);
    return pItem ? visualRect(indexFromItem(pItem, column)) : QRect();
}

void CEditListCtrl::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton) {
        QTreeWidget::mousePressEvent(pEvent);
        return;
    }
    const QModelIndex index = indexAt(pEvent->position().toPoint());
    if (!index.isValid())
        return;
    const int row = index.row();
    // Taking the focus first makes an open edit report EditFocusLost, so its owner can store the
    // text before CellClicked arrives.
    setFocus(Qt::MouseFocusReason);
    clearSelection();
    setCurrentItem(topLevelItem(row));
    topLevelItem(row)->setSelected(true);
    Q_EMIT CellClicked(row, index.column());
}

bool CEditListCtrl::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // An edit that is already hidden reports nothing.
    if (pWatched == m_pEdit && pEvent->type() == QEvent::FocusOut && m_pEdit->isVisible())
        Q_EMIT EditFocusLost();
    return QTreeWidget::eventFilter(pWatched, pEvent);
}
