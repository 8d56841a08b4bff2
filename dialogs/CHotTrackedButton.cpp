/*
 * Keeps the state of a flat button in one style word and paints from it. The hover events set and
 * clear kHot, SetStyle and SetCheck change the word from code, and paintEvent reads it to draw the
 * face and caption before the border. A subclass with its own paintEvent draws its content first
 * and then calls DrawBorderAndFocus.
 */
#include "dialogs/CHotTrackedButton.h"

#include "dialogs/BitmapDrawing.h"
#include "platform/CArchive.h"

#include <QPainter>

CHotTrackedButton::CHotTrackedButton(QWidget* pParent) : QAbstractButton(pParent)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
}

void CHotTrackedButton::SetStyle(std::uint32_t style)
{
    if (style == m_style)
        return;
    m_style = style;
    update();
}

void CHotTrackedButton::SetCheck(int check)
{
    // Just 1 sets the bit; 0, 2 or another value clears it.
    SetStyle(check == 1 ? (m_style | kChecked) : (m_style & ~kChecked));
}

void CHotTrackedButton::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::uint32_t>(m_style & ~kHot);
        ar << text();
    } else {
        std::uint32_t style = 0;
        QString caption;
        ar >> style;
        ar >> caption;
        // The word is assigned whole, so the button's earlier style bits do not survive. A hot bit
        // in the stored word is masked off, because it belongs to the pointer and not to the item.
        m_style = style & ~kHot;
        setText(caption);
    }
}

QSize CHotTrackedButton::sizeHint() const
{
    const QSize textSize = fontMetrics().size(Qt::TextSingleLine, text());
    return {textSize.width() + 8, textSize.height() + 6};
}

QColor CHotTrackedButton::FaceColour() const
{
    return (m_style & kChecked) ? palette().color(QPalette::Midlight)
                                : palette().color(QPalette::Button);
}

void CHotTrackedButton::enterEvent(QEnterEvent* pEvent)
{
    m_style |= kHot;
    update();
    QAbstractButton::enterEvent(pEvent);
}

void CHotTrackedButton::leaveEvent(QEvent* pEvent)
{
    m_style &= ~kHot;
    update();
    QAbstractButton::leaveEvent(pEvent);
}

void CHotTrackedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_style & kCaption) {
        if (!(m_style & kTransparentFace))
            painter.fillRect(rect(), FaceColour());
        QColor ink = palette().color(QPalette::ButtonText);
        if (!isEnabled())
            ink = palette().color(QPalette::Disabled, QPalette::Text);
        else if (m_style & kHot)
            ink = QColor(0, 0, 255); // the hot-tracking colour
        painter.setPen(ink);
        QRect r = rect().adjusted(1, 1, -1, -1);
        if (isDown())
            r.translate(1, 1);
        const int align = ((m_style & kLeftAligned) ? Qt::AlignLeft : Qt::AlignHCenter) |
                          Qt::AlignVCenter | Qt::TextSingleLine;
        painter.drawText(r, align, text());
    }
    DrawBorderAndFocus(painter);
}

void CHotTrackedButton::DrawBorderAndFocus(QPainter& painter)
{
    const QColor face = FaceColour();
    if (m_style & kBorder) {
        const QColor light = ButtonHighlight(palette());
        const QColor dark = ButtonShadow(palette());
        // The order matters: a pressed or checked button stays sunken even while hot, and the last
        // case paints the edge in the face colour, so the border seems to vanish.
        if (isDown() || (m_style & kChecked))
            Draw3dRect(painter, rect(), dark, light);
        else if ((m_style & kHot) && isEnabled())
            Draw3dRect(painter, rect(), light, dark);
        else
            Draw3dRect(painter, rect(), face, face);
    }
    if (!(m_style & kNoFocusFrame)) {
        // With a pen one pixel wide, drawRect reaches one pixel past the right and bottom of the
        // QRect, so -3 leaves the same margin as 2: at width 30 the frame covers columns 2 to 27.
        const QRect frame = rect().adjusted(2, 2, -3, -3);
        if (hasFocus()) {
            painter.setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(frame);
        } else {
            painter.setPen(face);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(frame);
        }
    }
}
