/*
 * Draws the program's small bitmaps by code. ToolBitmap looks an id up in the Pictures table,
 * makes a grey image of the size stored there and hands a painter to the entry's function, which
 * calls the shared shape helpers. An id with no drawing of its own is looked up in
 * MenuPictureCommands and takes the toolbar icon of the command found there. The helpers leave
 * their pen and brush set on the painter, and some entries build on that, so the order of calls
 * inside an entry matters. The one piece of state that changes is the handler told of ids that
 * yield no picture.
 */
#include "resources/ToolBitmaps.h"

#include "resources/ArrowHead.h"
#include "resources/CommandIcons.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

namespace {

using Painter = std::function<void(QPainter&)>;

// Has to stay equal to kBitmapTransparent, 0xC0C0C0: ToolBitmap fills the image with it first, and
// the pixels left in this colour are the ones treated as background.
const QColor kGrey(0xC0, 0xC0, 0xC0);
// Pure black is the value that gets replaced by the text colour, so strokes in kBlack follow the
// text while those in kInk do not.
const QColor kBlack(0, 0, 0);
const QColor kCopper(0xC0, 0x70, 0x20);
// White serves both for drilled holes and for the fill of sheets, windows and buttons.
const QColor kHole(0xFF, 0xFF, 0xFF);
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kRed(0xC0, 0x00, 0x00);
const QColor kBlue(0x20, 0x50, 0xC0);
const QColor kYellow(0xF0, 0xD0, 0x40);

// The size is in pixels and paint draws in those same units from the top left corner. Nothing
// scales the result, so a change of width or height needs new coordinates in paint as well.
struct Picture {
    int width;
    int height;
    Painter paint;
};

// Cancel and delete.
void RedCross(QPainter& p)
{
    // The strokes cross at their common middle, (8, 7), which is about the centre of a 16 x 15
    // image.
    p.setPen(QPen(kRed, 2.0));
    p.drawLine(QPointF(4, 3), QPointF(12, 11));
    p.drawLine(QPointF(12, 3), QPointF(4, 11));
}

// The plus of the commands that make something new.
void NewMark(QPainter& p)
{
    // The plus is centred on (13, 3.5), in the top right corner of a 16-wide picture, with arms
    // 2.5 long. It sets only the pen, as lines take no brush.
    p.setPen(QPen(kRed, 1.5));
    p.drawLine(QPointF(13, 1), QPointF(13, 6));
    p.drawLine(QPointF(10.5, 3.5), QPointF(15.5, 3.5));
}

// Fills r with a copper pad: shape 0 is an ellipse, 1 a rectangle, 2 an octagon, and any other
// value a bar with round ends. No outline is drawn, and the painter is left with no pen, which
// callers count on when they paint holes over the pad.
void Pad(QPainter& p, const QRectF& r, int shape)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kCopper);
    if (shape == 0) {
        p.drawEllipse(r);
    } else if (shape == 1) {
        p.drawRect(r);
    } else if (shape == 2) {
        // The corner cut comes from the width alone and is used on both axes. A 10 x 10 pad gets
        // cuts of 3, leaving straight edges of 4 between them.
        const qreal c = r.width() * 0.3;
        p.drawPolygon(QPolygonF{QPointF(r.left() + c, r.top()), QPointF(r.right() - c, r.top()),
                                QPointF(r.right(), r.top() + c), QPointF(r.right(), r.bottom() - c),
                                QPointF(r.right() - c, r.bottom()),
                                QPointF(r.left() + c, r.bottom()),
                                QPointF(r.left(), r.bottom() - c), QPointF(r.left(), r.top() + c)});
    } else {
        // Half the shorter side turns the short ends into half circles. For the 13 x 8 pad of
        // picture 307 the radius is 4, which leaves a straight stretch of 5 in the middle.
        const qreal radius = std::min(r.width(), r.height()) / 2.0;
        p.drawRoundedRect(r, radius, radius);
    }
}

// Draws an open line through the points in the order given. Round caps and joins keep the 3-wide
// stroke smooth at its ends and bends.
void Track(QPainter& p, const QPolygonF& line)
{
    p.setPen(QPen(kCopper, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(line);
}

// Passes the same last argument, 30, for every arrowhead drawn here, so the pictures differ only
// in colour, size and the two points.
void ArrowHead(QPainter& p, QPointF from, QPointF tip, const QColor& colour, qreal size = 3.5)
{
    DrawArrowHead(p, from, tip, colour, size, 30);
}

// Three quarters of a turn ending at the bottom, with its arrowhead: anticlockwise when ccw.
void TurnArrow(QPainter& p, bool ccw)
{
    p.setPen(QPen(kBlue, 1.5));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, from three o'clock, positive anticlockwise.
    // With ccw the arc starts at 0 and runs 270 degrees over the top and the left side to the
    // bottom; otherwise it starts at 180 and runs the other way over the top and the right side to
    // the same bottom point, (8, 12.5).
    p.drawArc(QRectF(3, 2.5, 10, 10), ccw ? 0 : 180 * 16, ccw ? 270 * 16 : -270 * 16);
    // The sign gives the direction of travel at the bottom: rightwards for ccw, with the tip at x
    // = 10.5, and leftwards otherwise, with the tip at x = 5.5.
    const qreal toward = ccw ? 1.0 : -1.0;
    ArrowHead(p, QPointF(8 - 3 * toward, 12.5), QPointF(8 + 2.5 * toward, 12.5), kBlue, 4.0);
}

// Fills r and outlines it in black. The pen is centred on the edge, so callers give coordinates
// ending in .5 to put the line on whole pixels: an edge at 2.5 covers 2 to 3. Pen and brush stay
// set afterwards, so later shapes take this fill until the brush is changed.
void Box(QPainter& p, const QRectF& r, const QColor& fill)
{
    p.setPen(QPen(kBlack, 1.0));
    p.setBrush(fill);
    p.drawRect(r);
}

// A window with its title bar.
void Window(QPainter& p, const QRectF& r)
{
    Box(p, r, kHole);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    // The bar starts half a unit inside the rectangle, which is half the pen's width, so the black
    // outline stays visible at the left and the top.
    p.drawRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 0.5, 2.5));
}

// A closed book standing for a parts library.
void Book(QPainter& p)
{
    // The cover is painted first, as its fill would hide the white spine line.
    Box(p, QRectF(3.5, 1.5, 9, 12), kBlue);
    p.setPen(QPen(kHole, 1.0));
    p.drawLine(QPointF(5.5, 2), QPointF(5.5, 13));
}

// Draws a lens with a minus in it, and for in adds the upright stroke that turns the minus into a
// plus.
void Magnify(QPainter& p, bool in)
{
    p.setPen(QPen(kBlack, 1.0));
    p.setBrush(kHole);
    p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
    p.setPen(QPen(kBlack, 2.0));
    // The handle starts just outside the rim: on the diagonal, the circle of radius 4.5 around
    // (6.5, 6.5) reaches about (9.7, 9.7).
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    p.setPen(QPen(kBlack, 1.0));
    p.drawLine(QPointF(4.5, 6.5), QPointF(8.5, 6.5));
    if (in)
        p.drawLine(QPointF(6.5, 4.5), QPointF(6.5, 8.5));
}

// Three bars lined up against one edge: 0 left, 1 right, 2 top, 3 bottom.
void Aligned(QPainter& p, int edge)
{
    // Edges 2 and 3 use the same numbers as 0 and 1 with the two axes exchanged.
    const bool vertical = edge >= 2;
    // The lengths differ so that the bars are flush at one end only, which shows the edge they are
    // aligned to.
    const qreal lengths[] = {10, 6, 8};
    for (int i = 0; i < 3; ++i) {
        const qreal across = 2.5 + i * 4;
        // Left and top bars all start at 3. For right and bottom the start is worked back from a
        // common end at 13, giving starts of 3, 7 and 5 for the lengths 10, 6 and 8.
        const qreal start = (edge == 0 || edge == 2) ? 3 : 13 - lengths[i];
        Box(p,
            vertical ? QRectF(across, start, 3, lengths[i]) : QRectF(start, across, lengths[i], 3),
            kCopper);
    }
    // The reference line stands 1.5 units away from the flush ends: at 1.5 for bars starting at 3,
    // at 14.5 for bars ending at 13.
    p.setPen(QPen(kBlack, 1.0));
    switch (edge) {
    case 0:
        p.drawLine(QPointF(1.5, 0.5), QPointF(1.5, 14.5));
        break;
    case 1:
        p.drawLine(QPointF(14.5, 0.5), QPointF(14.5, 14.5));
        break;
    case 2:
        p.drawLine(QPointF(0.5, 1.5), QPointF(15.5, 1.5));
        break;
    default:
        p.drawLine(QPointF(0.5, 14.5), QPointF(15.5, 14.5));
        break;
    }
}

// Three boxes at equal steps with a double arrow under or beside them.
void Spaced(QPainter& p, bool down)
{
    // Downwards the boxes start at 0.5, 5.5 and 10.5. Across, the step is 5.5 instead of 5, since
    // the image is 16 wide but 15 high, and they start at 0.5, 6 and 11.5.
    for (int i = 0; i < 3; ++i)
        Box(p, down ? QRectF(5.5, 0.5 + i * 5, 5, 3) : QRectF(0.5 + i * 5.5, 5.5, 3, 5), kCopper);
    p.setPen(QPen(kBlack, 1.0));
    if (down) {
        p.drawLine(QPointF(13.5, 2), QPointF(13.5, 12));
        // Both heads are given the same middle point as their origin and opposite tips, which
        // makes one double arrow out of the shaft drawn before.
        ArrowHead(p, QPointF(13.5, 7), QPointF(13.5, 0.5), kBlack, 2.5);
        ArrowHead(p, QPointF(13.5, 7), QPointF(13.5, 13.5), kBlack, 2.5);
    } else {
        p.drawLine(QPointF(2, 13.5), QPointF(13, 13.5));
        ArrowHead(p, QPointF(7, 13.5), QPointF(0.5, 13.5), kBlack, 2.5);
        ArrowHead(p, QPointF(7, 13.5), QPointF(14.5, 13.5), kBlack, 2.5);
    }
}

// Two boxes made the same height, width or both.
void SameSize(QPainter& p, bool height, bool width)
{
    Box(p, QRectF(1.5, 2.5, 5, 10), kCopper);
    Box(p, QRectF(8.5, width ? 2.5 : 5.5, width ? 5 : 6, height ? 10 : 5), kCopper);
    p.setPen(QPen(kBlack, 1.0, Qt::DotLine));
    if (height)
        p.drawLine(QPointF(0.5, 2.5), QPointF(15.5, 2.5));
    if (width)
        p.drawLine(QPointF(0.5, 14.5), QPointF(15.5, 14.5));
    if (height && !width)
        p.drawLine(QPointF(0.5, 12.5), QPointF(15.5, 12.5));
}

// A triangle and its mirror image across the dashed axis.
void Mirrored(QPainter& p, bool vertical)
{
    // Swapping x and y turns the whole picture over its diagonal, so one set of points serves both
    // cases: the axis x = 8 becomes y = 8 when vertical is set.
    auto flip = [vertical](QPointF q) { return vertical ? QPointF(q.y(), q.x()) : q; };
    p.setPen(QPen(kBlack, 1.0));
    p.setBrush(kCopper);
    p.drawPolygon(QPolygonF{flip({1.5, 12.5}), flip({6.5, 12.5}), flip({6.5, 3.5})});
    p.setBrush(kHole);
    // Each x is 16 minus the matching x of the first triangle, 1.5 to 14.5 and 6.5 to 9.5, which
    // is the reflection in the axis at 8. A change to one triangle has to be made in the other
    // too.
    p.drawPolygon(QPolygonF{flip({14.5, 12.5}), flip({9.5, 12.5}), flip({9.5, 3.5})});
    p.setPen(QPen(kBlack, 1.0, Qt::DashLine));
    p.drawLine(flip({8, 0.5}), flip({8, 14.5}));
}

// Nearly black but not pure black, so these marks do not hold the pixel value that is replaced by
// the text colour.
const QColor kInk(0x20, 0x20, 0x20);
// Has to match kBitmapRedMask, 0xFF0000, in the header. kRed is a darker value, so strokes drawn
// in kRed do not count as this mask.
const QColor kRedMask(0xFF, 0x00, 0x00);

// Draws a box with an optional tick over whatever background the image already has. The greyed
// state changes the outline and the fill; the tick has a colour of its own.
void CheckBox(QPainter& p, bool ticked, bool greyed)
{
    // The hint stays on for the rest of this painter's life. ToolBitmap makes a new painter for
    // each picture, so it does not carry over to another one.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(greyed ? QColor(0x90, 0x90, 0x90) : kInk, 1.0));
    p.setBrush(greyed ? QColor(0xD8, 0xD8, 0xD8) : kHole);
    p.drawRect(QRectF(2.5, 2.5, 11, 11));
    if (ticked) {
        p.setPen(QPen(kInk, 2.0));
        p.drawPolyline(QPolygonF{QPointF(5, 8), QPointF(7, 10.5), QPointF(11, 5)});
    }
}

// Draws a round button, with the filled state as a dot of radius 2.5 inside the ring of radius
// 5.5.
void RoundButton(QPainter& p, bool filled)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(kHole);
    p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
    if (filled) {
        // Without this the dot would get the ring's 1-wide outline as well and come out larger
        // than its radius.
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
    }
}

// The table of drawn pictures, keyed by bitmap id. It is built on the first call and kept until
// the program ends, so the references and iterators ToolBitmap takes from it stay valid.
const std::map<std::uint32_t, Picture>& Pictures()
{
    static const std::map<std::uint32_t, Picture> pictures = {
        {133,
         {16, 15,
          [](QPainter& p) {
              p.setPen(QPen(kBlack, 2.0));
              p.drawPolyline(QPolygonF{QPointF(4, 7), QPointF(7, 10), QPointF(12, 4)});
          }}},
        {204,
         {8, 15,
          [](QPainter& p) {
              p.setPen(Qt::NoPen);
              p.setBrush(kBlack);
              p.drawPolygon(QPolygonF{QPointF(1, 6), QPointF(6, 6), QPointF(3.5, 9)});
          }}},
        {206, {8, 15, [](QPainter& p) { Pad(p, QRectF(0.5, 4, 7, 7), 0); }}},
        {207, {9, 15, [](QPainter& p) { Pad(p, QRectF(0.5, 3.5, 8, 8), 2); }}},
        {208, {8, 15, [](QPainter& p) { Pad(p, QRectF(0.5, 4, 7, 7), 1); }}},
        {209,
         {8, 15,
          [](QPainter& p) {
              p.setPen(QPen(kBlack, 1.0));
              p.setBrush(kHole);
              p.drawEllipse(QRectF(1, 4.5, 6, 6));
          }}},
        {211,
         {8, 15,
          [](QPainter& p) {
              p.setPen(QPen(kBlack, 1.0));
              p.setBrush(kHole);
              p.drawRoundedRect(QRectF(1.5, 2.5, 5, 10), 2.5, 2.5);
          }}},
        {212,
         {8, 8,
          [](QPainter& p) {
              // Alternating dots: black on the background, the brush pattern of checked faces.
              for (int y = 0; y < 8; ++y)
                  for (int x = (y & 1); x < 8; x += 2) {
                      // Starting x at y & 1 shifts every second row by one: row 0 has dots at 0,
                      // 2, 4 and 6, row 1 at 1, 3, 5 and 7. As both sides are even, the pattern
                      // continues without a seam when tiled.
                      p.setPen(kBlack);
                      p.drawPoint(x, y);
                  }
          }}},
        {213,
         {16, 15,
          [](QPainter& p) { // through, uniform
              Pad(p, QRectF(2, 1.5, 12, 12), 0);
              // The pen is still off from Pad, so the hole gets no outline: radius 2.5 inside a
              // pad of radius 6.
              p.setBrush(kHole);
              p.drawEllipse(QPointF(8, 7.5), 2.5, 2.5);
          }}},
        {214,
         {16, 15,
          [](QPainter& p) { // through, minimum inners
              Pad(p, QRectF(2, 1.5, 12, 12), 0);
              // Painted from the largest to the smallest, as each disc covers the middle of the
              // one before: copper 6, green 4, hole 2. The pen is still off from Pad.
              p.setBrush(kGreen);
              p.drawEllipse(QPointF(8, 7.5), 4, 4);
              p.setBrush(kHole);
              p.drawEllipse(QPointF(8, 7.5), 2, 2);
          }}},
        {215,
         {16, 15,
          [](QPainter& p) { // hole only
              p.setPen(QPen(kBlack, 1.0));
              p.setBrush(kHole);
              p.drawEllipse(QPointF(8, 7.5), 4, 4);
          }}},
        {216, {16, 15, [](QPainter& p) { Pad(p, QRectF(3, 3.5, 10, 8), 1); }}}, // surface mount
        {217, {16, 15, [](QPainter& p) { Pad(p, QRectF(3, 2.5, 10, 10), 0); }}},
        {218, {16, 15, [](QPainter& p) { Pad(p, QRectF(3, 2.5, 10, 10), 2); }}},
        {219, {16, 15, [](QPainter& p) { Pad(p, QRectF(3, 2.5, 10, 10), 1); }}},
        {220,
         {16, 15,
          [](QPainter& p) {
              p.setPen(QPen(kBlack, 1.0));
              p.setBrush(kHole);
              p.drawEllipse(QPointF(8, 7.5), 3.5, 3.5);
          }}},
        {306,
         {16, 15,
          [](QPainter& p) {
              p.setPen(QPen(kBlack, 1.0));
              p.setBrush(kHole);
              p.drawRoundedRect(QRectF(5, 1.5, 6, 12), 3, 3);
          }}},
        {307, {16, 15, [](QPainter& p) { Pad(p, QRectF(1.5, 3.5, 13, 8), 3); }}},
        {135, {16, 15, [](QPainter& p) { Magnify(p, true); }}},
        {136, {16, 15, [](QPainter& p) { Magnify(p, false); }}},
        {143,
         {16, 15,
          [](QPainter& p) { // add to library
              Book(p);
              p.setPen(QPen(kGreen, 2.0));
              p.drawLine(QPointF(12, 8), QPointF(12, 14));
              p.drawLine(QPointF(9, 11), QPointF(15, 11));
          }}},
        {146,
         {16, 15,
          [](QPainter& p) { // delete
              p.setPen(QPen(kRed, 2.5, Qt::SolidLine, Qt::RoundCap));
              p.drawLine(QPointF(3.5, 3), QPointF(12.5, 12));
              p.drawLine(QPointF(12.5, 3), QPointF(3.5, 12));
          }}},
        {147,
         {16, 15,
          [](QPainter& p) {
              Box(p, QRectF(6.5, 5.5, 3, 4), kCopper);
              TurnArrow(p, true);
          }}},
        {148,
         {16, 15,
          [](QPainter& p) {
              Box(p, QRectF(6.5, 5.5, 3, 4), kCopper);
              TurnArrow(p, false);
          }}},
        {150,
         {16, 15,
          [](QPainter& p) { // properties: a sheet of fields
              Box(p, QRectF(2.5, 1.5, 11, 12), kHole);
              p.setPen(QPen(kBlack, 1.0));
              // The rows are 3 apart, with labels at y = 4.5, 7.5 and 10.5 and each field starting
              // one unit higher. The fields are filled white because the brush is still the one
              // Box set.
              for (int i = 0; i < 3; ++i) {
                  p.drawLine(QPointF(4.5, 4.5 + i * 3), QPointF(6.5, 4.5 + i * 3));
                  p.drawRect(QRectF(7.5, 3.5 + i * 3, 4, 2));
              }
          }}},
        {172,
         {16, 15,
          [](QPainter& p) { // new library
              Book(p);
              p.setPen(Qt::NoPen);
              p.setBrush(kYellow);
              // A five-pointed star: outer and inner points alternate, beginning with the tip at
              // (12, 7).
              p.drawPolygon(QPolygonF{QPointF(12, 7), QPointF(13, 10), QPointF(15.5, 10.5),
                                      QPointF(13.5, 12), QPointF(14.5, 14.5), QPointF(12, 13),
                                      QPointF(9.5, 14.5), QPointF(10.5, 12), QPointF(8.5, 10.5),
                                      QPointF(11, 10)});
          }}},
        {196, {16, 15, [](QPainter& p) { Mirrored(p, false); }}},
        {197, {16, 15, [](QPainter& p) { Mirrored(p, true); }}},
        {291,
         {16, 15,
          [](QPainter& p) { // send: an envelope
              Box(p, QRectF(1.5, 3.5, 13, 9), kHole);
              p.setPen(QPen(kBlack, 1.0));
              // The flap runs from one top corner of the envelope down to (8, 9) and up to the
              // other, so its ends have to follow the box's corners.
              p.drawPolyline(QPolygonF{QPointF(1.5, 3.5), QPointF(8, 9), QPointF(14.5, 3.5)});
          }}},
        {376, {16, 15, [](QPainter& p) { Aligned(p, 0); }}},
        {377, {16, 15, [](QPainter& p) { Aligned(p, 1); }}},
        {378, {16, 15, [](QPainter& p) { Aligned(p, 3); }}},
        {379, {16, 15, [](QPainter& p) { Aligned(p, 2); }}},
        {380, {16, 15, [](QPainter& p) { Spaced(p, false); }}},
        {381, {16, 15, [](QPainter& p) { Spaced(p, true); }}},
        {382, {16, 15, [](QPainter& p) { SameSize(p, true, false); }}},
        {383, {16, 15, [](QPainter& p) { SameSize(p, false, true); }}},
        {384, {16, 15, [](QPainter& p) { SameSize(p, true, true); }}},
        {388,
         {16, 15,
          [](QPainter& p) { // via
              p.setPen(Qt::NoPen);
              p.setBrush(kCopper);
              p.drawEllipse(QPointF(8, 7.5), 4.5, 4.5);
              p.setPen(QPen(kBlack, 1.0));
              p.setBrush(kHole);
              p.drawEllipse(QPointF(8, 7.5), 2, 2);
          }}},
        {389,
         {16, 15,
          [](QPainter& p) {
              p.setPen(QPen(kCopper, 2.0));
              p.setBrush(Qt::NoBrush);
              // With the brush off only the copper frame is drawn and the background shows through
              // the middle.
              p.drawRect(QRectF(2, 3, 12, 9));
          }}},
        {390,
         {16, 15,
          [](QPainter& p) {
              p.setPen(QPen(kCopper, 2.0));
              p.setBrush(Qt::NoBrush);
              p.drawEllipse(QRectF(1.5, 2.5, 13, 10));
          }}},
        {391,
         {16, 15,
          [](QPainter& p) {
              p.setPen(QPen(kCopper, 2.0));
              p.setBrush(Qt::NoBrush);
              p.drawRoundedRect(QRectF(1.5, 4, 13, 7), 3.5, 3.5);
          }}},
        {392,
         {16, 15,
          [](QPainter& p) {
              p.setPen(QPen(kCopper, 2.0));
              p.setBrush(Qt::NoBrush);
              // Only a quarter of the circle is drawn: centre (12, 13), radius 10, from the top at
              // (12, 3) anticlockwise to (2, 13). The rectangle reaches beyond the 16 x 15 image,
              // but this quarter of it does not.
              p.drawArc(QRectF(2, 3, 20, 20), 90 * 16, 90 * 16);
          }}},
        {393,
         {16, 15,
          [](QPainter& p) {
              p.setPen(QPen(kCopper, 2.0));
              p.setBrush(Qt::NoBrush);
              p.drawPolygon(QPolygonF{QPointF(2, 12), QPointF(3, 3), QPointF(9, 6), QPointF(14, 2),
                                      QPointF(13, 13)});
          }}},
        {394,
         {16, 15,
          [](QPainter& p) { // power plane: a hatched copper area
              p.setPen(QPen(kBlack, 1.0));
              // A pattern brush paints only its hatch lines, as the painter's background mode is
              // transparent by default, so the grey shows between them.
              p.setBrush(QBrush(kCopper, Qt::DiagCrossPattern));
              p.drawRect(QRectF(1.5, 1.5, 13, 12));
              p.setBrush(kHole);
              p.drawEllipse(QPointF(8, 7.5), 2.5, 2.5);
          }}},
        {395,
         {16, 15,
          [](QPainter& p) { // dimension line
              p.setPen(QPen(kBlack, 1.0));
              p.drawLine(QPointF(1.5, 3), QPointF(1.5, 12));
              p.drawLine(QPointF(14.5, 3), QPointF(14.5, 12));
              p.drawLine(QPointF(3, 7.5), QPointF(13, 7.5));
              // Both arrows start from the middle of the line and point outwards, each tip half a
              // unit short of its end mark at 1.5 or 14.5.
              ArrowHead(p, QPointF(8, 7.5), QPointF(2, 7.5), kBlack, 3);
              ArrowHead(p, QPointF(8, 7.5), QPointF(14, 7.5), kBlack, 3);
          }}},
        {396,
         {16, 15,
          [](QPainter& p) {
              Track(p, QPolygonF{QPointF(2, 4), QPointF(7, 4), QPointF(14, 11)});
          }}},
        {397,
         {16, 15,
          [](QPainter& p) {
              Track(p, QPolygonF{QPointF(3, 13), QPointF(3, 4), QPointF(14, 4)});
          }}},
        {400,
         {16, 15,
          [](QPainter& p) { // list the library's items
              Box(p, QRectF(1.5, 1.5, 13, 12), kHole);
              for (int i = 0; i < 3; ++i) {
                  // Pen and brush are set again in each pass, since the square must have no
                  // outline while the line beside it needs a pen.
                  p.setPen(Qt::NoPen);
                  p.setBrush(kCopper);
                  p.drawRect(QRectF(3.5, 3.5 + i * 3.5, 2, 2));
                  p.setPen(QPen(kBlack, 1.0));
                  p.drawLine(QPointF(7, 4.5 + i * 3.5), QPointF(12.5, 4.5 + i * 3.5));
              }
          }}},
        {401,
         {16, 15,
          [](QPainter& p) { // cascade
              // The order makes the cascade: each window is 3 further right and down and covers
              // part of the one before.
              Window(p, QRectF(0.5, 0.5, 9, 8));
              Window(p, QRectF(3.5, 3.5, 9, 8));
              Window(p, QRectF(6.5, 6.5, 9, 8));
          }}},
        {402,
         {16, 15,
          [](QPainter& p) { // new window
              Window(p, QRectF(0.5, 1.5, 12, 10));
              p.setPen(QPen(kGreen, 2.0));
              p.drawLine(QPointF(12.5, 8), QPointF(12.5, 15));
              p.drawLine(QPointF(9, 11.5), QPointF(16, 11.5));
          }}},
        {403,
         {16, 15,
          [](QPainter& p) { // tile one above the other
              Window(p, QRectF(1.5, 0.5, 13, 6.5));
              Window(p, QRectF(1.5, 7.5, 13, 6.5));
          }}},
        {404,
         {16, 15,
          [](QPainter& p) { // tile side by side
              Window(p, QRectF(0.5, 1.5, 7, 12));
              Window(p, QRectF(8.5, 1.5, 7, 12));
          }}},
        {406,
         {16, 15,
          [](QPainter& p) { // web page: a globe
              p.setPen(QPen(kBlack, 1.0));
              p.setBrush(QColor(0x60, 0xA0, 0xF0));
              p.drawEllipse(QPointF(8, 7.5), 6.5, 6.5);
              p.setBrush(Qt::NoBrush);
              p.drawEllipse(QPointF(8, 7.5), 2.5, 6.5);
              p.drawLine(QPointF(1.5, 7.5), QPointF(14.5, 7.5));
              p.drawLine(QPointF(8, 1), QPointF(8, 14));
          }}},
        {407,
         {16, 15,
          [](QPainter& p) { // group objects
              Box(p, QRectF(2.5, 3.5, 5, 4), kCopper);
              p.setPen(Qt::NoPen);
              p.setBrush(kCopper);
              p.drawEllipse(QPointF(10.5, 9.5), 2.5, 2.5);
              p.setPen(QPen(kBlack, 1.0, Qt::DotLine));
              // Clears the copper brush; otherwise the dotted frame would be filled and hide the
              // two objects inside it.
              p.setBrush(Qt::NoBrush);
              p.drawRect(QRectF(0.5, 1.5, 15, 12));
          }}},
        {445,
         {16, 15,
          [](QPainter& p) { // design rule check: a gap measured between two pads
              p.setPen(Qt::NoPen);
              p.setBrush(kCopper);
              p.drawEllipse(QPointF(3.5, 7.5), 3, 3);
              p.drawEllipse(QPointF(12.5, 7.5), 3, 3);
              p.setPen(QPen(kRed, 1.0));
              // The red lines touch the pads' facing edges: 3.5 + 3 = 6.5 and 12.5 - 3 = 9.5, a
              // gap of 3 bridged by the last line. Moving or resizing a pad means moving these
              // too.
              p.drawLine(QPointF(6.5, 2), QPointF(6.5, 13));
              p.drawLine(QPointF(9.5, 2), QPointF(9.5, 13));
              p.drawLine(QPointF(6.5, 12.5), QPointF(9.5, 12.5));
          }}},
        {446,
         {16, 15,
          [](QPainter& p) { // information about the board
              p.setPen(Qt::NoPen);
              p.setBrush(kGreen);
              p.drawRect(QRectF(1, 3, 11, 9));
              // The badge comes after the board because it overlaps the board's lower right
              // corner.
              p.setBrush(kBlue);
              p.drawEllipse(QPointF(11, 10), 4.5, 4.5);
              p.setPen(QPen(kHole, 1.5));
              p.drawLine(QPointF(11, 9.5), QPointF(11, 13));
              p.drawPoint(QPointF(11, 7.5));
          }}},
        {224,
         {23, 15,
          [](QPainter& p) {
              Track(p, QPolygonF{QPointF(2, 12), QPointF(7, 7), QPointF(21, 7)});
          }}},
        {225,
         {23, 15,
          [](QPainter& p) {
              Track(p, QPolygonF{QPointF(3, 13), QPointF(3, 4), QPointF(21, 4)});
          }}},
        {226,
         {23, 15,
          [](QPainter& p) {
              Track(p, QPolygonF{QPointF(2, 12), QPointF(10, 3), QPointF(21, 9)});
          }}},
        {227,
         {25, 15,
          [](QPainter& p) {
              Track(p, QPolygonF{QPointF(2, 12), QPointF(8, 6), QPointF(22, 6)});
              p.setPen(QPen(kBlack, 1.0, Qt::DotLine));
              // Joins the first and the last point of the track directly, so its ends have to be
              // changed together with the track's.
              p.drawLine(QPointF(2, 12), QPointF(22, 6));
          }}},
        {230,
         {16, 15,
          [](QPainter& p) {
              p.setPen(QPen(kGreen, 2.0));
              p.drawPolyline(QPolygonF{QPointF(3, 7), QPointF(7, 11), QPointF(13, 3)});
          }}},
        {231, {16, 15, RedCross}},
        // The library pane's menus: delete, properties, new folder, new library, filter.
        {146, {16, 15, RedCross}},
        {150,
         {16, 15,
          [](QPainter& p) {
              p.setPen(kBlack);
              p.setBrush(kHole);
              p.drawRect(QRectF(3.5, 1.5, 9, 12));
              for (int y = 4; y < 12; y += 3)
                  p.drawLine(QPointF(5.5, y + 0.5), QPointF(10.5, y + 0.5));
          }}},
        {171,
         {16, 15,
          [](QPainter& p) {
              p.setPen(kBlack);
              p.setBrush(QColor(0xE8, 0xC0, 0x40));
              p.drawRect(QRectF(1.5, 4.5, 11, 8));
              p.drawRect(QRectF(1.5, 3.5, 4, 1));
              // Comes last so that the plus lies over the folder's edge where the two meet.
              NewMark(p);
          }}},
        {172,
         {16, 15,
          [](QPainter& p) {
              p.setPen(kBlack);
              p.setBrush(QColor(0x96, 0x4B, 0x96));
              p.drawRect(QRectF(2.5, 3.5, 8, 10));
              NewMark(p);
          }}},
        {173,
         {16, 15,
          [](QPainter& p) {
              p.setPen(kBlack);
              p.setBrush(kHole);
              p.drawPolygon(QPolygonF{QPointF(2, 2), QPointF(14, 2), QPointF(9, 8), QPointF(9, 13),
                                      QPointF(7, 13), QPointF(7, 8)});
          }}},
        // The faces of the palette buttons: pads, passive components, active components and
        // integrated circuits.
        {234,
         {16, 15,
          [](QPainter& p) {
              Pad(p, QRectF(1, 0.5, 6.5, 6.5), 0);
              Pad(p, QRectF(8.5, 0.5, 6.5, 6.5), 1);
              Pad(p, QRectF(4.75, 8, 6.5, 6.5), 2);
              p.setPen(QPen(kBlack, 1.0));
              p.setBrush(kHole);
              // These are the centres of the three pads above, such as 1 + 6.5 / 2 = 4.25 and 0.5
              // + 6.5 / 2 = 3.75 for the first. The holes have to move with the pads.
              for (const QPointF c : {QPointF(4.25, 3.75), QPointF(11.75, 3.75), QPointF(8, 11.25)})
                  p.drawEllipse(c, 1.25, 1.25);
          }}},
        {235,
         {16, 15,
          [](QPainter& p) { // a resistor with its colour bands and leads
              p.setPen(QPen(kBlack, 1.0));
              p.drawLine(QPointF(0.5, 7.5), QPointF(3.5, 7.5));
              p.drawLine(QPointF(12.5, 7.5), QPointF(15.5, 7.5));
              p.setBrush(QColor(0xE0, 0xC0, 0x90));
              p.drawRoundedRect(QRectF(3.5, 4.5, 9, 6), 1.5, 1.5);
              p.setPen(Qt::NoPen);
              const QColor bands[] = {kRed, kBlack, kYellow};
              // The bands stand at x = 5.5, 7.5 and 9.5, inside the body that runs from 3.5 to
              // 12.5, and are painted after it so that its fill does not cover them.
              for (int i = 0; i < 3; ++i) {
                  p.setBrush(bands[i]);
                  p.drawRect(QRectF(5.5 + i * 2, 5, 1, 5));
              }
          }}},
        {236,
         {16, 15,
          [](QPainter& p) { // a transistor: its flat-sided body and three leads
              p.setPen(QPen(kBlack, 1.0));
              // The leads start at y = 9, above the body's flat side at 9.5, and the body painted
              // afterwards hides their upper ends.
              for (const qreal x : {4.5, 8.0, 11.5})
                  p.drawLine(QPointF(x, 9), QPointF(x, 14.5));
              p.setBrush(kBlack);
              QPainterPath body;
              body.moveTo(2.5, 9.5);
              // QPainterPath takes whole degrees, unlike drawArc with its sixteenths. The arc
              // begins at 180 degrees, which is the point (2.5, 9.5) already moved to, so no
              // joining line appears; it passes over the top to (13.5, 9.5), and closing the path
              // draws the flat side.
              body.arcTo(QRectF(2.5, 1.5, 11, 16), 180, -180);
              body.closeSubpath();
              p.drawPath(body);
          }}},
        {237,
         {16, 15,
          [](QPainter& p) { // an integrated circuit with its two rows of pins
              p.setPen(Qt::NoPen);
              p.setBrush(kCopper);
              // Four pins in each row, 3.5 apart, at x = 2, 5.5, 9 and 12.5. They end where the
              // body begins, so the body's outline is drawn over their inner ends.
              for (int i = 0; i < 4; ++i) {
                  p.drawRect(QRectF(2 + i * 3.5, 0.5, 2, 3));
                  p.drawRect(QRectF(2 + i * 3.5, 11.5, 2, 3));
              }
              p.setPen(QPen(kBlack, 1.0));
              p.setBrush(QColor(0x40, 0x40, 0x40));
              p.drawRect(QRectF(0.5, 3.5, 15, 8));
              // The notch is filled with the background colour and so looks cut out of the body.
              // The chord is the right half of a circle around (0.5, 7.5), a point on the body's
              // left edge.
              p.setBrush(kGrey);
              p.drawChord(QRectF(-1.5, 5.5, 4, 4), 90 * 16, -180 * 16);
          }}},
        // The Layers page's pictures (16 x 16): the column heads (an eye, an arrow pointer, a
        // colour palette) and the row marks (check boxes empty, ticked and greyed, round
        // buttons filled and empty). 258 and 265 are drawn on red, their transparent colour.
        {258,
         {16, 16,
          [](QPainter& p) {
              // Without smoothing: no pixel takes a tinge of the red around it.
              p.fillRect(QRect(0, 0, 16, 16), kRedMask);
              p.setPen(QPen(kInk, 1.0));
              p.setBrush(kHole);
              p.drawEllipse(QPointF(8, 8), 7, 4.5);
              p.setBrush(kBlue);
              p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
          }}},
        {259,
         {16, 16,
          [](QPainter& p) {
              p.setRenderHint(QPainter::Antialiasing);
              p.setPen(QPen(kInk, 1.0));
              p.setBrush(kHole);
              p.drawPolygon(QPolygonF{QPointF(5, 2), QPointF(5, 14), QPointF(8, 11),
                                      QPointF(10, 15), QPointF(12, 14), QPointF(10, 10),
                                      QPointF(13, 10)});
          }}},
        {260,
         {16, 16,
          [](QPainter& p) {
              p.setRenderHint(QPainter::Antialiasing);
              p.setPen(QPen(kInk, 1.0));
              p.setBrush(QColor(0xE8, 0xC0, 0x80));
              p.drawEllipse(QPointF(8, 8), 7, 6);
              p.setPen(Qt::NoPen);
              for (const auto& [x, colour] :
                   {std::pair{4.5, QColor(Qt::red)}, std::pair{8.0, QColor(Qt::green)},
                    std::pair{11.5, QColor(Qt::blue)}}) {
                  p.setBrush(colour);
                  p.drawEllipse(QPointF(x, 6.5), 1.8, 1.8);
              }
          }}},
        {261, {16, 16, [](QPainter& p) { CheckBox(p, false, false); }}},
        {262, {16, 16, [](QPainter& p) { CheckBox(p, true, false); }}},
        {263, {16, 16, [](QPainter& p) { RoundButton(p, true); }}},
        {264, {16, 16, [](QPainter& p) { RoundButton(p, false); }}},
        {265,
         {16, 16,
          [](QPainter& p) {
              // ToolBitmap has already filled the image with grey, so the red has to cover all of
              // it, and before the box is drawn.
              p.fillRect(QRect(0, 0, 16, 16), kRedMask);
              CheckBox(p, false, true);
          }}},
        {232,
         {16, 15,
          [](QPainter& p) {
              p.setPen(Qt::NoPen);
              p.setBrush(kBlack);
              // Gives a 4 x 4 grid of dots at 2, 6, 10 and 14 on both axes.
              for (int y = 2; y < 15; y += 4)
                  for (int x = 2; x < 16; x += 4)
                      p.drawRect(QRectF(x, y, 1.5, 1.5));
          }}},
    };
    return pictures;
}

// The menu pictures stand for commands whose toolbar icon serves as the picture.
const std::map<std::uint32_t, std::uint32_t>& MenuPictureCommands()
{
    // Maps bitmap id to command id, the reverse of kMainMenuBitmaps. The two can be chained: menu
    // command 32809 has bitmap 386, which leads here to command 32792, so it shows that command's
    // icon.
    static const std::map<std::uint32_t, std::uint32_t> commands = {
        {134, 32770}, {138, 57643}, {139, 57644}, {140, 57637}, {141, 32954}, {142, 32901},
        {144, 57635}, {145, 57634}, {285, 57600}, {286, 57601}, {287, 57603}, {288, 57607},
        {289, 57609}, {290, 57606}, {385, 32791}, {386, 32792}, {387, 32778}, {398, 32955},
        {399, 32788}, {405, 57664}, {406, 33124},
    };
    return commands;
}

// Zoom Area, Board and Objects are listed twice, as the menu resource has them.
constexpr MenuBitmapEntry kMainMenuBitmaps[] = {
    {33096, 285}, {57600, 285}, {57601, 286}, {57603, 287}, {57607, 288}, {57609, 289},
    {57606, 290}, {57612, 291}, {57643, 138}, {57644, 139}, {57635, 144}, {57634, 145},
    {57637, 140}, {57632, 146}, {32785, 150}, {32906, 147}, {32911, 148}, {32909, 196},
    {32910, 197}, {32795, 407}, {33111, 379}, {33113, 378}, {33115, 376}, {33116, 377},
    {33117, 380}, {33118, 381}, {33119, 382}, {33120, 383}, {33121, 384}, {33098, 445},
    {33168, 446}, {32954, 141}, {32955, 398}, {32901, 142}, {32954, 141}, {32955, 398},
    {32901, 142}, {33133, 135}, {33134, 136}, {32770, 134}, {32809, 386}, {32810, 385},
    {32858, 388}, {32778, 387}, {32851, 389}, {32852, 390}, {33082, 391}, {32853, 392},
    {32855, 393}, {32857, 394}, {32854, 395}, {32860, 386}, {32861, 396}, {32862, 397},
    {32863, 386}, {33101, 172}, {33099, 400}, {32788, 399}, {33102, 150}, {32774, 143},
    {32773, 143}, {57648, 402}, {57650, 401}, {57651, 403}, {57652, 404}, {57664, 405},
    {33124, 406}, {33198, 406},
};

// Null means that nobody is told of missing pictures. SetMissingBitmapHandler writes it and
// ToolBitmap reads it.
MissingBitmapHandler g_missingBitmapHandler = nullptr;

} // namespace

MissingBitmapHandler SetMissingBitmapHandler(MissingBitmapHandler handler)
{
    // Stores the new handler and returns the old one in one step, so a caller can put the previous
    // one back later. Passing null turns the reports off.
    return std::exchange(g_missingBitmapHandler, handler);
}

std::span<const MenuBitmapEntry> MainMenuBitmaps()
{
    // The span is a view of the constant array, not a copy, and stays valid for the whole run.
    // Repeated commands are included, so a caller that builds a lookup from it meets some keys
    // twice.
    return kMainMenuBitmaps;
}

// Drawn pictures are looked up first, and command icons only for ids not found there. Nothing is
// cached: each call paints a new image, which the caller then owns.
QImage ToolBitmap(std::uint32_t bitmapId)
{
    // Starts out null and stays so unless one of the two branches finds a picture; the check at
    // the end relies on this.
    QImage image;
    if (const auto it = Pictures().find(bitmapId); it != Pictures().end()) {
        image = QImage(it->second.width, it->second.height, QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so the fill is needed as well as being the
        // background colour. RGB32 has no alpha, which is why a colour has to stand for
        // transparent.
        image.fill(kGrey);
        // The painter lives only in this block, so it has finished with the image before the image
        // is returned. Smoothing is off by default, which keeps edges from blending with the grey
        // unless a picture turns it on.
        QPainter painter(&image);
        it->second.paint(painter);
    } else if (const auto cmd = MenuPictureCommands().find(bitmapId);
               cmd != MenuPictureCommands().end()) {
        const QIcon icon = CommandIcon(cmd->second);
        // With a null icon no image is made, and the id is then reported just like one found in
        // neither table.
        if (!icon.isNull()) {
            image = QImage(16, 15, QImage::Format_RGB32);
            image.fill(kGrey);
            QPainter painter(&image);
            // QIcon may return a pixmap smaller than the size asked for. It is placed at the top
            // left, and the rest of the image keeps the grey.
            painter.drawPixmap(0, 0, icon.pixmap(16, 15));
        }
    }
    // Id 0 stands for no picture wherever an id is optional.
    if (image.isNull() && bitmapId != 0 && g_missingBitmapHandler)
        g_missingBitmapHandler(bitmapId);
    // The result is null for id 0 as well, but without a report. Other missing ids are reported on
    // every call, as no record is kept of those already told.
    return image;
}
