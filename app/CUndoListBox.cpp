/*
 * Turns mouse drags into a selection from the first row to the one pointed at, and reports it and
 * certain keys through signals. A left press sets m_captured, moves and a timer then extend or
 * drop the selection, and the release clears the flag and stops the timer. Press, move and release
 * are not passed to QListWidget, so its own click selection does not interfere.
 */
#include "app/CUndoListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

CUndoListBox::CUndoListBox(QWidget* pParent) : QListWidget(pParent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUniformItemSizes(true);
    m_timer.setInterval(kScrollInterval);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

int CUndoListBox::RowAt(QPoint point) const
{
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : -1;
}

void CUndoListBox::SelectUpTo(int k)
{
    const int n = count();
    if (n == 0)
        return;
    // Callers may pass a row past the end: with 10 items, 12 becomes 9 and selects the whole list.
    k = std::clamp(k, 0, n - 1);
    for (int i = 0; i < n; ++i)
        item(i)->setSelected(i <= k);
}

void CUndoListBox::DeselectAll()
{
    for (int i = 0; i < count(); ++i)
        item(i)->setSelected(false);
}

int CUndoListBox::SelectedCount() const
{
    return static_cast<int>(selectedItems().size());
}

bool CUndoListBox::InsideDialog(QPoint viewportPoint) const
{
    const QWidget* pDialog = parentWidget();
    if (!pDialog)
        return false;
    return pDialog->rect().contains(viewport()->mapTo(pDialog, viewportPoint));
}

void CUndoListBox::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return;
    const QPoint point = pEvent->position().toPoint();
    const int row = RowAt(point);
    if (row < 0)
        DeselectAll();
    else
        SelectUpTo(row);
    m_captured = true;
    Q_EMIT CountChanged(SelectedCount());
    m_lastPoint = point;
}

void CUndoListBox::mouseMoveEvent(QMouseEvent* pEvent)
{
    const QPoint point = pEvent->position().toPoint();
    if (m_captured) {
        const int row = RowAt(point);
        if (row >= 0) {
            m_scrolling = false;
            SelectUpTo(row);
        } else if (!viewport()->rect().contains(point)) {
            if (InsideDialog(point)) {
                m_scrolling = true;
                QScrollBar* pBar = verticalScrollBar();
                pBar->setValue(pBar->value() + (point.y() < 0 ? -1 : 1));
                // Each such move scrolls one row itself and restarts the interval, so the timer
                // steps in once the pointer has rested for 100 ms.
                m_timer.start();
            } else {
                DeselectAll();
                m_scrolling = false;
            }
        }
        Q_EMIT CountChanged(SelectedCount());
    }
    m_lastPoint = point;
}

// Repeats the scroll for a pointer that rests outside the list and so sends no moves; m_lastPoint
// is where it was last seen.
void CUndoListBox::OnTimer()
{
    if (!isVisible()) {
        m_timer.stop();
        return;
    }
    if (!m_scrolling)
        return;
    if (!viewport()->rect().contains(m_lastPoint) && InsideDialog(m_lastPoint)) {
        QScrollBar* pBar = verticalScrollBar();
        int k = 0;
        if (m_lastPoint.y() < 0) {
            pBar->setValue(pBar->value() - 1);
            k = pBar->value();
        } else {
            pBar->setValue(pBar->value() + 1);
            const int rowHeight = sizeHintForRow(0);
            const int rows = rowHeight > 0 ? viewport()->height() / rowHeight : 1;
            // With the bar at 5 and room for 5 rows, the bar goes to 6 and k to 11; SelectUpTo
            // caps it at the last row.
            k = pBar->value() + rows;
        }
        SelectUpTo(k);
    } else if (!InsideDialog(m_lastPoint)) {
        DeselectAll();
        m_scrolling = false;
    }
    Q_EMIT CountChanged(SelectedCount());
}

void CUndoListBox::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (m_captured) {
        m_captured = false;
        m_timer.stop();
        Q_EMIT SelectionDone();
    }
    m_lastPoint = pEvent->position().toPoint();
}

void CUndoListBox::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    // Qt sends a double click in place of the second press, so the press handling is run from
    // here.
    mousePressEvent(pEvent);
    Q_EMIT DoubleClicked();
}

void CUndoListBox::keyPressEvent(QKeyEvent* pEvent)
{
    const int key = pEvent->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        Q_EMIT ExecuteKey();
        return;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down)
        Q_EMIT ArrowKey();
    // Compared before and after, so a key that leaves the selection as it was reports no change.
    const QList<QListWidgetItem*> before = selectedItems();
    QListWidget::keyPressEvent(pEvent);
    if (selectedItems() != before)
        Q_EMIT KeySelectionChanged();
}
