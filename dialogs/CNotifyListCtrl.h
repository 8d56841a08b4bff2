#pragma once

#include <QTreeWidget>

// A report-style list that tells which row and column were clicked (after it has handled the
// click itself, so the selection has already moved) and that it was scrolled. Pages build grids
// of clickable cells on it.
class CNotifyListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    // The scroll code of a vertical scroll carries this bit.
    static constexpr int kVertical = 0x400;

    explicit CNotifyListCtrl(QWidget* pParent = nullptr);

    // A left press or double click on a row: its index and the column (0 for the label).
    Q_SIGNAL void ListClick(int row, int column);
    // Every scroll action before the list scrolls: the action code (plus kVertical for the
    // vertical bar) and the bar's position.
    Q_SIGNAL void ListScroll(int code, int position);

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;

private:
    void NotifyClick(QMouseEvent* pEvent);
};
