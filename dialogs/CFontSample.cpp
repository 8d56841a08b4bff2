/*
 * Draws a temporary cText on each paint, taking the font and the stroke flag from the public
 * fields, so a changed field shows at the next repaint.
 */
#include "dialogs/CFontSample.h"

#include "model/CDrawContext.h"
#include "model/cText.h"

#include <QPainter>

CFontSample::CFontSample(QWidget* pParent) : QWidget(pParent)
{
    m_font = FontRecord::Default();
    m_font.lfWeight = 200;
    setMinimumSize(240, 80);
}

void CFontSample::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (m_invalid)
        return;
    cText sample;
    sample.SetFont(m_font);
    sample.SetFlags(m_stroke ? cText::kFlagStroke : 0, cText::kFontFlags);
    sample.SetBox({0, 0, 0, 0});
    sample.SetText("AaBbXxYy");
    const CRect box = sample.GetRect().Normalized();
    // Units of 0.01 mm, y up, the text's box centred in the widget.
    const double pixelsPerUnit = logicalDpiX() / 2540.0;
    // Half the sum of the edges, divided by ten to go from micrometres to 0.01 mm: edges 0 and
    // 4000 give 200, or 2 mm.
    const double cx = (double(box.left) + box.right) / 20.0;
    const double cy = (double(box.top) + box.bottom) / 20.0;
    // The negative vertical scale turns y up; at 96 dpi 1000 units, or 10 mm, cover about 38
    // pixels.
    painter.setTransform(QTransform(pixelsPerUnit, 0, 0, -pixelsPerUnit,
                                    width() / 2.0 - cx * pixelsPerUnit,
                                    height() / 2.0 + cy * pixelsPerUnit));
    painter.setRenderHint(QPainter::Antialiasing);
    CDrawContext dc;
    dc.Attach(&painter, 10.0, 0xFFFFFFFF);
    const QColor text = palette().color(QPalette::ButtonText);
    // COLORREF keeps red in the lowest byte, the reverse of QRgb.
    dc.SetLayer(sample.GetLayer(),
                COLORREF(text.red() | (text.green() << 8) | (text.blue() << 16)));
    sample.Draw(dc);
}
