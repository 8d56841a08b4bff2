/*
 * Turns the line from tip back to from by plus and minus spread to get the two sides; the painter
 * keeps the new pen and brush afterwards.
 */
#include "resources/ArrowHead.h"

#include <QLineF>
#include <QPainter>
#include <QPolygonF>

void DrawArrowHead(QPainter& painter, QPointF from, QPointF tip, const QColor& colour, qreal size,
                   qreal spread)
{
    const QLineF back(tip, from);
    QLineF side1 = back;
    side1.setLength(size);
    side1.setAngle(back.angle() + spread);
    QLineF side2 = back;
    side2.setLength(size);
    side2.setAngle(back.angle() - spread);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(QPolygonF{tip, side1.p2(), side2.p2()});
}
