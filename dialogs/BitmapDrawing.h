#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

class QPainter;
class QPalette;

// The two ways every program bitmap is drawn. Light grey 0xC0C0C0 pixels stay transparent.

// Draws the bitmap at (x, y); pure black pixels take textColour, all others are copied.
// Returns the bitmap's size.
QSize DrawBitmapTransparent(QPainter& painter, int x, int y, const QImage& bitmap,
                            const QColor& textColour);
// The disabled look: every pixel that is neither 0xC0C0C0 nor white is painted in the 3-D
// highlight colour at (x + 1, y + 1), then in the 3-D shadow colour at (x, y).
QSize DrawBitmapEmbossed(QPainter& painter, int x, int y, const QImage& bitmap,
                         const QPalette& palette);
// The bitmap with its grey pixels transparent, for widgets that take icons.
QImage TransparentBitmap(const QImage& bitmap);
// The 3-D colours of the palette as the drawing helpers use them.
QColor ButtonHighlight(const QPalette& palette);
QColor ButtonShadow(const QPalette& palette);
// Fills the rectangle with the 8 x 8 dot pattern (bitmap 212) in the colour on the background.
void FillDotPattern(QPainter& painter, const QRect& rect, const QColor& dots,
                    const QColor& background);
// A 1-pixel 3-D frame: raised (top-left highlight, bottom-right shadow) or sunken.
void Draw3dRect(QPainter& painter, const QRect& rect, const QColor& topLeft,
                const QColor& bottomRight);
