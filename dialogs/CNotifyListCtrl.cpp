/*
 * Turns mouse presses and scroll bar actions on a flat tree into signals that carry a row and
 * column or a scroll code.
 */
#include "dialogs/CNotifyListCtrl.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

CNotifyListCtrl::CNotifyListCtrl(QWidget* pParent) : QTreeWidget(pParent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    header()->setSectionsMovable(false);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
        // At this point Qt has moved sliderPosition but not yet the value, so the position sent is
        // where the list is about to go.
        Q_EMIT ListScroll(action + kVertical, verticalScrollBar()->sliderPosition());
    });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
        Q_EMIT ListScroll(action, horizontalScrollBar()->sliderPosition());
    });
}

void CNotifyListCtrl::NotifyClick(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return;
    const QPoint pos = pEvent->position().toPoint();
    QTreeWidgetItem* pItem = itemAt(pos);
    if (!pItem)
        return;
    // columnAt gives -1 to the right of the last column; that counts as column 0.
    const int column = std::max(0, columnAt(pos.x()));
    Q_EMIT ListClick(indexOfTopLevelItem(pItem), column);
}

void CNotifyListCtrl::mousePressEvent(QMouseEvent* pEvent)
{
    QTreeWidget::mousePressEvent(pEvent);
    NotifyClick(pEvent);
}

void CNotifyListCtrl::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    QTreeWidget::mouseDoubleClickEvent(pEvent);
    // A double click thus emits ListClick twice, once for its first press and once here.
    NotifyClick(pEvent);
}
