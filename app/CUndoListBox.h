#pragma once

#include <QListWidget>
#include <QPoint>
#include <QTimer>

// The list of the undo and redo drop-down. A press and drag select a prefix of the list (the
// newest commands); dragging past the top or bottom edge inside the dialog scrolls it every
// 100 ms; dragging outside the dialog selects nothing. Selections made here never report a
// selection change; keys are reported so the dialog can decide what they do.
class CUndoListBox : public QListWidget {
    Q_OBJECT

public:
    static constexpr int kScrollInterval = 100; // milliseconds

    explicit CUndoListBox(QWidget* pParent = nullptr);

    // Items 0..k selected (item 0 for k 0), the rest not.
    void SelectUpTo(int k);
    void DeselectAll();
    int SelectedCount() const;

Q_SIGNALS:
    // The number of selected items after a change made by the mouse or the timer.
    void CountChanged(int count);
    // A mouse selection ended with the button's release.
    void SelectionDone();
    // Keys: Enter or Space, an arrow key before it moves the selection, any selection change
    // the keyboard made.
    void ExecuteKey();
    void ArrowKey();
    void KeySelectionChanged();
    void DoubleClicked();

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    bool m_scrolling = false;
    bool m_captured = false;
    QPoint m_lastPoint; // viewport coordinates
    QTimer m_timer;

    void OnTimer();
    // The row under the viewport point, -1 outside every item.
    int RowAt(QPoint point) const;
    bool InsideDialog(QPoint viewportPoint) const;
};
