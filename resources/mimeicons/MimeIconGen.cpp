// Writes the desktop's icons of the program's file types: a sheet of paper with a folded
// corner and, on it, what the file holds. Usage: tavo_mimeicongen <output folder>; the icons
// go to <output folder>/<size>x<size>/mimetypes/<icon name>.png, as the icon theme lays
// them out.

#include "resources/ProgramIcon.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

enum class Content { Board, Template, Library };

// The sheet, in a 64 x 64 design grid.
void DrawSheet(QPainter& p)
{
    QPainterPath sheet;
    sheet.moveTo(10, 2);
    sheet.lineTo(42, 2);
    sheet.lineTo(56, 16);
    sheet.lineTo(56, 62);
    sheet.lineTo(10, 62);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1.5));
    p.setBrush(QColor(0xfa, 0xfa, 0xfa));
    p.drawPath(sheet);
    QPainterPath fold;
    fold.moveTo(42, 2);
    fold.lineTo(42, 16);
    fold.lineTo(56, 16);
    fold.closeSubpath();
    p.setBrush(QColor(0xd8, 0xd8, 0xd8));
    p.drawPath(fold);
}

void DrawPads(QPainter& p, const QPointF (&pads)[4], double radius)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kIconCopper);
    for (const QPointF& pad : pads)
        p.drawEllipse(pad, radius, radius);
}

// A board with tracks to four pads; a template's board is its outline only, to be filled.
void DrawBoard(QPainter& p, bool outlineOnly)
{
    const QRectF board(15, 22, 36, 34);
    const QPointF pads[4] = {{21, 29}, {21, 49}, {45, 29}, {45, 49}};
    if (outlineOnly) {
        QPen pen(kIconBoard, 2.5);
        pen.setDashPattern({2.0, 1.5});
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(board, 4, 4);
        DrawPads(p, pads, 2.5);
        return;
    }
    p.setPen(QPen(kIconBoardEdge, 1.5));
    p.setBrush(kIconBoard);
    p.drawRoundedRect(board, 4, 4);
    p.setPen(QPen(kIconCopper, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({pads[0], {28, 29}, {31, 33}}));
    p.drawPolyline(QPolygonF({pads[1], {28, 49}, {31, 45}}));
    p.drawPolyline(QPolygonF({pads[2], {38, 29}, {35, 33}}));
    p.drawPolyline(QPolygonF({pads[3], {38, 49}, {35, 45}}));
    DrawPads(p, pads, 2.5);
    p.setBrush(kIconChip);
    p.drawRect(QRectF(29, 32, 8, 14));
}

// A part with its pins on both sides, as the library holds them.
void DrawPart(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kIconCopper);
    for (int i = 0; i < 4; ++i) {
        p.drawRect(QRectF(17, 27 + i * 8, 8, 3.5));
        p.drawRect(QRectF(41, 27 + i * 8, 8, 3.5));
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(kIconChip);
    p.drawRoundedRect(QRectF(23, 22, 20, 36), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x88, 0x88, 0x88));
    p.drawEllipse(QPointF(27.5, 26.5), 1.5, 1.5);
}

QImage Render(Content content, int size)
{
    return IconImage(size, [content](QPainter& p) {
        DrawSheet(p);
        if (content == Content::Library)
            DrawPart(p);
        else
            DrawBoard(p, content == Content::Template);
    });
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fputs("usage: tavo_mimeicongen <output folder>\n", stderr);
        return 2;
    }
    // The icon names are the file types' names with "-" for "/" (the icon theme's rule), so
    // they follow the types in tavopcb-mime.xml.
    const struct {
        const char* name;
        Content content;
    } icons[] = {
        {"application-x-tavopcb-layout", Content::Board},
        {"application-x-tavopcb-template", Content::Template},
        {"application-x-tavopcb-library", Content::Library},
    };
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = root.filePath(QStringLiteral("%1x%1/mimetypes").arg(size));
        if (!QDir().mkpath(folder))
            return 1;
        for (const auto& icon : icons) {
            const QString path =
                QDir(folder).filePath(QLatin1String(icon.name) + QStringLiteral(".png"));
            if (!Render(icon.content, size).save(path, "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
    }
    return 0;
}
