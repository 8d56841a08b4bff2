/*
 * Paints the toolbar pictures with QPainter instead of loading them from image files. ToolbarIcon
 * looks the command id up in the table of Pictures() and runs the drawing function found there on
 * a transparent pixmap. The painter is scaled so that all drawing functions work in a square of 16
 * by 16 units, with y growing downwards. Shapes used by several pictures are functions of their
 * own. Pen and brush carry over from one shape to the next, so each shape has to set those it
 * needs, and later shapes cover earlier ones.
 */
#include "app/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>
#include <map>

namespace {

const QColor kInk(40, 40, 40);
const QColor kPaper(250, 250, 245);
const QColor kCopper(200, 120, 40);
const QColor kBlue(40, 90, 190);
const QColor kGreen(0, 140, 60);
const QColor kRed(190, 40, 40);
const QColor kYellow(235, 190, 60);

using Draw = std::function<void(QPainter&)>;

// The width is in drawing units, so 1.2 comes out 2.4 pixels wide. The round caps also matter for
// drawPoint, which gives a round dot as wide as the pen.
QPen Pen(const QColor& colour, double width = 1.2)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A sheet with its top right corner cut off by 3 units: for QRectF(3.5, 1.5, 9, 13) the cut runs
// from (9.5, 1.5) to (12.5, 4.5). The sheet is filled, so it hides what was drawn beneath it.
void Page(QPainter& p, QRectF r)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 3, r.top());
    path.lineTo(r.right(), r.top() + 3);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(Pen(kInk));
    p.setBrush(kPaper);
    p.drawPath(path);
}

void Magnifier(QPainter& p, QPointF centre, double radius)
{
    p.setPen(Pen(kInk, 1.5));
    p.setBrush(QColor(210, 230, 250));
    p.drawEllipse(centre, radius, radius);
    p.setPen(Pen(kInk, 2.2));
    // The handle starts at 0.7 of the radius on both axes, which is just about on the rim at 45
    // degrees, and ends 3 units beyond the radius. With centre (8, 8) and radius 3.5 it runs from
    // (10.45, 10.45) to (14.5, 14.5).
    p.drawLine(centre + QPointF(radius * 0.7, radius * 0.7), centre + QPointF(radius + 3, radius + 3));
}

// The two directions mirror each other about x = 8: each x of one is 16 minus that of the other,
// such as 12.5 and 3.5. A change to one side needs its counterpart on the other.
void Arrow(QPainter& p, bool toLeft)
{
    QPainterPath path;
    path.moveTo(toLeft ? 12.5 : 3.5, 12);
    path.cubicTo(toLeft ? 13 : 3, 6, toLeft ? 9 : 7, 4.5, toLeft ? 4.5 : 11.5, 5.5);
    p.setPen(Pen(kBlue, 1.8));
    // drawPath would fill even an open curve, so the shaft is drawn without a brush.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setBrush(kBlue);
    p.setPen(Qt::NoPen);
    const double x = toLeft ? 4.5 : 11.5;
    // The sign of d turns the head round: to the left its base is at x = 3.9 and its tip at 1.5,
    // to the right they are at 12.1 and 14.5.
    const double d = toLeft ? 3 : -3;
    p.drawPolygon(QPolygonF({QPointF(x - d * 0.2, 2.5), QPointF(x - d * 0.2, 8.5), QPointF(x - d, 5.5)}));
}

void Printer(QPainter& p)
{
    p.setPen(Pen(kInk));
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    // The order makes the depth: the body covers the foot of the upper sheet, and the lower sheet
    // then covers the front of the body.
    p.setBrush(QColor(180, 180, 180));
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
    p.setPen(Pen(kGreen, 1.5));
    p.drawPoint(QPointF(12, 8.5));
}

// Kinds 0 to 2 have cases of their own; any other value draws the last symbol.
void PaletteSymbol(QPainter& p, int kind)
{
    p.setPen(Pen(kInk));
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case 0: // pads
        p.setBrush(kCopper);
        p.drawEllipse(QPointF(5, 5), 3, 3);
        p.drawRect(QRectF(8.5, 8.5, 6, 6));
        // The hole is a smaller disc in the paper colour laid over the copper one, so it must come
        // second.
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(5, 5), 1, 1);
        break;
    case 1: // resistor
        p.drawLine(QPointF(1, 8), QPointF(4, 8));
        p.drawRect(QRectF(4, 5.5, 8, 5));
        p.drawLine(QPointF(12, 8), QPointF(15, 8));
        break;
    case 2: // transistor
        p.drawEllipse(QPointF(8, 8), 6, 6);
        p.drawLine(QPointF(6, 4), QPointF(6, 12));
        p.drawLine(QPointF(2, 8), QPointF(6, 8));
        p.drawLine(QPointF(6, 6), QPointF(11, 3));
        p.drawLine(QPointF(6, 10), QPointF(11, 13));
        break;
    default: // integrated circuit
        p.setBrush(QColor(60, 60, 60));
        p.drawRect(QRectF(4.5, 2.5, 7, 11));
        // Four pins on each side, at y = 4, 6.7, 9.4 and 12.1, which keeps them within the body's
        // 2.5 to 13.5.
        for (int i = 0; i < 4; ++i) {
            p.drawLine(QPointF(2, 4 + i * 2.7), QPointF(4.5, 4 + i * 2.7));
            p.drawLine(QPointF(11.5, 4 + i * 2.7), QPointF(14, 4 + i * 2.7));
        }
        break;
    }
}

const std::map<std::uint32_t, Draw>& Pictures()
{
    // Built on the first call and kept, so the reference returned stays valid. Ids must be unique:
    // of two entries with the same id the map keeps the first and silently drops the other.
    static const std::map<std::uint32_t, Draw> pictures = {
        {57600, [](QPainter& p) { Page(p, QRectF(3.5, 1.5, 9, 13)); }},
        {57601,
         [](QPainter& p) {
             p.setPen(Pen(kInk));
             p.setBrush(kYellow);
             p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(6, 3.5), QPointF(7.5, 5),
                                      QPointF(13.5, 5), QPointF(13.5, 13.5), QPointF(1.5, 13.5)}));
             p.setBrush(QColor(250, 215, 110));
             // The lighter front goes over the back, its top edge set 2 units to the right of its
             // bottom edge so that it looks tilted open.
             p.drawPolygon(QPolygonF({QPointF(3.5, 7.5), QPointF(15.5, 7.5), QPointF(13.5, 13.5),
                                      QPointF(1.5, 13.5)}));
         }},
        {57603,
         [](QPainter& p) {
             p.setPen(Pen(kInk));
             p.setBrush(kBlue);
             p.drawRect(QRectF(2.5, 2.5, 11, 11));
             p.setBrush(kPaper);
             p.drawRect(QRectF(4.5, 2.5, 7, 4.5));
             p.setBrush(QColor(190, 190, 190));
             p.drawRect(QRectF(5, 9.5, 6, 4));
         }},
        {57635,
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.3));
             p.setBrush(Qt::NoBrush);
             p.drawLine(QPointF(5, 1.5), QPointF(10, 10));
             p.drawLine(QPointF(11, 1.5), QPointF(6, 10));
             p.setPen(Pen(kRed, 1.4));
             p.drawEllipse(QPointF(5, 12), 2.2, 2.2);
             p.drawEllipse(QPointF(11, 12), 2.2, 2.2);
         }},
        {57634,
         [](QPainter& p) {
             Page(p, QRectF(1.5, 1.5, 8, 10));
             // Shifted by 5 and 3 units and opaque, so it hides the overlapped part of the first
             // sheet.
             Page(p, QRectF(6.5, 4.5, 8, 10));
         }},
        {57637,
         [](QPainter& p) {
             p.setPen(Pen(kInk));
             p.setBrush(QColor(170, 120, 70));
             p.drawRoundedRect(QRectF(2.5, 2.5, 10, 12), 1, 1);
             p.setBrush(QColor(200, 200, 200));
             p.drawRect(QRectF(5, 1.5, 5, 2.5));
             Page(p, QRectF(7.5, 6.5, 7, 8));
         }},
        {57643, [](QPainter& p) { Arrow(p, true); }},
        {57644, [](QPainter& p) { Arrow(p, false); }},
        {32954,
         [](QPainter& p) {
             // Made directly because Pen() gives solid lines only.
             p.setPen(QPen(kInk, 1, Qt::DotLine));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(1.5, 1.5, 9, 9));
             Magnifier(p, QPointF(8, 8), 3.5);
         }},
        {32901,
         [](QPainter& p) {
             p.setPen(Pen(kCopper, 1.5));
             p.drawLine(QPointF(1.5, 3), QPointF(7, 3));
             p.drawRect(QRectF(1.5, 5.5, 3, 3));
             Magnifier(p, QPointF(8.5, 8.5), 3.5);
         }},
        {32955,
         [](QPainter& p) {
             p.setPen(Pen(kInk));
             p.setBrush(kGreen);
             p.drawRect(QRectF(1.5, 2.5, 13, 10));
             p.setPen(Pen(kCopper, 1.3));
             p.drawLine(QPointF(4, 5), QPointF(9, 5));
             p.drawLine(QPointF(9, 5), QPointF(12, 9));
             p.setBrush(kCopper);
             p.drawEllipse(QPointF(4, 9.5), 1.3, 1.3);
         }},
        {32794,
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.6));
             for (int x = 0; x < 4; ++x)
                 for (int y = 0; y < 4; ++y)
                     p.drawPoint(QPointF(2.5 + x * 3.7, 2.5 + y * 3.7));
             p.setPen(Pen(kRed, 1.4));
             // The red lines run through the dots: x = 6.2 is the second column (2.5 + 3.7) and y
             // = 9.9 the third row (2.5 + 2 * 3.7). They must move along if the spacing changes.
             p.drawLine(QPointF(6.2, 2), QPointF(6.2, 14));
             p.drawLine(QPointF(2, 9.9), QPointF(14, 9.9));
         }},
        {57607, [](QPainter& p) { Printer(p); }},
        {57606,
         [](QPainter& p) {
             Printer(p);
             // Printer() leaves its own pen set, so the added stroke needs a new one.
             p.setPen(Pen(kBlue, 1.6));
             p.drawLine(QPointF(13, 1.5), QPointF(15, 3.5));
         }},
        {57609,
         [](QPainter& p) {
             Page(p, QRectF(2.5, 1.5, 9, 13));
             Magnifier(p, QPointF(9, 9), 3);
         }},
        {57664,
         [](QPainter& p) {
             p.setPen(Pen(kBlue, 1.2));
             p.setBrush(QColor(225, 235, 255));
             p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
             p.setPen(Pen(kBlue, 2));
             p.drawLine(QPointF(8, 7.5), QPointF(8, 11.5));
             p.drawPoint(QPointF(8, 4.5));
         }},
        {57669,
         [](QPainter& p) {
             p.setPen(Pen(kInk));
             p.setBrush(Qt::white);
             p.drawPolygon(QPolygonF({QPointF(2, 1.5), QPointF(2, 12), QPointF(4.5, 9.5),
                                      QPointF(6.5, 13.5), QPointF(8, 12.8), QPointF(6, 9),
                                      QPointF(9.5, 9)}));
             p.setPen(Pen(kBlue, 1.6));
             // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
             // This is the upper half of the circle, starting at (14, 4), where the next line
             // joins it.
             p.drawArc(QRectF(10, 2, 4, 4), 0, 180 * 16);
             p.drawLine(QPointF(14, 4), QPointF(12, 7));
             p.drawPoint(QPointF(12, 9.5));
         }},
        {32770,
         [](QPainter& p) {
             p.setPen(Pen(kInk));
             p.setBrush(Qt::white);
             p.drawPolygon(QPolygonF({QPointF(4, 1.5), QPointF(4, 13), QPointF(7, 10),
                                      QPointF(9.2, 14.5), QPointF(11, 13.6), QPointF(8.8, 9.2),
                                      QPointF(12.5, 9.2)}));
         }},
        {32778,
         [](QPainter& p) {
             p.setPen(Pen(kInk, 2));
             p.drawLine(QPointF(3, 3), QPointF(13, 3));
             p.drawLine(QPointF(8, 3), QPointF(8, 13.5));
             p.drawLine(QPointF(6, 13.5), QPointF(10, 13.5));
         }},
        {32792,
         [](QPainter& p) {
             p.setPen(Pen(kCopper, 2.4));
             p.drawPolyline(QPolygonF({QPointF(2, 13), QPointF(6, 13), QPointF(11, 8), QPointF(11, 3)}));
             p.setBrush(kCopper);
             p.setPen(Pen(kInk, 0.8));
             // Drawn after the track so that the disc covers the track's end at (11, 3).
             p.drawEllipse(QPointF(11, 3), 1.8, 1.8);
         }},
        {32791,
         [](QPainter& p) {
             p.setPen(Pen(kInk, 0.8));
             p.setBrush(kCopper);
             p.drawEllipse(QPointF(8, 8), 6, 6);
             p.setBrush(kPaper);
             p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
         }},
        {32779, [](QPainter& p) { PaletteSymbol(p, 0); }},
        {32780, [](QPainter& p) { PaletteSymbol(p, 1); }},
        {32781, [](QPainter& p) { PaletteSymbol(p, 2); }},
        {32782, [](QPainter& p) { PaletteSymbol(p, 3); }},
        {32788,
         [](QPainter& p) {
             p.setPen(Pen(kInk));
             p.setBrush(QColor(190, 150, 100));
             p.drawRect(QRectF(1.5, 3.5, 3, 10));
             // Shares the edge at x = 4.5 with its neighbour and stands on the same base, as 3.5 +
             // 10 and 2.5 + 11 both give 13.5.
             p.drawRect(QRectF(4.5, 2.5, 3, 11));
             Magnifier(p, QPointF(10, 8), 3.2);
         }},
    };
    return pictures;
}

} // namespace

QIcon ToolbarIcon(std::uint32_t commandId)
{
    const auto it = Pictures().find(commandId);
    // An id without a picture gives a null icon, which the caller can tell by isNull().
    if (it == Pictures().end())
        return {};
    QPixmap pixmap(32, 32);
    // A new pixmap's contents are undefined until it is filled.
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is changed further and handed to the
        // icon.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(2, 2);
        it->second(painter);
    }
    // Set only after painting: with the ratio set earlier, Qt would scale the drawing by 2 once
    // more on top of scale(2, 2). The 32 pixels now count as a 16 by 16 icon, sharp on
    // high-density screens.
    pixmap.setDevicePixelRatio(2);
    return QIcon(pixmap);
}
