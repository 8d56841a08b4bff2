#pragma once

#include <QColor>
#include <QPointF>

class QPainter;

// A filled arrowhead with its tip at tip, pointing away from the point it comes from; size is
// the length of its sides and spread the angle of each side to the shaft, degrees.
void DrawArrowHead(QPainter& painter, QPointF from, QPointF tip, const QColor& colour, qreal size,
                   qreal spread);
