#include "resources/ToolBitmaps.h"

#include "resources/CommandIcons.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <functional>
#include <map>

namespace {

using Painter = std::function<void(QPainter&)>;

const QColor kGrey(0xC0, 0xC0, 0xC0);
const QColor kBlack(0, 0, 0);
const QColor kCopper(0xC0, 0x70, 0x20);
const QColor kHole(0xFF, 0xFF, 0xFF);
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kRed(0xC0, 0x00, 0x00);

struct Picture {
    int width;
    int height;
    Painter paint;
};

void Pad(QPainter& p, const QRectF& r, int shape)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kCopper);
    if (shape == 0) {
        p.drawEllipse(r);
    } else if (shape == 1) {
        p.drawRect(r);
    } else if (shape == 2) {
        const qreal c = r.width() * 0.3;
        p.drawPolygon(QPolygonF{QPointF(r.left() + c, r.top()), QPointF(r.right() - c, r.top()),
                                QPointF(r.right(), r.top() + c), QPointF(r.right(), r.bottom() - c),
                                QPointF(r.right() - c, r.bottom()), QPointF(r.left() + c, r.bottom()),
                                QPointF(r.left(), r.bottom() - c), QPointF(r.left(), r.top() + c)});
    } else {
        const qreal radius = std::min(r.width(), r.height()) / 2.0;
        p.drawRoundedRect(r, radius, radius);
    }
}

void Track(QPainter& p, const QPolygonF& line)
{
    p.setPen(QPen(kCopper, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(line);
}

const std::map<std::uint32_t, Picture>& Pictures()
{
    static const std::map<std::uint32_t, Picture> pictures = {
        {133, {16, 15, [](QPainter& p) {
                   p.setPen(QPen(kBlack, 2.0));
                   p.drawPolyline(QPolygonF{QPointF(4, 7), QPointF(7, 10), QPointF(12, 4)});
               }}},
        {204, {8, 15, [](QPainter& p) {
                   p.setPen(Qt::NoPen);
                   p.setBrush(kBlack);
                   p.drawPolygon(QPolygonF{QPointF(1, 6), QPointF(6, 6), QPointF(3.5, 9)});
               }}},
        {206, {8, 15, [](QPainter& p) { Pad(p, QRectF(0.5, 4, 7, 7), 0); }}},
        {207, {9, 15, [](QPainter& p) { Pad(p, QRectF(0.5, 3.5, 8, 8), 2); }}},
        {208, {8, 15, [](QPainter& p) { Pad(p, QRectF(0.5, 4, 7, 7), 1); }}},
        {209, {8, 15, [](QPainter& p) {
                   p.setPen(QPen(kBlack, 1.0));
                   p.setBrush(kHole);
                   p.drawEllipse(QRectF(1, 4.5, 6, 6));
               }}},
        {211, {8, 15, [](QPainter& p) {
                   p.setPen(QPen(kBlack, 1.0));
                   p.setBrush(kHole);
                   p.drawRoundedRect(QRectF(1.5, 2.5, 5, 10), 2.5, 2.5);
               }}},
        {212, {8, 8, [](QPainter& p) {
                   // Alternating dots: black on the background, the brush pattern of checked faces.
                   for (int y = 0; y < 8; ++y)
                       for (int x = (y & 1); x < 8; x += 2) {
                           p.setPen(kBlack);
                           p.drawPoint(x, y);
                       }
               }}},
        {213, {16, 15, [](QPainter& p) { // through, uniform
                   Pad(p, QRectF(2, 1.5, 12, 12), 0);
                   p.setBrush(kHole);
                   p.drawEllipse(QPointF(8, 7.5), 2.5, 2.5);
               }}},
        {214, {16, 15, [](QPainter& p) { // through, minimum inners
                   Pad(p, QRectF(2, 1.5, 12, 12), 0);
                   p.setBrush(kGreen);
                   p.drawEllipse(QPointF(8, 7.5), 4, 4);
                   p.setBrush(kHole);
                   p.drawEllipse(QPointF(8, 7.5), 2, 2);
               }}},
        {215, {16, 15, [](QPainter& p) { // hole only
                   p.setPen(QPen(kBlack, 1.0));
                   p.setBrush(kHole);
                   p.drawEllipse(QPointF(8, 7.5), 4, 4);
               }}},
        {216, {16, 15, [](QPainter& p) { Pad(p, QRectF(3, 3.5, 10, 8), 1); }}}, // surface mount
        {217, {16, 15, [](QPainter& p) { Pad(p, QRectF(3, 2.5, 10, 10), 0); }}},
        {218, {16, 15, [](QPainter& p) { Pad(p, QRectF(3, 2.5, 10, 10), 2); }}},
        {219, {16, 15, [](QPainter& p) { Pad(p, QRectF(3, 2.5, 10, 10), 1); }}},
        {220, {16, 15, [](QPainter& p) {
                   p.setPen(QPen(kBlack, 1.0));
                   p.setBrush(kHole);
                   p.drawEllipse(QPointF(8, 7.5), 3.5, 3.5);
               }}},
        {306, {16, 15, [](QPainter& p) {
                   p.setPen(QPen(kBlack, 1.0));
                   p.setBrush(kHole);
                   p.drawRoundedRect(QRectF(5, 1.5, 6, 12), 3, 3);
               }}},
        {307, {16, 15, [](QPainter& p) { Pad(p, QRectF(1.5, 3.5, 13, 8), 3); }}},
        {224, {23, 15, [](QPainter& p) {
                   Track(p, QPolygonF{QPointF(2, 12), QPointF(7, 7), QPointF(21, 7)});
               }}},
        {225, {23, 15, [](QPainter& p) {
                   Track(p, QPolygonF{QPointF(3, 13), QPointF(3, 4), QPointF(21, 4)});
               }}},
        {226, {23, 15, [](QPainter& p) {
                   Track(p, QPolygonF{QPointF(2, 12), QPointF(10, 3), QPointF(21, 9)});
               }}},
        {227, {25, 15, [](QPainter& p) {
                   Track(p, QPolygonF{QPointF(2, 12), QPointF(8, 6), QPointF(22, 6)});
                   p.setPen(QPen(kBlack, 1.0, Qt::DotLine));
                   p.drawLine(QPointF(2, 12), QPointF(22, 6));
               }}},
        {230, {16, 15, [](QPainter& p) {
                   p.setPen(QPen(kGreen, 2.0));
                   p.drawPolyline(QPolygonF{QPointF(3, 7), QPointF(7, 11), QPointF(13, 3)});
               }}},
        {231, {16, 15, [](QPainter& p) {
                   p.setPen(QPen(kRed, 2.0));
                   p.drawLine(QPointF(4, 3), QPointF(12, 11));
                   p.drawLine(QPointF(12, 3), QPointF(4, 11));
               }}},
        {232, {16, 15, [](QPainter& p) {
                   p.setPen(Qt::NoPen);
                   p.setBrush(kBlack);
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
    static const std::map<std::uint32_t, std::uint32_t> commands = {
        {134, 32770}, {135, 33133}, {136, 33134}, {138, 57643}, {139, 57644}, {140, 57637},
        {141, 32954}, {142, 32901}, {144, 57635}, {145, 57634}, {285, 57600}, {286, 57601},
        {287, 57603}, {288, 57607}, {289, 57609}, {290, 57606}, {385, 32791}, {386, 32792},
        {387, 32778}, {398, 32955}, {399, 32788}, {405, 57664}, {406, 33124},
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

} // namespace

std::span<const MenuBitmapEntry> MainMenuBitmaps()
{
    return kMainMenuBitmaps;
}

QImage ToolBitmap(std::uint32_t bitmapId)
{
    QImage image;
    if (const auto it = Pictures().find(bitmapId); it != Pictures().end()) {
        image = QImage(it->second.width, it->second.height, QImage::Format_RGB32);
        image.fill(kGrey);
        QPainter painter(&image);
        it->second.paint(painter);
    } else if (const auto cmd = MenuPictureCommands().find(bitmapId);
               cmd != MenuPictureCommands().end()) {
        const QIcon icon = CommandIcon(cmd->second);
        if (icon.isNull())
            return {};
        image = QImage(16, 15, QImage::Format_RGB32);
        image.fill(kGrey);
        QPainter painter(&image);
        painter.drawPixmap(0, 0, icon.pixmap(16, 15));
    }
    return image;
}
