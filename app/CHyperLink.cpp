/*
 * Paints a text link and tracks whether the pointer is over it. Enter and move events switch the
 * hover state on through StartHover; the timer switches it off and runs only while the state is
 * on.
 */
#include "app/CHyperLink.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

CHyperLink::CHyperLink(QWidget* pParent) : QAbstractButton(pParent)
{
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setFamily(QStringLiteral("Arial"));
    f.setPointSize(9);
    f.setUnderline(true);
    setFont(f);
    m_hoverTimer.setInterval(kHoverPollMs);
    connect(&m_hoverTimer, &QTimer::timeout, this, &CHyperLink::OnHoverTimer);
}

QSize CHyperLink::sizeHint() const
{
    return fontMetrics().size(Qt::TextSingleLine, text()) + QSize(4, 4);
}

void CHyperLink::StartHover()
{
    // Starting a running timer restarts its interval, so without this return steady mouse moves
    // would keep putting off the poll.
    if (m_hovered)
        return;
    m_hovered = true;
    m_hoverTimer.start();
    update();
}

void CHyperLink::mouseMoveEvent(QMouseEvent* pEvent)
{
    StartHover();
    QAbstractButton::mouseMoveEvent(pEvent);
}

void CHyperLink::enterEvent(QEnterEvent* pEvent)
{
    StartHover();
    QAbstractButton::enterEvent(pEvent);
}

void CHyperLink::OnHoverTimer()
{
    // The live cursor position and Qt's own flag must both place the pointer here; either one
    // failing ends the hover.
    if (rect().contains(mapFromGlobal(QCursor::pos())) && underMouse())
        return;
    m_hovered = false;
    m_hoverTimer.stop();
    update();
}

void CHyperLink::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(m_hovered ? kHoverColour : QColor(Qt::black));
    p.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text());
}
