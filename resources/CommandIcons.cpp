/*
 * Draws the command icons in code on a canvas of 16 by 16 pixels instead of loading image files.
 * CommandIcon looks up the drawing function for a command id, prepares a transparent image and a
 * painter with a thin ink pen, and lets the function draw. The functions share that painter's
 * state: each starts from the same pen, and the helpers that change the pen set it back to thin
 * ink, but the brush stays as last set. Icons are not cached, so each call draws again.
 */
#include "resources/CommandIcons.h"

#include "resources/CommandIds.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>
#include <map>

namespace {

using Painter = std::function<void(QPainter&)>;

// Opaque colours, so a shape drawn later hides what lies beneath it; the order of the calls in
// each icon depends on this.
const QColor kInk(0x20, 0x20, 0x20);
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kFolder(0xE8, 0xC0, 0x40);
const QColor kCopper(0xC0, 0x70, 0x20);
const QColor kBlue(0x20, 0x50, 0xC0);

void Page(QPainter& p, QRectF r)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 3, r.top());
    path.lineTo(r.right(), r.top() + 3);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setBrush(kPaper);
    p.drawPath(path);
}

// The rim uses the caller's pen; the handle sets its own. It starts at 0.7 of the radius on both
// axes, which is about one radius from the centre and so on the rim, and ends at 1.9. With centre
// (8, 8) and radius 3 it runs from 10.1 to 13.7, inside the canvas.
void Magnifier(QPainter& p, QPointF centre, qreal radius)
{
    p.setBrush(QColor(0xD0, 0xE8, 0xFF));
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(kInk, 2.0));
    p.drawLine(centre + QPointF(radius * 0.7, radius * 0.7),
               centre + QPointF(radius * 1.9, radius * 1.9));
    p.setPen(QPen(kInk, 1.0));
}

// One set of offsets serves both arrows: s flips the direction and x0 is 3 or 13, which mirrors
// the picture about x = 8. The curve goes from (3, 6.5) to (13, 12.5) for back and from (13, 6.5)
// to (3, 12.5) otherwise.
void Arrow(QPainter& p, bool back)
{
    QPainterPath path;
    const qreal s = back ? 1.0 : -1.0;
    const qreal x0 = back ? 3.0 : 13.0;
    path.moveTo(x0, 6.5);
    path.cubicTo(x0 + s * 6, 2.0, x0 + s * 11, 5.0, x0 + s * 10, 12.5);
    // Without this a brush left by the caller would fill the area under the open curve.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kBlue, 2.0));
    p.drawPath(path);
    p.setBrush(kBlue);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF{QPointF(x0 - s * 1.5, 3.0), QPointF(x0 - s * 1.5, 10.0),
                            QPointF(x0 + s * 4, 7.5)});
    p.setPen(QPen(kInk, 1.0));
}

const std::map<std::uint32_t, Painter>& Painters()
{
    // Built on the first call and kept from then on. A map holds one entry per id, so of two rows
    // with the same id one would be dropped silently.
    static const std::map<std::uint32_t, Painter> painters = {
        {kIdFileNew, [](QPainter& p) { Page(p, QRectF(3.5, 1.5, 9, 13)); }},
        {kIdFileOpen,
         [](QPainter& p) {
             p.setBrush(kFolder);
             p.drawPolygon(QPolygonF{QPointF(1.5, 4.5), QPointF(6.5, 4.5), QPointF(7.5, 5.5),
                                     QPointF(13.5, 5.5), QPointF(13.5, 13.5), QPointF(1.5, 13.5)});
         }},
        {kIdFileSave,
         [](QPainter& p) {
             p.setBrush(kBlue);
             p.drawRect(QRectF(2.5, 2.5, 11, 11));
             p.setBrush(kPaper);
             p.drawRect(QRectF(4.5, 2.5, 7, 4));
             p.drawRect(QRectF(5.5, 9.5, 5, 4));
         }},
        {kIdEditCut,
         [](QPainter& p) {
             p.drawLine(QPointF(4, 2), QPointF(10.5, 10));
             p.drawLine(QPointF(12, 2), QPointF(5.5, 10));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(4.5, 12), 2.2, 2.2);
             p.drawEllipse(QPointF(11.5, 12), 2.2, 2.2);
         }},
        {kIdEditCopy,
         [](QPainter& p) {
             Page(p, QRectF(1.5, 1.5, 8, 10));
             // Drawn second so that it covers the lower right of the first sheet.
             Page(p, QRectF(6.5, 4.5, 8, 10));
         }},
        {kIdEditPaste,
         [](QPainter& p) {
             p.setBrush(kFolder);
             p.drawRect(QRectF(2.5, 2.5, 9, 12));
             p.setBrush(kInk);
             p.drawRect(QRectF(5.5, 1.5, 3, 2));
             Page(p, QRectF(7.5, 6.5, 7, 8));
         }},
        {kIdEditUndo, [](QPainter& p) { Arrow(p, true); }},
        {kIdEditRedo, [](QPainter& p) { Arrow(p, false); }},
        {kIdFilePrint,
         [](QPainter& p) {
             Page(p, QRectF(4.5, 1.5, 7, 6));
             p.setBrush(QColor(0xA0, 0xA0, 0xA0));
             p.drawRect(QRectF(1.5, 7.5, 13, 6));
             p.setBrush(kPaper);
             p.drawRect(QRectF(4.5, 11.5, 7, 3));
         }},
        {kIdFilePrintPreview,
         [](QPainter& p) {
             Page(p, QRectF(2.5, 1.5, 9, 13));
             Magnifier(p, QPointF(8, 8), 3);
         }},
        {kIdFilePrintSetup,
         [](QPainter& p) {
             p.setBrush(QColor(0xA0, 0xA0, 0xA0));
             p.drawRect(QRectF(1.5, 5.5, 13, 6));
             p.setBrush(kCopper);
             p.drawEllipse(QPointF(11.5, 11.5), 3, 3);
         }},
        {32954,
         [](QPainter& p) { // zoom to area
             p.setPen(QPen(kInk, 1.0, Qt::DotLine));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(1.5, 1.5, 9, 9));
             // Magnifier draws its rim with the current pen, so the dotted one has to go first or
             // the rim would be dotted too.
             p.setPen(QPen(kInk, 1.0));
             Magnifier(p, QPointF(7, 7), 3);
         }},
        {32901,
         [](QPainter& p) { // zoom to objects
             p.setBrush(kCopper);
             p.drawRect(QRectF(1.5, 2.5, 4, 3));
             p.drawEllipse(QPointF(11, 4), 2, 2);
             Magnifier(p, QPointF(7, 8), 3.5);
         }},
        {32955,
         [](QPainter& p) { // view board
             p.setBrush(QColor(0x20, 0x80, 0x40));
             p.drawRect(QRectF(1.5, 3.5, 13, 9));
             p.setBrush(kCopper);
             p.drawEllipse(QPointF(5, 8), 1.5, 1.5);
             p.drawEllipse(QPointF(11, 8), 1.5, 1.5);
         }},
        {32794,
         [](QPainter& p) { // snap grid
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             // Both loops take 2, 6, 10 and 14, giving 16 dots; the last one ends at 15.5, still
             // on the canvas.
             for (int y = 2; y < 16; y += 4)
                 for (int x = 2; x < 16; x += 4)
                     p.drawRect(QRectF(x, y, 1.5, 1.5));
         }},
        {32770,
         [](QPainter& p) { // select
             p.setBrush(kPaper);
             p.drawPolygon(QPolygonF{QPointF(3.5, 1.5), QPointF(3.5, 13.5), QPointF(6.5, 10.5),
                                     QPointF(9, 15), QPointF(11, 14), QPointF(8.5, 9.5),
                                     QPointF(12.5, 9.5)});
         }},
        {32778,
         [](QPainter& p) { // text
             p.setPen(QPen(kInk, 2.0));
             p.drawLine(QPointF(3, 3), QPointF(13, 3));
             p.drawLine(QPointF(8, 3), QPointF(8, 14));
         }},
        {32792,
         [](QPainter& p) { // route track
             p.setPen(QPen(kCopper, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawPolyline(QPolygonF{QPointF(2, 13), QPointF(7, 8), QPointF(14, 8)});
         }},
        {32791,
         [](QPainter& p) { // place pad
             p.setPen(Qt::NoPen);
             p.setBrush(kCopper);
             p.drawEllipse(QPointF(8, 8), 6, 6);
             // The hole is painted white, not cut out, so it stays white on a toolbar of another
             // colour.
             p.setBrush(kPaper);
             p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
         }},
        {32788, [](QPainter& p) { Magnifier(p, QPointF(6.5, 6.5), 4.5); }}, // search
        {32779,
         [](QPainter& p) { // pads palette
             p.setBrush(kCopper);
             p.drawEllipse(QPointF(5, 5), 3.5, 3.5);
             p.drawRect(QRectF(8.5, 8.5, 6, 6));
             p.setBrush(kPaper);
             p.drawEllipse(QPointF(5, 5), 1.2, 1.2);
         }},
        {32780,
         [](QPainter& p) { // passive components palette: a resistor
             p.drawLine(QPointF(1, 8), QPointF(4, 8));
             p.setBrush(kPaper);
             p.drawRect(QRectF(4.5, 5.5, 7, 5));
             p.drawLine(QPointF(12, 8), QPointF(15, 8));
         }},
        {32781,
         [](QPainter& p) { // active components palette: a transistor
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(8, 8), 6, 6);
             p.drawLine(QPointF(6, 4.5), QPointF(6, 11.5));
             p.drawLine(QPointF(2, 8), QPointF(6, 8));
             p.drawLine(QPointF(6, 6.5), QPointF(11, 3.5));
             p.drawLine(QPointF(6, 9.5), QPointF(11, 12.5));
         }},
        {32782,
         [](QPainter& p) { // integrated circuits palette
             // The pins sit at y = 4, 6.8, 9.6 and 12.4, between the body's edges at 2.5 and 13.5.
             // The body comes after them and covers their inner ends.
             for (int i = 0; i < 4; ++i) {
                 p.drawLine(QPointF(1.5, 4 + i * 2.8), QPointF(4.5, 4 + i * 2.8));
                 p.drawLine(QPointF(11.5, 4 + i * 2.8), QPointF(14.5, 4 + i * 2.8));
             }
             p.setBrush(QColor(0x40, 0x40, 0x40));
             p.drawRect(QRectF(4.5, 2.5, 7, 11));
         }},
        // The web pages of the Help menu: a globe.
        {kIdWebPage,
         [](QPainter& p) {
             p.setBrush(QColor(0xD0, 0xE8, 0xFF));
             p.setPen(QPen(kBlue, 1.0));
             p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(8, 8), 3.0, 6.5);
             p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
             p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
             p.setPen(QPen(kInk, 1.0));
         }},
        {kIdAppAbout,
         [](QPainter& p) {
             p.setBrush(kBlue);
             p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
             p.setPen(QPen(kPaper, 2.0));
             p.drawLine(QPointF(8, 7), QPointF(8, 12));
             // A point is as large as the pen is wide, so the 2 pixel pen makes this a visible dot
             // above the stroke.
             p.drawPoint(QPointF(8, 4.5));
         }},
    };
    return painters;
}

} // namespace

// An id without a drawing gives a null icon, which a caller can test with isNull(). QPixmap needs
// a running GUI application, so this must not be called before one exists.
QIcon CommandIcon(std::uint32_t id)
{
    const auto it = Painters().find(id);
    if (it == Painters().end())
        return QIcon();
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before drawing.
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is converted.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kInk, 1.0));
        it->second(painter);
    }
    return QIcon(QPixmap::fromImage(image));
}
