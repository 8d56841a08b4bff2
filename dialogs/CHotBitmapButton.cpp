/*
 * Paints a program bitmap centred on the button face, then lets the base class draw the border and
 * focus frame last, over the image.
 */
#include "dialogs/CHotBitmapButton.h"

#include "dialogs/BitmapDrawing.h"
#include "resources/ToolBitmaps.h"

#include <QPainter>

CHotBitmapButton::CHotBitmapButton(QWidget* pParent) : CHotTrackedButton(pParent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CHotBitmapButton::SetBitmap(std::uint32_t bitmapId)
{
    m_bitmap = ToolBitmap(bitmapId);
    // This replaces the whole style word, so a checked mark set earlier is lost; SetCheck belongs
    // after SetBitmap.
    SetStyle(kBorder);
    updateGeometry();
    update();
}

QSize CHotBitmapButton::sizeHint() const
{
    if (m_bitmap.isNull())
        return {22, 21};
    return m_bitmap.size() + QSize(8, 8);
}

void CHotBitmapButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    painter.fillRect(inner, palette().color(QPalette::Button));
    const bool checked = IsCheckedStyle();
    if (checked)
        FillDotPattern(painter, inner.adjusted(2, 2, -2, -2), ButtonHighlight(palette()),
                       palette().color(QPalette::Button));
    if (!m_bitmap.isNull()) {
        // QRect::right() is the last pixel inside, hence the + 1. A bitmap 22 wide in its hinted
        // width of 30 has inner from 1 to 28, so x = (1 + 28 + 1 - 22) / 2 = 4.
        int x = (inner.left() + inner.right() + 1 - m_bitmap.width()) / 2;
        int y = (inner.top() + inner.bottom() + 1 - m_bitmap.height()) / 2;
        if (!isEnabled()) {
            DrawBitmapEmbossed(painter, x, y, m_bitmap, palette());
        } else {
            if (checked || isDown()) {
                ++x;
                ++y;
            }
            DrawBitmapTransparent(painter, x, y, m_bitmap, palette().color(QPalette::ButtonText));
        }
    }
    DrawBorderAndFocus(painter);
}
