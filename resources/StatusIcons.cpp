/*
 * Draws three small status pictures with QPainter. StatusIcon maps the icon id to one of the paint
 * functions, prepares a transparent pixmap, lets the function draw on it and wraps the result in a
 * QIcon. Each paint function sets its own pen and brush before drawing, so none relies on painter
 * state left by another.
 */
#include "resources/StatusIcons.h"

#include <QPainter>
#include <QPixmap>

namespace {

const QColor kInk(0x20, 0x20, 0x20);
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kBlue(0x20, 0x50, 0xC0);

// A cross hair with the pointer's arrow at its centre.
void PointerPosition(QPainter& p)
{
    p.setPen(QPen(kBlue, 1.0));
    p.drawLine(QPointF(0.5, 6.5), QPointF(13.5, 6.5));
    p.drawLine(QPointF(6.5, 0.5), QPointF(6.5, 13.5));
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(kPaper);
    p.drawPolygon(QPolygonF{QPointF(6.5, 6.5), QPointF(6.5, 15.0), QPointF(8.8, 12.8),
                            QPointF(10.5, 15.5), QPointF(12.0, 14.7), QPointF(10.4, 12.0),
                            QPointF(13.5, 12.0)});
}

// An object's box with its anchor marked, over the two axes it is measured along.
void SelectionPosition(QPainter& p)
{
    p.setPen(QPen(kInk, 1.0));
    p.drawLine(QPointF(1.5, 1.0), QPointF(1.5, 14.5));
    p.drawLine(QPointF(1.0, 14.5), QPointF(15.0, 14.5));
    p.setPen(QPen(kInk, 1.0, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(5.5, 2.5, 8, 7));
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    // The marker is centred on the lower left corner of the dotted box, (5.5, 9.5): 4.0 + 1.5
    // across and 8.0 + 1.5 down.
    p.drawRect(QRectF(4.0, 8.0, 3, 3));
}

// An object's box with the arrows of its width and height.
void SelectionSize(QPainter& p)
{
    p.setPen(QPen(kInk, 1.0, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1.5, 1.5, 9, 8));
    p.setPen(QPen(kBlue, 1.0));
    // Half coordinates put a 1 pixel pen squarely on one row: at y = 13.5 it covers 13 to 14, so
    // antialiasing does not smear it over two.
    p.drawLine(QPointF(1.5, 13.5), QPointF(10.5, 13.5));
    p.drawLine(QPointF(14.5, 1.5), QPointF(14.5, 9.5));
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF{QPointF(1.0, 13.5), QPointF(3.5, 11.5), QPointF(3.5, 15.5)});
    p.drawPolygon(QPolygonF{QPointF(11.0, 13.5), QPointF(8.5, 11.5), QPointF(8.5, 15.5)});
    p.drawPolygon(QPolygonF{QPointF(14.5, 1.0), QPointF(12.5, 3.5), QPointF(16.5, 3.5)});
    p.drawPolygon(QPolygonF{QPointF(14.5, 10.0), QPointF(12.5, 7.5), QPointF(16.5, 7.5)});
}

} // namespace

QIcon StatusIcon(std::uint32_t iconId)
{
    void (*paint)(QPainter&) = nullptr;
    switch (iconId) {
    case 444:
        paint = PointerPosition;
        break;
    case 373:
        paint = SelectionPosition;
        break;
    case 372:
        paint = SelectionSize;
        break;
    default:
        return {};
    }
    QPixmap pixmap(16, 16);
    // A new pixmap starts with undefined contents, so it is cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    // The painter has to let go of the pixmap before the icon takes it; its destructor would run
    // only after the return value is built.
    painter.end();
    return QIcon(pixmap);
}
