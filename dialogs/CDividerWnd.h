#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

// A thin horizontal bar that the user drags up and down to move the boundary between two
// panes of its parent. While dragging, a line follows the pointer within the range the parent
// allows; on release the parent gets the distance moved.
class CDividerWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kThickness = 6;
    // The parent's answer to a drag message (id, delta): delta 0 asks for the allowed range of
    // the divider's top in the parent's coordinates, low word the least and high word the
    // greatest value; otherwise the divider moved down by delta pixels.
    using DragHandler = std::function<std::uint32_t(int id, int delta)>;

    CDividerWnd(int id, DragHandler handler, QWidget* pParent);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;

private:
    void ShowLine(int y);

    int m_id;
    DragHandler m_handler;
    bool m_dragging = false;
    int m_start = 0;
    int m_last = 0;
    int m_min = 0; // range in own coordinates
    int m_max = 0;
    QPointer<QWidget> m_pLine;
};
