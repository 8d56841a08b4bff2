/*
 * Paints the small marks of the library browser in code and supplies the matching text colours.
 * BrowserKindIcon filters the kind, then Draw paints it on a transparent pixmap in the colour from
 * BrowserKindColour, so mark and text agree.
 */
#include "dialogs/BrowserPictures.h"

#include "library/BrowserEntries.h"

#include <QPainter>
#include <QPixmap>

namespace {

// COLORREF values (0x00BBGGRR) of the kinds' texts.
QColor FromColorRef(std::uint32_t c)
{
    // Red sits in the lowest byte: 0x631ABD gives red 0xBD, green 0x1A and blue 0x63.
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

QPixmap Draw(std::int32_t kind, bool selected)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = BrowserKindColour(kind);
    switch (kind) {
    case kBrowserLibrary:
        // A closed book, open pages while selected.
        p.setPen(QPen(colour.darker(150), 1));
        p.setBrush(colour);
        // Coordinates ending in .5 centre the 1-pixel pen on whole pixels, which keeps straight
        // edges sharp despite antialiasing.
        p.drawRect(QRectF(2.5, 1.5, 10, 13));
        p.setBrush(selected ? QColor(Qt::yellow) : QColor(Qt::white));
        p.drawRect(QRectF(10.5, 2.5, 3, 11));
        p.setPen(QPen(Qt::white, 1));
        p.drawLine(QPointF(4.5, 5.5), QPointF(8.5, 5.5));
        break;
    case kBrowserPad:
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QRectF(2, 2, 12, 12));
        // The hole is painted white, not cut out, so it stays white on a coloured row.
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(6, 6, 4, 4));
        break;
    case kBrowserFootprint:
        p.setPen(QPen(colour, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(4.5, 1.5, 7, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        // Runs for y = 3, 7 and 11, giving three pads on each side of the body.
        for (int y = 3; y < 14; y += 4) {
            p.drawRect(QRectF(1, y, 3, 2));
            p.drawRect(QRectF(12, y, 3, 2));
        }
        break;
    case kBrowserFragment:
        p.setPen(QPen(colour, 2));
        p.drawLine(QPointF(2, 13), QPointF(7, 8));
        p.drawLine(QPointF(7, 8), QPointF(14, 8));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QRectF(11, 5, 5, 5));
        break;
    default:
        break;
    }
    return pixmap;
}

} // namespace

QColor BrowserKindColour(std::int32_t kind)
{
    switch (kind) {
    case kBrowserLibrary:
        return FromColorRef(0x964B96);
    case kBrowserPad:
        return FromColorRef(0x631ABD);
    case kBrowserFootprint:
        return FromColorRef(0x93674D);
    case kBrowserFragment:
        return FromColorRef(0x00DE00);
    default:
        return {};
    }
}

QIcon BrowserKindIcon(std::int32_t kind, bool selected)
{
    // Without this check an unknown kind would get a fully transparent picture instead of a null
    // icon, and the caller could not tell that there is no mark.
    if (kind != kBrowserLibrary && !IsLibraryItemKind(kind))
        return {};
    return QIcon(Draw(kind, selected));
}
