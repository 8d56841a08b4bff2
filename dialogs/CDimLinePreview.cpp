/*
 * Paints its line by setting a transform that takes the middle of the line's bounds to the middle
 * of the widget, then letting the line draw itself.
 */
#include "dialogs/CDimLinePreview.h"

#include "model/CDrawContext.h"

#include <QPainter>

CDimLinePreview::CDimLinePreview(QWidget* pParent) : QWidget(pParent)
{
    m_line.SetLayer(1);
    setMinimumSize(300, 200);
}

void CDimLinePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    const QRect client = rect().adjusted(2, 2, -2, -2);
    painter.setClipRect(client);
    // Units of 0.01 mm, y up, the window origin at the centre of the line's bounds.
    const CRect b = m_line.GetRect().Normalized();
    // An inch is 2540 units; at 96 dpi, 1000 units take about 38 pixels.
    const double pixelsPerUnit = logicalDpiX() / 2540.0;
    // The bounds are in tenths of a unit, so dividing by 20 both averages and scales: edges 0 and
    // 2000 give 100.
    const double cx = (double(b.left) + b.right) / 20.0, cy = (double(b.top) + b.bottom) / 20.0;
    const QPointF centre = QRectF(client).center();
    painter.setTransform(QTransform(pixelsPerUnit, 0, 0, -pixelsPerUnit,
                                    centre.x() - cx * pixelsPerUnit,
                                    centre.y() + cy * pixelsPerUnit));
    painter.setRenderHint(QPainter::Antialiasing);
    CDrawContext dc;
    dc.Attach(&painter, 10.0, 0xFFFFFFFF);
    dc.SetLayer(1, 0x000000);
    m_line.Draw(dc);
}
