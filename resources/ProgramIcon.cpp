/*
 * Paints a small circuit-board picture with QPainter and renders it at whatever pixel size is
 * asked for. IconImage prepares a transparent canvas scaled to 64 units and runs a paint callback
 * on it; ProgramIconImage passes it PaintIcon, and ProgramIcon gathers one pixmap per listed size.
 */
#include "resources/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

const QColor kChipEdge(0x11, 0x11, 0x11);
const QColor kPinOne(0x88, 0x88, 0x88);

// The picture in the 64 x 64 units of the SVG.
void PaintIcon(QPainter& p)
{
    p.setPen(QPen(kIconBoardEdge, 2.0));
    p.setBrush(kIconBoard);
    p.drawRoundedRect(QRectF(3, 3, 58, 58), 7, 7);

    QPainterPath tracks;
    const auto track = [&tracks](QPointF a, QPointF b, QPointF c) {
        tracks.moveTo(a);
        tracks.lineTo(b);
        tracks.lineTo(c);
    };
    track({12, 16}, {24, 16}, {30, 22});
    track({12, 48}, {22, 48}, {28, 42});
    track({52, 24}, {44, 24}, {40, 28});
    track({52, 44}, {46, 44}, {42, 40});
    p.setPen(QPen(kIconCopper, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tracks);

    p.setPen(QPen(kChipEdge, 1.0));
    p.setBrush(kIconChip);
    p.drawRoundedRect(QRectF(26, 20, 16, 24), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kPinOne);
    p.drawEllipse(QPointF(29.5, 23.5), 1.2, 1.2);

    const QPointF pads[] = {{12, 16}, {12, 48}, {52, 24}, {52, 44}};
    p.setBrush(kIconCopper);
    for (const QPointF& c : pads)
        p.drawEllipse(c, 4, 4);
    // Board-coloured discs over the copper ones leave rings, so this pass must follow the pads.
    p.setBrush(kIconBoard);
    for (const QPointF& c : pads)
        p.drawEllipse(c, 1.6, 1.6);
}

} // namespace

QImage IconImage(int size, const std::function<void(QPainter&)>& paint)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Dividing by 64.0 keeps the fraction: size 16 gives 0.25, so a pad's radius of 4 becomes 1
    // pixel, where integer division would give 0.
    painter.scale(size / 64.0, size / 64.0);
    paint(painter);
    return image;
}

QImage ProgramIconImage(int size)
{
    return IconImage(size, PaintIcon);
}

QIcon ProgramIcon()
{
    QIcon icon;
    // QPixmap needs a QGuiApplication to exist; ProgramIconImage stays with QImage and does not.
    for (const int size : kProgramIconSizes)
        icon.addPixmap(QPixmap::fromImage(ProgramIconImage(size)));
    return icon;
}
