#pragma once

#include <QTreeWidget>

// A report list whose cells are edited in place: a left click on a row reports the row and
// the column under the pointer (the row becomes the only selected one); a click beside every
// row is ignored. The in-place edit (one per list, hidden until used) reports when it loses
// the focus.
class CEditListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CEditListCtrl(QWidget* pParent = nullptr);

    // The in-place edit over the list's cells (owned by the list).
    class QLineEdit* Edit() const { return m_pEdit; }
    // The cell's rectangle in the list's viewport.
    QRect CellRect(int row, int column) const;

Q_SIGNALS:
    void CellClicked(int row, int column);
    void EditFocusLost();

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    class QLineEdit* m_pEdit;
};
