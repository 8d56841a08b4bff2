/*
 * Turns a mouse drag into calls of the parent's handler. The press asks for the allowed range and
 * converts it to the bar's own coordinates, moves shift only a marker line, and the release
 * reports the distance. The bar does not move itself; that is left to the handler.
 */
#include "dialogs/CDividerWnd.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

CDividerWnd::CDividerWnd(int id, DragHandler handler, QWidget* pParent)
    : QWidget(pParent), m_id(id), m_handler(std::move(handler))
{
    setObjectName(QStringLiteral("divider%1").arg(id));
    setCursor(Qt::SizeVerCursor);
    setFixedHeight(kThickness);
}

void CDividerWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect groove(2, 2, width() - 4, 3);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(groove.topLeft(), groove.topRight());
    painter.drawLine(groove.topLeft(), groove.bottomLeft());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(groove.bottomLeft(), groove.bottomRight());
    painter.drawLine(groove.topRight(), groove.bottomRight());
}

// The line is a child of the parent because the bar, 6 pixels high, would clip it. It is created
// on first use and then reused.
void CDividerWnd::ShowLine(int y)
{
    QWidget* pParent = parentWidget();
    if (!pParent)
        return;
    if (!m_pLine) {
        m_pLine = new QWidget(pParent);
        m_pLine->setObjectName(QStringLiteral("dragLine"));
        m_pLine->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_pLine->setAutoFillBackground(true);
        QPalette pal = m_pLine->palette();
        pal.setColor(QPalette::Window, palette().color(QPalette::Dark));
        m_pLine->setPalette(pal);
    }
    m_pLine->setGeometry(0, mapToParent(QPoint(0, y)).y(), pParent->width(), 2);
    m_pLine->raise();
    m_pLine->show();
}

void CDividerWnd::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton || !m_handler)
        return;
    const std::uint32_t range = m_handler(m_id, 0);
    m_dragging = true;
    m_start = m_last = pEvent->position().toPoint().y();
    // The range is the divider's top in the parent; the pointer holds it m_start below that.
    const int offset = mapToParent(QPoint(0, 0)).y() - m_start;
    // With the bar's top at 100 and the pointer 3 below it, the offset is 97, and a range of 50 to
    // 300 becomes -47 to 203.
    m_min = static_cast<int>(range & 0xFFFF) - offset;
    m_max = static_cast<int>(range >> 16) - offset;
    ShowLine(m_last);
}

// std::clamp needs ordered bounds, so a range whose maximum lies below its minimum collapses to
// the minimum.
void CDividerWnd::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (!m_dragging)
        return;
    // A pointer beyond the range leaves the line at the range's end.
    const int y = std::clamp(pEvent->position().toPoint().y(), m_min, std::max(m_min, m_max));
    if (y != m_last) {
        m_last = y;
        ShowLine(y);
    }
}

void CDividerWnd::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (!m_dragging || pEvent->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    if (m_pLine)
        m_pLine->hide();
    // A click without movement is not reported, since a delta of 0 would be taken as a request for
    // the range.
    if (m_last != m_start && m_handler)
        m_handler(m_id, m_last - m_start);
}
