#include "resources/RulePictures.h"

#include "resources/ArrowHead.h"

#include <QPainter>

#include <functional>
#include <map>

namespace {

using Painter = std::function<void(QPainter&)>;

// Pixels of every rule picture.
constexpr int kWidth = 180;
constexpr int kHeight = 120;

const QColor kBoard(0x00, 0x00, 0x00);
const QColor kCopper(0xC0, 0x70, 0x20);
const QColor kHoleFill(0x30, 0x30, 0x30);
const QColor kHoleEdge(0xA0, 0xA0, 0xA0);
const QColor kOverlay(0xE8, 0xE8, 0xE8);
const QColor kEdge(0xF0, 0xD0, 0x40);
const QColor kMask(0xB0, 0x70, 0xF0);
const QColor kPaste(0x90, 0x90, 0x90);
const QColor kDimension(0x40, 0xE0, 0xFF);

void Disc(QPainter& p, QPointF centre, qreal radius, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(centre, radius, radius);
}

void Hole(QPainter& p, QPointF centre, qreal radius)
{
    p.setPen(QPen(kHoleEdge, 1.0));
    p.setBrush(kHoleFill);
    p.drawEllipse(centre, radius, radius);
}

// A round through pad: copper with its hole.
void Pad(QPainter& p, QPointF centre, qreal radius, qreal hole)
{
    Disc(p, centre, radius, kCopper);
    Hole(p, centre, hole);
}

void Line(QPainter& p, QPointF a, QPointF b, qreal width, const QColor& colour)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a, b);
}

// The board outline as a line, with the outside hatched, right of x.
void BoardEdge(QPainter& p, qreal x)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QBrush(QColor(0x50, 0x50, 0x50), Qt::BDiagPattern));
    p.drawRect(QRectF(x, 0, kWidth - x, kHeight));
    Line(p, {x, 0}, {x, double(kHeight)}, 2.0, kEdge);
}

void Head(QPainter& p, QPointF from, QPointF tip)
{
    DrawArrowHead(p, from, tip, kDimension, 7.0, 25);
}

// The measured distance from a to b: arrows out to both points, or in from outside when the
// distance is too short for two heads between them.
void Dimension(QPainter& p, QPointF a, QPointF b)
{
    QLineF line(a, b);
    const qreal length = line.length();
    p.setPen(QPen(kDimension, 1.0));
    if (length >= 24.0) {
        p.drawLine(line);
        Head(p, b, a);
        Head(p, a, b);
        return;
    }
    QLineF out = line.unitVector();
    const QPointF step = (out.p2() - out.p1()) * 16.0;
    p.drawLine(a - step, b + step);
    Head(p, a - step, a);
    Head(p, b + step, b);
}

// Short lines at right angles to a dimension, from the measured edges to where it runs.
void Extension(QPainter& p, QPointF from, QPointF to)
{
    p.setPen(QPen(kDimension, 1.0, Qt::DotLine));
    p.drawLine(from, to);
}

const std::map<std::uint32_t, Painter>& Painters()
{
    static const std::map<std::uint32_t, Painter> painters = {
        {317,
         [](QPainter& p) { // hole to pad edge
             Pad(p, {90, 60}, 42, 18);
             Dimension(p, {108, 60}, {132, 60});
         }},
        {318,
         [](QPainter& p) { // track to the edge of an unplated hole
             Hole(p, {60, 60}, 24);
             Line(p, {125, -10}, {125, 130}, 18, kCopper);
             Dimension(p, {84, 60}, {116, 60});
         }},
        {319,
         [](QPainter& p) { // track width
             Line(p, {15, 60}, {125, 60}, 24, kCopper);
             Extension(p, {125, 48}, {160, 48});
             Extension(p, {125, 72}, {160, 72});
             Dimension(p, {152, 48}, {152, 72});
         }},
        {320,
         [](QPainter& p) { // track to track
             Line(p, {15, 30}, {165, 30}, 20, kCopper);
             Line(p, {15, 90}, {165, 90}, 20, kCopper);
             Dimension(p, {90, 40}, {90, 80});
         }},
        {321,
         [](QPainter& p) { // track to pad
             Pad(p, {55, 60}, 30, 12);
             Line(p, {135, -10}, {135, 130}, 18, kCopper);
             Dimension(p, {85, 60}, {126, 60});
         }},
        {322,
         [](QPainter& p) { // pad to pad
             Pad(p, {42, 60}, 28, 11);
             Pad(p, {138, 60}, 28, 11);
             Dimension(p, {70, 60}, {110, 60});
         }},
        {323,
         [](QPainter& p) { // track to board edge
             BoardEdge(p, 150);
             Line(p, {85, -10}, {85, 130}, 18, kCopper);
             Dimension(p, {94, 60}, {149, 60});
         }},
        {324,
         [](QPainter& p) { // hole edge to board edge
             BoardEdge(p, 150);
             Pad(p, {75, 60}, 32, 14);
             Dimension(p, {89, 60}, {149, 60});
         }},
        {325,
         [](QPainter& p) { // hole size
             Pad(p, {90, 55}, 40, 22);
             Extension(p, {68, 55}, {68, 108});
             Extension(p, {112, 55}, {112, 108});
             Dimension(p, {68, 104}, {112, 104});
         }},
        {329,
         [](QPainter& p) { // overlay to hole
             Hole(p, {65, 60}, 24);
             Line(p, {135, 10}, {135, 110}, 6, kOverlay);
             Dimension(p, {89, 60}, {132, 60});
         }},
        {333,
         [](QPainter& p) { // overlay to pad
             Pad(p, {60, 60}, 32, 13);
             Line(p, {135, 10}, {135, 110}, 6, kOverlay);
             Dimension(p, {92, 60}, {132, 60});
         }},
        {334,
         [](QPainter& p) { // via size
             Pad(p, {90, 50}, 30, 12);
             Extension(p, {60, 50}, {60, 108});
             Extension(p, {120, 50}, {120, 108});
             Dimension(p, {60, 104}, {120, 104});
         }},
        {335,
         [](QPainter& p) { // overlay line and text width
             p.setPen(QPen(kOverlay, 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.setBrush(Qt::NoBrush);
             p.drawPolyline(QPolygonF{QPointF(20, 100), QPointF(50, 20), QPointF(80, 100)});
             p.drawLine(QPointF(32, 70), QPointF(68, 70));
             Line(p, {100, 60}, {135, 60}, 12, kOverlay);
             Extension(p, {135, 54}, {165, 54});
             Extension(p, {135, 66}, {165, 66});
             Dimension(p, {158, 54}, {158, 66});
         }},
        {336,
         [](QPainter& p) { // solder mask opening to track
             Pad(p, {55, 60}, 28, 11);
             p.setPen(QPen(kMask, 2.0));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(55, 60), 38, 38);
             Line(p, {140, -10}, {140, 130}, 18, kCopper);
             Dimension(p, {93, 60}, {131, 60});
         }},
        {337,
         [](QPainter& p) { // solder mask opening around a pad
             p.setPen(QPen(kMask, 2.0));
             p.setBrush(QColor(0x30, 0x18, 0x40));
             p.drawEllipse(QPointF(80, 60), 48, 48);
             Pad(p, {80, 60}, 32, 13);
             Dimension(p, {112, 60}, {128, 60});
         }},
        {355,
         [](QPainter& p) { // paste mask inside a surface-mount pad
             p.setPen(Qt::NoPen);
             p.setBrush(kCopper);
             p.drawRect(QRectF(40, 25, 90, 70));
             p.setBrush(kPaste);
             p.drawRect(QRectF(54, 39, 62, 42));
             Dimension(p, {116, 60}, {130, 60});
         }},
        {450,
         [](QPainter& p) { // hole to hole
             Pad(p, {48, 60}, 32, 16);
             Pad(p, {132, 60}, 32, 16);
             Dimension(p, {64, 60}, {116, 60});
         }},
    };
    return painters;
}

} // namespace

QImage RulePicture(std::uint32_t bitmapId)
{
    const auto it = Painters().find(bitmapId);
    if (it == Painters().end())
        return {};
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(kBoard);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    it->second(painter);
    return image;
}
