#include "app/CCaptionStrip.h"

#include <QMouseEvent>
#include <QPainter>

CCaptionStrip::CCaptionStrip(QWidget* pParent) : QWidget(pParent)
{
    setToolTip(QStringLiteral("Drag from here to float the palette"));
}

void CCaptionStrip::paintEvent(QPaintEvent* pEvent)
{
    QPainter painter(this);
    painter.fillRect(pEvent->rect(), palette().color(QPalette::Active, QPalette::Highlight));
}

void CCaptionStrip::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton || !parentWidget()) {
        QWidget::mousePressEvent(pEvent);
        return;
    }
    // Forwarded as the palette's own press: the palette grabs the mouse from here on.
    pEvent->ignore();
}
