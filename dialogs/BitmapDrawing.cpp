/*
 * Draws bitmaps whose light grey stands for the see-through area, recoloured for text or embossed
 * for a disabled look, and builds dot fills and bevelled frames. Each picture is first rendered
 * into a temporary 32-bit image with alpha, so the caller's bitmap keeps its pixels.
 * FillDotPattern colours its tile through DrawBitmapTransparent, and the emboss takes its two
 * colours from ButtonHighlight and ButtonShadow. A null bitmap passed in paints nothing and yields
 * an empty size or image.
 */
#include "dialogs/BitmapDrawing.h"

#include "resources/ToolBitmaps.h"

#include <QPainter>
#include <QPalette>

namespace {

constexpr QRgb kGreyRgb = 0xFFC0C0C0;
constexpr QRgb kWhiteRgb = 0xFFFFFFFF;
constexpr QRgb kBlackRgb = 0xFF000000;

// The bitmap with its grey made transparent and, when wanted, its black replaced.
QImage Masked(const QImage& bitmap, const QColor* pBlack)
{
    // The QRgb cast below relies on this format's one 32-bit word per pixel.
    QImage out = bitmap.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Alpha is forced to opaque for the comparison only: 0x00C0C0C0 also counts as grey,
            // while a pixel that matches nothing keeps its own alpha.
            const QRgb pixel = line[x] | 0xFF000000;
            if (pixel == kGreyRgb)
                line[x] = 0;
            else if (pBlack && pixel == kBlackRgb)
                line[x] = pBlack->rgba();
        }
    }
    return out;
}

} // namespace

QSize DrawBitmapTransparent(QPainter& painter, int x, int y, const QImage& bitmap,
                            const QColor& textColour)
{
    if (bitmap.isNull())
        return {};
    painter.drawImage(x, y, Masked(bitmap, &textColour));
    return bitmap.size();
}

QSize DrawBitmapEmbossed(QPainter& painter, int x, int y, const QImage& bitmap,
                         const QPalette& palette)
{
    if (bitmap.isNull())
        return {};
    // Builds a silhouette in one colour; grey and white pixels stay transparent.
    auto paintMask = [&bitmap](const QColor& colour) {
        QImage out(bitmap.size(), QImage::Format_ARGB32);
        out.fill(Qt::transparent);
        const QImage source = bitmap.convertToFormat(QImage::Format_RGB32);
        for (int row = 0; row < source.height(); ++row) {
            const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(row));
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(row));
            for (int col = 0; col < source.width(); ++col) {
                const QRgb pixel = in[col] | 0xFF000000;
                if (pixel != kGreyRgb && pixel != kWhiteRgb)
                    line[col] = colour.rgba();
            }
        }
        return out;
    };
    // The highlight must go first: the shadow then covers it except for the rim that sticks out
    // one pixel to the right and below, which gives the engraved look.
    painter.drawImage(x + 1, y + 1, paintMask(ButtonHighlight(palette)));
    painter.drawImage(x, y, paintMask(ButtonShadow(palette)));
    return bitmap.size();
}

QImage TransparentBitmap(const QImage& bitmap)
{
    return bitmap.isNull() ? QImage() : Masked(bitmap, nullptr);
}

QColor ButtonHighlight(const QPalette& palette)
{
    return palette.color(QPalette::Light);
}

QColor ButtonShadow(const QPalette& palette)
{
    return palette.color(QPalette::Dark);
}

void FillDotPattern(QPainter& painter, const QRect& rect, const QColor& dots,
                    const QColor& background)
{
    if (rect.isEmpty())
        return;
    // Loaded on the first non-empty fill and kept for later ones; only the tile is rebuilt with
    // the colours of each call.
    static const QImage pattern = ToolBitmap(212);
    QImage tile(pattern.size(), QImage::Format_RGB32);
    tile.fill(background);
    {
        // The inner block ends this painter before the tile is handed to the brush.
        QPainter p(&tile);
        DrawBitmapTransparent(p, 0, 0, pattern, dots);
    }
    // The pattern is aligned to the window origin, so neighbouring fills join up.
    QBrush brush(tile);
    painter.save();
    painter.setBrushOrigin(0, 0);
    painter.fillRect(rect, brush);
    painter.restore();
}

void Draw3dRect(QPainter& painter, const QRect& rect, const QColor& topLeft,
                const QColor& bottomRight)
{
    if (rect.width() < 1 || rect.height() < 1)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The highlight edges stop one pixel short, so the top-right and bottom-left corners belong to
    // bottomRight. With left 0 and width 10 the top line covers x 0 to 8 and the right column
    // takes x 9.
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width() - 1, 1), topLeft);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height() - 1), topLeft);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottomRight);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomRight);
    painter.restore();
}
